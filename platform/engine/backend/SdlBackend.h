// The SDL backends: a real window, or headless (offscreen OpenGL, else a software surface).
#pragma once

#include "../Backend.h"
#include "SdlRenderer.h"
#include "SdlText.h"
#include "SdlTexture.h"
#include "SingleTouch.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class SdlBackend : public Backend {
public:
    explicit SdlBackend(BackendKind kind) : kind_(kind) {}
    ~SdlBackend() override;

    bool open(const BackendOptions& options, std::string& error) override;
    void setTitle(const std::string& title) override;
    void pollEvents(BackendEvents& sink) override;
    Renderer& renderer() override { return *drawer_; }
    void present() override;
    bool showKeptPicture() override;
    // A software window keeps its pixels; so does the browser's canvas, asked to keep its drawing
    // buffer: both draw only what changed.
    bool keepsPicture() const override { return drawer_ && (drawer_->software() || keptCanvas_); }
    Vec2 outputScale() const override;
    bool beginCanvas(Size size) override;
    void drawCanvas(const Rect& onto) override;
    Size framePixels() const override { return options_.frameSize; }
    void toggleFullscreen() override;
    bool isFullscreen() const override;
    Size displaySize() const override;
    bool setFrameSize(Size size) override;
    Size outputPixels() const override;
    bool saveScreenshot(const std::string& path, std::string& error) override;
    Color4B readPixel(int x, int y) override;
    // Read from the renderer: a window's output pixels, or the headless frame.
    bool readFrame(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) override;
    void setWindowSize(Size size) override;
    std::optional<WindowPlace> windowPlace() const override;
    Vec2 windowToFrame(Vec2 windowPoint) const override;
    RefPtr<Texture> loadTexture(const std::string& path, std::string& error) override;
    size_t releaseIdlePictures(double idleSeconds) override;
    RefPtr<Texture> renderText(const std::string& text, const TextStyle& style, std::string& error) override;
    bool decodeImage(const std::string& path, PixelImage& out, std::string& error) override;
    RefPtr<Texture> makePixelTexture(int w, int h) override;
    uint32_t* lockFrame(Size size, int& pitch) override;
    void unlockFrame() override;
    void keepScreenOn(bool on) override;
    bool openUrl(const std::string& url) override;
    double seconds() const override;
    void sleep(double seconds) override;
    std::unique_ptr<VirtualPad> plugVirtualPad(std::string& error) override;
    void waitForEvent(double seconds) override;
    std::string describe() const override;

private:
    bool openHeadless(std::string& error);
    bool openWindow(std::string& error);
    bool openSoftwareSurface(std::string& error);
    void chooseWindowFrame();
    void setIcon();
    void shrinkIntoUsableArea();
    // The window's place on the desktop: the position asked for when the window lies on a display
    // there, else centred.
    SDL_Point openingPosition(int w, int h) const;
    // What the window is when not full screen, kept up to date from its events.
    void noteWindowed();
    void finishRendererSetup();
    RefPtr<Texture> adopt(SDL_Surface* surface, std::string& error);
    // Now and then: pictures nothing drew from for a second let their pixels go.
    void releaseIdlePicturesNow();
    static bool writePng(SDL_Surface* s, const std::string& path, std::string& error);
    void cancelTouch(BackendEvents& sink);
    static void send(const SingleTouch::Events& events, BackendEvents& sink);
    Vec2 fingerPixel(const SDL_TouchFingerEvent& finger) const;
    // From the first read on, a window keeps each frame it presents for reading.
    void keepWindowFrames();
    // Game controllers: the subsystem (a window starts it, for controllers plugged in at any time;
    // headless only for a virtual one), and the ones open.
    bool startControllers(std::string& error);
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID id);
    void handleControllerEvent(const SDL_Event& e, BackendEvents& sink);

    BackendKind kind_;
    BackendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* lockedFrame_ = nullptr; // between lockFrame and unlockFrame
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // target of the software fallback
    void (*glFinish_)() = nullptr;   // headless OpenGL: waits until the frame is drawn
    Uint32 subsystems_ = 0;
    bool imageReady_ = false;
    std::shared_ptr<RendererLife> life_ = std::make_shared<RendererLife>();
    std::unique_ptr<SdlRenderer> drawer_;
    SDL_Texture* canvas_ = nullptr; // freed with the renderer
    int canvasW_ = 0, canvasH_ = 0;
    std::unique_ptr<FontCache> fonts_;
    std::string rendererName_;
    SingleTouch touch_;       // the mouse and every finger
    bool keptCanvas_ = false; // the browser's WebGL canvas keeps its pixels between frames
    bool presented_ = false;  // a frame was presented since the window's picture was last lost
    Size windowed_;           // the window's size when not full screen
    SDL_Point windowedAt_{};  // and its place
    bool windowedKnown_ = false;
    bool background_ = false;
    // Window frames are read back before they are presented (the back buffer is gone after).
    bool keepFrames_ = false;
    std::vector<uint8_t> lastFrame_;
    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> controllers_;
    // Shared with the virtual controllers, which must not touch SDL once this backend is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int lastFrameW_ = 0, lastFrameH_ = 0;
    double nextIdleRelease_ = 0;
};

} // namespace engine
