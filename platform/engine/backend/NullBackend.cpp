// The null backend: no window, no drawing. Images and texts are still measured, so content
// sizes, layouts and hit tests are the same as on a drawing backend.
#include "../Backend.h"
#include "ImageFile.h"
#include "SdlRenderer.h"
#include "SdlText.h"
#include "SdlTexture.h"

#include <SDL_image.h>

#include <chrono>
#include <thread>

namespace engine {

namespace {

// Answers the engine's backend calls from stored state: options_ supplies the frame size, and
// drawing, events and full screen do nothing. Pictures and texts are really decoded or rendered to
// a surface, which gives its width and height to a SizeOnlyTexture and is freed at once. Those
// textures are handed open_, a shared flag the destructor turns false.
class NullBackend : public Backend {
public:
    ~NullBackend() override { *open_ = false; }
    bool open(const BackendOptions& options, std::string& error) override {
        (void)error;
        options_ = options;
        return true;
    }
    void setTitle(const std::string& title) override { options_.title = title; }
    void pollEvents(BackendEvents&) override {}
    Renderer& renderer() override { return renderer_; }
    void present() override {}
    Size framePixels() const override { return options_.frameSize; }
    bool setFrameSize(Size size) override {
        options_.frameSize = size;
        return true;
    }
    void toggleFullscreen() override {}
    bool saveScreenshot(const std::string& path, std::string& error) override {
        error = path + ": the null backend draws nothing";
        return false;
    }
    Color4B readPixel(int, int) override { return {0, 0, 0, 0}; }
    // On failure `error` is what loadImageFile wrote, so an unusable picture fails here too,
    // though nothing is drawn.
    RefPtr<Texture> loadTexture(const std::string& path, std::string& error) override {
        SDL_Surface* s = loadImageFile(path, error);
        if (!s) return nullptr;
        RefPtr<Texture> t = adopt<Texture>(new SizeOnlyTexture(s->w, s->h, open_));
        SDL_FreeSurface(s);
        return t;
    }
    // The text is rendered in full with the fonts in fonts_ just to learn its size.
    RefPtr<Texture> renderText(const std::string& text, const TextStyle& style, std::string& error) override {
        SDL_Surface* s = renderTextSurface(fonts_, text, style, error);
        if (!s) return nullptr;
        RefPtr<Texture> t = adopt<Texture>(new SizeOnlyTexture(s->w, s->h, open_));
        SDL_FreeSurface(s);
        return t;
    }
    void keepScreenOn(bool) override {}
    bool openUrl(const std::string&) override { return false; }
    // The steady clock's zero point is arbitrary, so only differences between two readings mean
    // anything; it does not jump when the system time is set.
    double seconds() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    // A zero or negative time returns at once.
    void sleep(double s) override {
        if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
    }
    std::string describe() const override { return "null"; }

private:
    BackendOptions options_;
    NullRenderer renderer_;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
    FontCache fonts_;
};

} // namespace

std::unique_ptr<Backend> makeNullBackend() { return std::make_unique<NullBackend>(); }

} // namespace engine
