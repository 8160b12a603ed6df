// The SDL window and headless backends.
#include "SdlBackend.h"

#include "ImageFile.h"
#include "LeakCheck.h"
#include "PixelRuns.h"

#include "../FrameFit.h"
#include "../LibraryNoise.h"
#include "../Log.h"
#include "../PixelBudget.h"
#include "../Redraw.h"

#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <thread>
#include <unistd.h>

namespace engine {

namespace {

KeyCode keyFrom(SDL_Keycode k, Uint16 modifiers) {
    switch (k) {
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_TAB:
        return (modifiers & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab;
    case SDLK_p:
        return KeyCode::P;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_F11:
        return KeyCode::F11;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    default:
        return KeyCode::Other;
    }
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Why SDL fell back to drawing off screen: the display the environment names could not be opened.
std::string unreachableDisplay(const char* driver) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string why;
    if (x && *x) why = std::string("cannot open the X display \"") + x + "\"";
    if (wayland && *wayland)
        why += (why.empty() ? "" : ", nor ") + std::string("the Wayland display \"") + wayland + "\"";
    return why.empty() ? std::string("SDL video driver \"") + driver + "\"" : why;
}

// Scaled pictures kept for a frame of `size`: a background, the board's tray and tiles and a popup,
// with room for a change of scene (less, and they would give way to each other every frame);
// bounded by the frame's area, whatever the frame's size.
long long scaledCopyBudget(Size size) { return (long long)(2.5 * double(size.width) * double(size.height)); }

} // namespace

SdlBackend::~SdlBackend() {
    // Before the window goes: destroying it unloads the GL driver.
    keepGlDriverForLeakCheck();
    drawer_.reset();
    fonts_.reset();
    *alive_ = false;
    for (const auto& c : controllers_)
        SDL_GameControllerClose(c.second);
    // Destroying the renderer frees its textures; cached ones must not free them again.
    life_->renderer = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (imageReady_) IMG_Quit();
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

bool SdlBackend::open(const BackendOptions& options, std::string& error) {
    options_ = options;
    if (options_.frameSize.width < 1 || options_.frameSize.height < 1) {
        error = "frame size must be at least 1x1";
        return false;
    }
    // A window's frame is drawn letterboxed in whatever window it gets; a headless one is the picture.
    if (kind_ == BackendKind::Window) {
        options_.frameSize = fitPixelBudget(options_.frameSize);
    } else if (!withinPixelBudget(options_.frameSize.width, options_.frameSize.height)) {
        error = format("a frame of %.0fx%.0f pixels is too large (%s)", double(options_.frameSize.width),
                       double(options_.frameSize.height), pixelBudgetText().c_str());
        return false;
    }
    const bool ok = kind_ == BackendKind::Window ? openWindow(error) : openHeadless(error);
    if (!ok) return false;
    imageReady_ = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) != 0;
    fonts_ = std::make_unique<FontCache>();
    finishRendererSetup();
    return true;
}

bool SdlBackend::openHeadless(std::string& error) {
    // Never a window on a display, whatever the environment asks. SDL's software renderer on a
    // plain surface unless SDL_RENDER_DRIVER names an OpenGL one (as for the window): with no GPU
    // OpenGL is drawn by the CPU as well, costs several times the CPU time a frame of play, and
    // its driver some 40 MB more.
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    const bool openGl = asked && std::strncmp(asked, "opengl", 6) == 0;
    if (openGl) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (video) {
            subsystems_ |= SDL_INIT_VIDEO;
            window_ = SDL_CreateWindow(options_.title.c_str(), 0, 0, int(options_.frameSize.width),
                                       int(options_.frameSize.height), SDL_WINDOW_OPENGL);
            if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
            if (renderer_) {
                glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
                return true;
            }
            keepGlDriverForLeakCheck();
            if (window_) SDL_DestroyWindow(window_);
            window_ = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            subsystems_ &= ~Uint32(SDL_INIT_VIDEO);
        }
    }
    return openSoftwareSurface(error);
}

bool SdlBackend::openSoftwareSurface(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL events: ") + SDL_GetError();
        return false;
    }
    subsystems_ |= SDL_INIT_EVENTS;
    const Size room{std::max(options_.frameSize.width, options_.headlessRoom.width),
                    std::max(options_.frameSize.height, options_.headlessRoom.height)};
    surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, int(room.width), int(room.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error = std::string("cannot create a software renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlBackend::openWindow(std::string& error) {
    // Fingers come as finger events, and only as those: SDL would otherwise also turn the first
    // finger into a mouse, and the other fingers into nothing (see SingleTouch).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    bool video = false;
    {
        // Display libraries complain on standard error about each display they cannot reach.
        LibraryNoise quiet;
        video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!video) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    subsystems_ |= SDL_INIT_VIDEO;
    // With no reachable display SDL falls back to drawing off screen: a window nobody would see.
    // Asked for by name (tests), it is what the caller wants.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool fallback = !asked || !driver || std::strcmp(asked, driver) != 0;
    if (driver && fallback && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = "no display to open a window on (" + unreachableDisplay(driver) + ")";
        return false;
    }
    chooseWindowFrame();
    // Hidden until it is complete, and with the OpenGL flag the accelerated renderer needs: without
    // it SDL would build the window again for the renderer, and a first, throwaway one would show.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The window opens at its windowed size even in full screen, so that leaving full screen gives
    // that window back; the frame (the layout) has its own size, letterboxed into the window.
    const int w = int(windowed_.width), h = int(windowed_.height);
    const SDL_Point at = openingPosition(w, h);
    // On the desktop, SDL's own software renderer unless SDL_RENDER_DRIVER asks for another: where
    // OpenGL is drawn by the CPU anyway (no GPU), the driver and its shader compiler cost some 80 MB
    // and draw no faster, and with frames drawn only on change a GPU saves little. A browser always
    // has WebGL, and only it fills the canvas at the device's pixel ratio.
#ifdef __EMSCRIPTEN__
    const bool accelerated = true;
    // WebGL clears the canvas after each frame it shows unless asked to keep it; kept, a frame
    // draws only where something changed, which on a still level is a few pixels of the timer bar
    // instead of the whole board (read back whole by a browser without a GPU).
    keptCanvas_ = EM_ASM_INT({
        if (typeof EGL != 'undefined') EGL.contextAttributes.preserveDrawingBuffer = true;
        return typeof EGL != 'undefined' ? 1 : 0;
    });
#else
    const char* driverAsked = std::getenv("SDL_RENDER_DRIVER");
    const bool accelerated = driverAsked && *driverAsked;
#endif
    if (accelerated) {
        window_ = SDL_CreateWindow(options_.title.c_str(), at.x, at.y, w, h, flags | SDL_WINDOW_OPENGL);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    } else {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // a plain window surface, no GL texture
    }
    if (!renderer_) {
        // Asked for none, or no OpenGL here: a plain window and the software renderer.
        keepGlDriverForLeakCheck();
        if (window_) SDL_DestroyWindow(window_);
        window_ = SDL_CreateWindow(options_.title.c_str(), at.x, at.y, w, h, flags);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!window_) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    if (!renderer_) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        return false;
    }
    // The frame keeps its size and shape in any window; SDL letterboxes and maps the mouse back
    // into frame pixels, so clicks land where they are drawn.
    SDL_RenderSetLogicalSize(renderer_, int(options_.frameSize.width), int(options_.frameSize.height));
    setIcon();
    SDL_ShowWindow(window_);
    if (options_.fitToDisplay && !options_.fullscreen) shrinkIntoUsableArea();
    noteWindowed();
    // Controllers plugged in now or later; the game plays on without them when SDL has none.
    std::string padError;
    if (!startControllers(padError)) log("%s", padError.c_str());
    return true;
}

// The window when not full screen: the size asked for, when asked the largest of its shape that
// fits the display's usable area. The frame is that window's, except in full screen: there the
// display's own size, so that the layout follows the display's shape.
void SdlBackend::chooseWindowFrame() {
    windowed_ = options_.frameSize;
    SDL_Rect usable{};
    if (options_.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        windowed_ = largestFit(windowed_, {float(usable.w), float(usable.h)});
    if (options_.fullscreen) {
        if (const Size d = displaySize(); d.width > 0 && d.height > 0) options_.frameSize = fitPixelBudget(d);
        return;
    }
    options_.frameSize = windowed_;
}

SDL_Point SdlBackend::openingPosition(int w, int h) const {
    const SDL_Point centred{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED)};
    if (!options_.windowPosition) return centred;
    const SDL_Rect window{int(options_.windowPosition->x), int(options_.windowPosition->y), w, h};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{}, both{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0 || !SDL_IntersectRect(&bounds, &window, &both)) continue;
        if (both.w == w && both.h == h) return {window.x, window.y};
    }
    return centred; // that display is gone, or smaller now
}

void SdlBackend::noteWindowed() {
    if (!window_ || kind_ != BackendKind::Window) return;
    if (SDL_GetWindowFlags(window_) &
        (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w < 1 || h < 1) return;
    windowed_ = {float(w), float(h)};
    SDL_GetWindowPosition(window_, &windowedAt_.x, &windowedAt_.y);
    windowedKnown_ = true;
}

std::optional<WindowPlace> SdlBackend::windowPlace() const {
    if (!window_ || kind_ != BackendKind::Window) return std::nullopt;
    WindowPlace place;
    place.size = windowed_;
    if (windowedKnown_) place.position = Vec2(float(windowedAt_.x), float(windowedAt_.y));
    place.fullscreen = isFullscreen();
    return place;
}

// The title bar and borders are known only once the window is on screen: a window that then
// overhangs the usable area is made smaller (the frame stays, scaled down with it).
void SdlBackend::shrinkIntoUsableArea() {
    SDL_Rect usable{};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) != 0) return;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
    const Size room{float(usable.w - left - right), float(usable.h - top - bottom)};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Size fit = largestFit({float(w), float(h)}, room);
    if (int(fit.width) == w && int(fit.height) == h) return;
    SDL_SetWindowSize(window_, int(fit.width), int(fit.height));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlBackend::setIcon() {
    if (options_.iconFile.empty()) return;
    std::string error;
    SDL_Surface* icon = loadImageFile(options_.iconFile, error);
    if (!icon) {
        log("window icon: %s", error.c_str());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

Size SdlBackend::displaySize() const {
    SDL_DisplayMode mode{};
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return {};
    return {float(mode.w), float(mode.h)};
}

bool SdlBackend::setFrameSize(Size size) {
    if (size.width < 1 || size.height < 1) return false;
    // A display or window of more pixels than the budget shows a smaller frame of its shape, scaled up.
    const Size frame = fitPixelBudget(size);
    // The software renderer draws on its one surface for good: a frame must fit in it.
    if (surface_ && (int(frame.width) > surface_->w || int(frame.height) > surface_->h)) {
        log("headless frame %gx%g refused: the surface holds %dx%d", frame.width, frame.height, surface_->w,
            surface_->h);
        return false;
    }
    options_.frameSize = frame;
    if (kind_ == BackendKind::Window && renderer_)
        SDL_RenderSetLogicalSize(renderer_, int(options_.frameSize.width), int(options_.frameSize.height));
    else if (window_)
        SDL_SetWindowSize(window_, int(frame.width), int(frame.height)); // the offscreen OpenGL one
    if (drawer_) {
        drawer_->setFrameSize(options_.frameSize);
        drawer_->setScaledCopyBudget(scaledCopyBudget(options_.frameSize));
    }
    lastFrame_.clear();
    RedrawMark::raiseWhole();
    return true;
}

Size SdlBackend::outputPixels() const {
    int w = 0, h = 0;
    if (kind_ != BackendKind::Window || !renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
        return options_.frameSize;
    return {float(w), float(h)};
}

void SdlBackend::finishRendererSetup() {
    life_->renderer = renderer_;
    drawer_ = std::make_unique<SdlRenderer>(renderer_);
    if (!window_) drawer_->setFrameSurface(surface_);
    drawer_->setFrameSize(options_.frameSize);
    drawer_->setScaledCopyBudget(scaledCopyBudget(options_.frameSize));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name ? info.name : "unknown";
}

std::string SdlBackend::describe() const {
    return std::string(kind_ == BackendKind::Window ? "window" : "headless") + " (" + rendererName_ + ")";
}

void SdlBackend::setTitle(const std::string& title) {
    options_.title = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlBackend::cancelTouch(BackendEvents& sink) { send(touch_.cancel(), sink); }

void SdlBackend::send(const SingleTouch::Events& events, BackendEvents& sink) {
    for (int i = 0; i < events.count; ++i)
        sink.onTouch(events.list[static_cast<size_t>(i)].phase, events.list[static_cast<size_t>(i)].at);
}

Vec2 SdlBackend::fingerPixel(const SDL_TouchFingerEvent& finger) const {
    // The renderer's event watch has made the place relative to the frame's viewport (0..1).
    return {finger.x * options_.frameSize.width, finger.y * options_.frameSize.height};
}

void SdlBackend::pollEvents(BackendEvents& sink) {
    life_->now = seconds(); // the frame's pictures are drawn from now on
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            sink.onQuitRequested();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!background_) {
                background_ = true;
                cancelTouch(sink);
                sink.onBackground();
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (background_) {
                background_ = false;
                sink.onForeground();
            }
            break;
        case SDL_WINDOWEVENT:
            // Events of a window that is gone (an earlier backend's, still queued while another
            // subsystem keeps SDL's queue alive) are not ours: a headless frame has no window.
            if (!window_ || e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (!background_) {
                    background_ = true;
                    cancelTouch(sink);
                    sink.onBackground();
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                sink.onWindowChanged();
                RedrawMark::raiseWhole();
                if (background_) {
                    background_ = false;
                    sink.onForeground();
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                cancelTouch(sink);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                sink.onWindowChanged();
                // Uncovered: a software window still holds the picture it showed; show it again.
                if (!showKeptPicture()) RedrawMark::raiseWhole();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // The window's picture was rescaled: draw all of it again.
                noteWindowed();
                sink.onWindowChanged();
                RedrawMark::raiseWhole();
                if (kind_ == BackendKind::Window && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    sink.onOutputResized(outputPixels());
                break;
            case SDL_WINDOWEVENT_MOVED:
                noteWindowed();
                sink.onWindowChanged();
                break;
            case SDL_WINDOWEVENT_ENTER:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                sink.onWindowChanged();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT)
                send(touch_.down(SingleTouch::kMouse, {float(e.button.x), float(e.button.y)}), sink);
            else
                sink.onPointerUsed();
            break;
        case SDL_MOUSEWHEEL:
            sink.onPointerUsed();
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (touch_.heldBy(SingleTouch::kMouse))
                send(touch_.moved(SingleTouch::kMouse, {float(e.motion.x), float(e.motion.y)}), sink);
            else
                sink.onPointerMotion({float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                send(touch_.up(SingleTouch::kMouse, {float(e.button.x), float(e.button.y)}), sink);
            break;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                send(touch_.down(int64_t(e.tfinger.fingerId), fingerPixel(e.tfinger)), sink);
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                send(touch_.moved(int64_t(e.tfinger.fingerId), fingerPixel(e.tfinger)), sink);
            break;
        case SDL_FINGERUP:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                send(touch_.up(int64_t(e.tfinger.fingerId), fingerPixel(e.tfinger)), sink);
            break;
        case SDL_KEYDOWN:
            sink.onKeyPressed(keyFrom(e.key.keysym.sym, e.key.keysym.mod),
                              e.key.repeat ? KeyRepeat::Repeat : KeyRepeat::First);
            break;
        case SDL_KEYUP:
            sink.onKeyReleased(keyFrom(e.key.keysym.sym, e.key.keysym.mod));
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            handleControllerEvent(e, sink);
            break;
        default:
            break;
        }
    }
}

bool SdlBackend::showKeptPicture() {
    // Only a picture drawn and presented whole since the window last changed is worth showing.
    if (kind_ != BackendKind::Window || !window_ || !drawer_ || !drawer_->software() || !presented_ ||
        RedrawMark::isWholeRaised())
        return false;
    return SDL_UpdateWindowSurface(window_) == 0;
}

void SdlBackend::present() {
    presented_ = true;
    if (kind_ == BackendKind::Window) {
        if (keepFrames_) {
            std::string ignored;
            readFrame(lastFrame_, lastFrameW_, lastFrameH_, ignored);
        }
        SDL_RenderPresent(renderer_);
    } else {
        // Presenting makes OpenGL really draw the frame (llvmpipe drops work that a later full
        // clear covers). The offscreen surface is a single-buffered pbuffer and the software
        // target a plain surface, so the finished frame stays readable after it.
        SDL_RenderPresent(renderer_);
        // Nobody waits for a headless frame to be shown, so without this the driver queues
        // frame after frame (about a megabyte each) faster than it draws them.
        if (glFinish_) glFinish_();
    }
    releaseIdlePicturesNow();
    life_->now = seconds();
}

Vec2 SdlBackend::outputScale() const {
    float sx = 1, sy = 1;
    if (renderer_) SDL_RenderGetScale(renderer_, &sx, &sy);
    return {sx, sy};
}

bool SdlBackend::beginCanvas(Size size) {
    // A thin frame scaled to a tall design would want a canvas of billions of pixels.
    if (!withinPixelBudget(size.width, size.height)) return false;
    const int w = int(size.width), h = int(size.height);
    if (!canvas_ || canvasW_ != w || canvasH_ != h) {
        if (canvas_) SDL_DestroyTexture(canvas_);
        canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        canvasW_ = w;
        canvasH_ = h;
        if (canvas_) SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeLinear);
    }
    if (!canvas_ || SDL_SetRenderTarget(renderer_, canvas_) != 0) return false;
    drawer_->setFrameSize(size);
    return true;
}

void SdlBackend::drawCanvas(const Rect& onto) {
    SDL_SetRenderTarget(renderer_, nullptr);
    drawer_->setFrameSize(options_.frameSize);
    if (onto.size.width <= 0 || onto.size.height <= 0) return;
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    const SDL_FRect dst{onto.origin.x, onto.origin.y, onto.size.width, onto.size.height};
    SDL_RenderCopyF(renderer_, canvas_, nullptr, &dst);
}

void SdlBackend::setWindowSize(Size size) {
    if (window_ && kind_ == BackendKind::Window)
        SDL_SetWindowSize(window_, int(size.width), int(size.height));
}

Vec2 SdlBackend::windowToFrame(Vec2 p) const {
    if (kind_ != BackendKind::Window) return p;
    float x = p.x, y = p.y;
    SDL_RenderWindowToLogical(renderer_, int(p.x), int(p.y), &x, &y);
    return {x, y};
}

bool SdlBackend::isFullscreen() const {
    return window_ && kind_ == BackendKind::Window &&
           (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlBackend::toggleFullscreen() {
    if (!window_ || kind_ != BackendKind::Window) return;
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) noteWindowed(); // the window to come back to
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full) {
        // The window of before, or the fitted one it was opened with in full screen; one that
        // overhangs the display (a smaller display now, its title bar) is made to fit.
        SDL_SetWindowSize(window_, int(windowed_.width), int(windowed_.height));
        if (windowedKnown_)
            SDL_SetWindowPosition(window_, windowedAt_.x, windowedAt_.y);
        else
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        if (options_.fitToDisplay) shrinkIntoUsableArea();
    }
    RedrawMark::raiseWhole();
}

bool SdlBackend::readFrame(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) {
    SDL_Rect rect{0, 0, int(options_.frameSize.width), int(options_.frameSize.height)};
    const SDL_Rect* area = &rect;
    if (kind_ == BackendKind::Window) {
        // The letterboxed picture in output pixels.
        SDL_Rect vp;
        float sx = 1, sy = 1;
        SDL_RenderGetViewport(renderer_, &vp);
        SDL_RenderGetScale(renderer_, &sx, &sy);
        rect = {0, 0, int(vp.w * sx), int(vp.h * sy)};
        area = nullptr;
    }
    // Room for rounding in SDL's own viewport arithmetic.
    const int pw = rect.w + 2, ph = rect.h + 2;
    std::vector<uint8_t> buf(size_t(pw) * size_t(ph) * 4);
    if (SDL_RenderReadPixels(renderer_, area, SDL_PIXELFORMAT_RGBA32, buf.data(), pw * 4) != 0) {
        error = std::string("cannot read the frame back: ") + SDL_GetError();
        return false;
    }
    w = rect.w;
    h = rect.h;
    rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        std::memcpy(&rgba[size_t(y) * size_t(w) * 4], &buf[size_t(y) * size_t(pw) * 4], size_t(w) * 4);
        // The frame is opaque whatever the back buffer's alpha says.
        for (int x = 0; x < w; ++x)
            rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 255;
    }
    return true;
}

void SdlBackend::keepWindowFrames() {
    if (keepFrames_) return;
    keepFrames_ = true;
    RedrawMark::raiseWhole(); // the next frame is drawn, and kept
}

bool SdlBackend::saveScreenshot(const std::string& path, std::string& error) {
    std::vector<uint8_t> frame;
    int w = 0, h = 0;
    if (kind_ == BackendKind::Window && !lastFrame_.empty()) {
        frame = lastFrame_;
        w = lastFrameW_;
        h = lastFrameH_;
    } else if (!readFrame(frame, w, h, error)) {
        error = path + ": " + error;
        return false;
    }
    keepWindowFrames();
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    const bool ok = writePng(s, path, error);
    SDL_FreeSurface(s);
    return ok;
}

namespace {

// Opened without waiting: a FIFO nobody reads is an error now, not a program that never ends.
FILE* openForWriting(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = path + ": " + (errno == ENXIO ? "a FIFO that nobody is reading" : std::strerror(errno));
        return nullptr;
    }
    // A reader is there: from now on writes wait for it as for any file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
    }
    return file;
}

} // namespace

// Every write checked to the last: a full disk (or /dev/full) is a failed screenshot, not a silent one.
bool SdlBackend::writePng(SDL_Surface* s, const std::string& path, std::string& error) {
    FILE* file = openForWriting(path, error);
    if (!file) return false;
    SDL_RWops* out = SDL_RWFromFP(file, SDL_FALSE);
    bool ok = out && IMG_SavePNG_RW(s, out, 0) == 0;
    if (!ok) error = path + ": cannot write the PNG: " + IMG_GetError();
    if (out) SDL_RWclose(out);
    errno = 0;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int why = errno;
    const bool closed = std::fclose(file) == 0;
    if (ok && (!flushed || !closed)) {
        error = path + ": cannot write the PNG: " + (why ? std::strerror(why) : std::strerror(errno));
        ok = false;
    }
    return ok;
}

Color4B SdlBackend::readPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= int(options_.frameSize.width) || y >= int(options_.frameSize.height))
        return {0, 0, 0, 0};
    if (kind_ == BackendKind::Window) {
        keepWindowFrames();
        std::string ignored;
        if (lastFrame_.empty() && !readFrame(lastFrame_, lastFrameW_, lastFrameH_, ignored)) return {};
        // Frame pixel -> output pixel of the letterboxed picture.
        const int ox = int(float(x) * float(lastFrameW_) / options_.frameSize.width);
        const int oy = int(float(y) * float(lastFrameH_) / options_.frameSize.height);
        const uint8_t* p = &lastFrame_[(size_t(oy) * size_t(lastFrameW_) + size_t(ox)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    SDL_Rect one{x, y, 1, 1};
    uint8_t p[4] = {0, 0, 0, 0};
    if (SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return {0, 0, 0, 0};
    return {p[0], p[1], p[2], 255};
}

namespace {

bool everyPixelOpaque(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    if (!SDL_ISPIXELFORMAT_ALPHA(f->format) && !SDL_ISPIXELFORMAT_INDEXED(f->format)) return true;
    if (f->BytesPerPixel != 4 || !f->Amask) return false; // not worth a slow scan
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

// The pixels `texture` was made from, packed, when that is worth it: null for a picture that
// packs to more than half its pixels (the tile faces), or whose texture is not 32 bits.
std::unique_ptr<PackedPicture> packPicture(SDL_Surface* surface, SDL_Texture* texture) {
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 || SDL_BYTESPERPIXEL(format) != 4 ||
        w != surface->w || h != surface->h)
        return nullptr;
    // The conversion SDL_CreateTextureFromSurface made (a colour key becomes alpha on the way).
    SDL_Surface* s = surface;
    if (surface->format->format != format || SDL_HasColorKey(surface))
        s = SDL_ConvertSurfaceFormat(surface, format, 0);
    if (!s) return nullptr;
    std::unique_ptr<PackedPicture> packed;
    if (!SDL_MUSTLOCK(s) || SDL_LockSurface(s) == 0) {
        std::vector<uint32_t> runs = packRuns(static_cast<const uint32_t*>(s->pixels), w, h, s->pitch / 4);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        if (runs.size() <= size_t(w) * size_t(h) / 2)
            packed.reset(new PackedPicture{format, std::move(runs)});
    }
    if (s != surface) SDL_FreeSurface(s);
    return packed;
}

} // namespace

// A picture with see-through pixels in software: a streaming texture of the surface's own layout
// (as SDL would make, pixels copied straight), whose pixels the renderer can read to blend them
// itself. Null where SDL is left to make the texture.
static SDL_Texture* readableTexture(SDL_Renderer* renderer, bool software, SDL_Surface* s) {
    const Uint32 format = s->format->format;
    if (!software || SDL_HasColorKey(s) ||
        (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888))
        return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    if (!tex) return nullptr;
    const bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
    const bool ok = (!SDL_MUSTLOCK(s) || locked) && SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch) == 0;
    if (locked) SDL_UnlockSurface(s);
    if (!ok) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    return tex;
}

RefPtr<Texture> SdlBackend::adopt(SDL_Surface* surface, std::string& error) {
    const bool opaque = everyPixelOpaque(surface);
    SDL_Texture* tex = opaque ? nullptr : readableTexture(renderer_, drawer_ && drawer_->software(), surface);
    if (!tex) tex = SDL_CreateTextureFromSurface(renderer_, surface);
    const int w = surface->w, h = surface->h;
    // In software a picture (or a text) keeps a packed copy, so that its pixels can go while
    // nothing draws from them: a hidden popup's panel and labels, a picture drawn through its
    // scaled copy.
    std::unique_ptr<PackedPicture> packed;
    if (tex && drawer_->software()) packed = packPicture(surface, tex);
    SDL_FreeSurface(surface);
    if (!tex) {
        error = std::string("cannot create a texture: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    auto* texture = new SdlTexture(tex, w, h, opaque, life_);
    if (packed) texture->setPacked(std::move(packed));
    return engine::adopt<Texture>(texture);
}

RefPtr<Texture> SdlBackend::loadTexture(const std::string& path, std::string& error) {
    SDL_Surface* s = loadImageFile(path, error);
    if (!s) return nullptr;
    return adopt(s, error);
}

size_t SdlBackend::releaseIdlePictures(double idleSeconds) {
    const double now = seconds();
    size_t released = 0;
    for (SdlTexture* t : life_->packed)
        released += t->releaseIdle(now - idleSeconds) ? 1 : 0;
    return released;
}

void SdlBackend::releaseIdlePicturesNow() {
    // A second unused: not a picture drawn every frame or two (a zoom, a stretched bar), and a
    // popup's panel, drawn through its scaled copy, once that copy is made.
    constexpr double kIdle = 1.0, kEvery = 0.25;
    const double now = seconds();
    if (now < nextIdleRelease_) return;
    nextIdleRelease_ = now + kEvery;
#ifdef __GLIBC__
    // The smaller ones leave holes in the heap: hand their pages back.
    if (releaseIdlePictures(kIdle) > 0) malloc_trim(0);
#else
    releaseIdlePictures(kIdle);
#endif
}

bool SdlBackend::decodeImage(const std::string& path, PixelImage& out, std::string& error) {
    SDL_Surface* loaded = loadImageFile(path, error);
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        error = "cannot convert image \"" + path + "\": " + SDL_GetError();
        return false;
    }
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    out.width = s->w;
    out.height = s->h;
    out.pixels.resize(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        std::copy(row, row + s->w, out.pixels.begin() + ptrdiff_t(y) * s->w);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

RefPtr<Texture> SdlBackend::makePixelTexture(int w, int h) {
    // Only where the CPU draws anyway: a GPU would take the whole picture over its bus each time.
    SDL_RendererInfo info{};
    if (!renderer_ || w <= 0 || h <= 0 || SDL_GetRendererInfo(renderer_, &info) != 0 ||
        !(info.flags & SDL_RENDERER_SOFTWARE))
        return nullptr;
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    auto* texture = new SdlTexture(tex, w, h, true, life_);
    texture->setWritable();
    return engine::adopt<Texture>(texture);
}

uint32_t* SdlBackend::lockFrame(Size size, int& pitch) {
    pitch = 0;
    SDL_RendererInfo info{};
    if (lockedFrame_ || !renderer_ || !drawer_ || SDL_GetRendererInfo(renderer_, &info) != 0 ||
        !(info.flags & SDL_RENDERER_SOFTWARE))
        return nullptr;
    // Frame pixels must be the surface's: no scale, no offset.
    float sx = 1, sy = 1;
    SDL_Rect vp{};
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_RenderGetViewport(renderer_, &vp);
    const int w = int(size.width), h = int(size.height);
    if (sx != 1 || sy != 1 || vp.x != 0 || vp.y != 0 || vp.w < w || vp.h < h || w <= 0 || h <= 0)
        return nullptr;
    SDL_RenderFlush(renderer_); // the draws queued so far land first, and any resize taken in
    SDL_Surface* s = drawer_->frameSurface();
    if (!s || s->w < w || s->h < h ||
        (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888))
        return nullptr;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return nullptr;
    lockedFrame_ = s;
    pitch = s->pitch / 4;
    return static_cast<uint32_t*>(s->pixels);
}

void SdlBackend::unlockFrame() {
    if (!lockedFrame_) return;
    if (SDL_MUSTLOCK(lockedFrame_)) SDL_UnlockSurface(lockedFrame_);
    lockedFrame_ = nullptr;
}

RefPtr<Texture> SdlBackend::renderText(const std::string& text, const TextStyle& style, std::string& error) {
    SDL_Surface* s = renderTextSurface(*fonts_, text, style, error);
    if (!s) return nullptr;
    return adopt(s, error);
}

void SdlBackend::keepScreenOn(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlBackend::openUrl(const std::string& url) {
    // Only web pages: a URL from outside must not open local files or other handlers.
    if (!startsWith(url, "https://") && !startsWith(url, "http://")) return false;
    // Headless runs (tests, autoplay) have nobody to look at a browser: only note the request.
    if (kind_ != BackendKind::Window) {
        log("openUrl (headless, not opened): %s", url.c_str());
        return true;
    }
#ifdef __EMSCRIPTEN__
    // A new tab; the new page gets no handle on the game's.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
#else
    return SDL_OpenURL(url.c_str()) == 0;
#endif
}

double SdlBackend::seconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SdlBackend::sleep(double s) {
#ifdef __EMSCRIPTEN__
    (void)s; // the browser paces frames; sleeping would only block its one thread
#else
    if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
#endif
}

void SdlBackend::waitForEvent(double s) {
#ifdef __EMSCRIPTEN__
    (void)s;
#else
    if (s <= 0) return;
    releaseIdlePicturesNow(); // a still screen draws nothing before the next event
    // Without an event queue there is nothing to wait for but the time.
    if (!(subsystems_ & (SDL_INIT_EVENTS | SDL_INIT_VIDEO))) {
        sleep(s);
        return;
    }
    SDL_WaitEventTimeout(nullptr, std::max(1, int(s * 1000 + 0.5))); // the event stays queued
#endif
}

} // namespace engine
