// The platform under the engine: window or headless surface, events, textures, text, screenshots.
// Only backend/ includes SDL.
#pragma once

#include "GamePad.h"
#include "Geometry.h"
#include "Input.h"
#include "Ref.h"
#include "Renderer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class BackendKind {
    Window,   // a real SDL window
    Headless, // SDL software renderer on a surface; offscreen OpenGL when SDL_RENDER_DRIVER=opengl
    Null,     // draws nothing; textures only carry their image's (or text's) real size, so
              // layouts and hit tests behave as drawn; for tests of logic that need no pixels
};

struct BackendOptions {
    BackendKind kind = BackendKind::Headless;
    // The frame, and a window's size when not full screen (in full screen the frame is the display's).
    Size frameSize{1365, 768};
    bool fullscreen = false;
    // A window only: shrink the frame, keeping its shape, to fit the display's usable area.
    bool fitToDisplay = false;
    // A window only: its top-left on the desktop, used when the window lies on a display there
    // (else it is centred).
    std::optional<Vec2> windowPosition;
    std::string title = "Vorrel";
    std::string iconFile; // a window only: the picture the desktop shows for it (PNG path)
    // Headless with the software renderer: the largest frame setFrameSize may ask for later (a
    // frame turned a quarter); empty, the first frame's size.
    Size headlessRoom{};
};

// What the backend reports from the platform's event queue.
class BackendEvents {
public:
    virtual ~BackendEvents() = default;
    virtual void onTouch(TouchPhase phase, Vec2 framePixel) = 0;
    virtual void onKeyPressed(KeyCode key, KeyRepeat repeat) = 0;
    virtual void onKeyReleased(KeyCode key) = 0;
    // The mouse moved with no button held, to `framePixel` (it only hides the keyboard's focus
    // frame, once it has really moved).
    virtual void onPointerMotion(Vec2 framePixel) = 0;
    // A mouse button other than the one that touches, or the wheel: the hand is on the mouse.
    virtual void onPointerUsed() = 0;
    // The window appeared, moved or changed size: the pointer's place in it changed on its own.
    virtual void onWindowChanged() = 0;
    // The window's drawable area is now this many pixels (a resized window, a turned phone). The
    // frame keeps its size until someone sets another.
    virtual void onOutputResized(Size outputPixels) { (void)outputPixels; }
    // A game controller's button, its left stick (each axis -1 to 1, y up), and its going away.
    // `pad` tells the controllers apart.
    virtual void onPadButton(PadButton button, bool down) = 0;
    virtual void onPadStick(int pad, Vec2 position) = 0;
    virtual void onPadUnplugged(int pad) = 0;
    virtual void onQuitRequested() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
};

// A controller that exists only in software, plugged in for as long as this object lives: its
// buttons and stick come back from the platform's event queue as a real controller's do (the
// built-in player, tests).
class VirtualPad {
public:
    virtual ~VirtualPad() = default;
    // Seen by the next pollEvents; a press and a release of one button need one poll each.
    virtual void setButton(PadButton button, bool down) = 0;
    virtual void setStick(Vec2 position) = 0; // each axis -1 to 1, y up
};

// Where a window is, to open it there again: its size and place when not full screen, and whether
// it is full screen.
struct WindowPlace {
    Size size;
    std::optional<Vec2> position;
    bool fullscreen = false;
};

struct TextStyle {
    std::string fontFile; // resolved path of a TTF file
    float size = 24;
    Color4B color{255, 255, 255, 255};
    Color4B outlineColor{0, 0, 0, 0};
    int outlineWidth = 0;
    bool centred = true; // centre each line of a multi-line text
};

// A picture decoded into memory for the engine's own drawing: 0xAARRGGBB pixels, rows from the top.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool open(const BackendOptions& options, std::string& error) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void pollEvents(BackendEvents& sink) = 0;
    virtual Renderer& renderer() = 0;
    virtual void present() = 0;
    // Shows the last presented picture again where the platform lost it from the screen but the
    // backend still holds it (an uncovered window); false when it cannot, and the frame must be drawn.
    virtual bool showKeptPicture() { return false; }
    // True when a presented frame's pixels are still there to draw over in the next frame (a
    // software surface), so that only what changed needs drawing; false when every frame starts
    // from nothing (swapped OpenGL buffers).
    virtual bool keepsPicture() const { return false; }
    // Output pixels per frame pixel (a window that scales its frames to its size).
    virtual Vec2 outputScale() const { return {1, 1}; }
    // Draws go to an offscreen picture of `size` pixels, kept between frames, until drawCanvas;
    // false when the backend has none.
    virtual bool beginCanvas(Size size) {
        (void)size;
        return false;
    }
    // Draws to the frame again, first copying the canvas whole over the frame rectangle `onto`
    // unless that is empty.
    virtual void drawCanvas(const Rect& onto) { (void)onto; }
    virtual Size framePixels() const = 0;
    virtual void toggleFullscreen() = 0;
    virtual bool isFullscreen() const { return false; }
    // The size of the display the window is on, in pixels; empty when there is no display.
    virtual Size displaySize() const { return {}; }
    // Draws frames of this size from now on (the window letterboxes them). Headless, a frame that
    // does not fit the surface is refused (false).
    virtual bool setFrameSize(Size size) {
        (void)size;
        return true;
    }
    // The window's drawable area in pixels (the frame's size where there is no window).
    virtual Size outputPixels() const { return framePixels(); }
    virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;
    // Reads the RGBA of one frame pixel of the last finished frame (tests). A window keeps its
    // frames for reading only once asked: there, frames presented after the first call.
    virtual Color4B readPixel(int x, int y) = 0;
    // The whole picture of the last finished frame, RGBA rows from the top, in output pixels.
    virtual bool readFrame(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) {
        (void)rgba;
        (void)w;
        (void)h;
        error = "this backend keeps no pixels";
        return false;
    }
    // The window's size in screen units (the frame keeps its own size, letterboxed inside).
    virtual void setWindowSize(Size size) { (void)size; }
    // Where the window is now; none without a window.
    virtual std::optional<WindowPlace> windowPlace() const { return std::nullopt; }
    // Where a point of the window lands in frame pixels (touches go through the same mapping).
    virtual Vec2 windowToFrame(Vec2 windowPoint) const { return windowPoint; }
    virtual RefPtr<Texture> loadTexture(const std::string& path, std::string& error) = 0;
    // Pictures and texts that nothing drew from for `idleSeconds` let their pixels go (kept
    // packed, unpacked when next drawn); the backend does this by itself after a second. Returns
    // how many went.
    virtual size_t releaseIdlePictures(double idleSeconds) {
        (void)idleSeconds;
        return 0;
    }
    // Decodes a picture file into memory; false with `error` set when it cannot.
    virtual bool decodeImage(const std::string& path, PixelImage& out, std::string& error) {
        (void)path;
        (void)out;
        error = "this backend decodes no pictures";
        return false;
    }
    // An opaque texture of w x h pixels whose pixels the engine writes itself (Texture::lockPixels);
    // null where that does not pay: drawing through a GPU, a backend that draws nothing.
    virtual RefPtr<Texture> makePixelTexture(int w, int h) {
        (void)w;
        (void)h;
        return nullptr;
    }
    // The frame's own pixels for the CPU to read and write: `size` pixels from its top left, rows of
    // 0x??RRGGBB `pitch` pixels apart, with every draw made before it done. Null where the frame
    // is not drawn so (a GPU, a canvas, a scaled or offset picture). Draws after unlockFrame()
    // are drawn over what was written.
    virtual uint32_t* lockFrame(Size size, int& pitch) {
        (void)size;
        pitch = 0;
        return nullptr;
    }
    virtual void unlockFrame() {}
    virtual RefPtr<Texture> renderText(const std::string& text, const TextStyle& style,
                                       std::string& error) = 0;
    virtual void keepScreenOn(bool on) = 0;
    virtual bool openUrl(const std::string& url) = 0;
    virtual double seconds() const = 0; // monotonic clock
    virtual void sleep(double seconds) = 0;
    // Plugs in a virtual controller; null with `error` set where there are no controllers.
    virtual std::unique_ptr<VirtualPad> plugVirtualPad(std::string& error) {
        error = "this backend has no game controllers";
        return nullptr;
    }
    // Sleeps until the platform has an event for pollEvents, or `seconds` have passed.
    virtual void waitForEvent(double seconds) { sleep(seconds); }
    // What is drawing, for logs: "headless (opengl)", "window (software)", "null".
    virtual std::string describe() const { return {}; }
};

std::unique_ptr<Backend> makeBackend(BackendKind kind);

} // namespace engine
