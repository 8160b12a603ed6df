// The central controller: running scene and transitions, the frame loop, input dispatch, and the
// services every part of the engine shares (view, files, settings, audio, backend).
#pragma once

#include "Application.h"
#include "Audio.h"
#include "Backend.h"
#include "ChangedArea.h"
#include "Files.h"
#include "FrameStats.h"
#include "GamePad.h"
#include "Input.h"
#include "Node.h"
#include "PointerUse.h"
#include "RowWorkers.h"
#include "Settings.h"
#include "StillFade.h"
#include "View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class BitmapFontCache;
class SpriteFrameCache;
class TextureCache;
class Ticker;
class TransitionFade;

enum class AudioKind { Device, Silent, Recording };

struct StageOptions {
    BackendOptions backend;
    // A backend of the caller's own making, opened with `backend` (tests: a high-DPI window
    // played by a headless backend); empty: the one of backend.kind.
    std::function<std::unique_ptr<Backend>()> makeBackend;
    AudioKind audio = AudioKind::Silent;
    std::string resourceRoot; // default search path
    std::string settingsFile; // empty: in-memory settings
    // Resource names fetched after the first frame (Files::setArrivingLater).
    std::vector<std::string> arrivingLater;
    // Why there is no settings file although the front end wanted one (the data folder cannot be
    // made): said by notSavingReason() as for a file that cannot be read.
    std::string settingsNotSaved;
    // How the settings file is written (on a writer thread, with a space reserve).
    StoreOptions settingsStore;
    // After every write of the settings file, with its error (empty when stored).
    std::function<void(const std::string& error)> settingsWritten;
    bool fixedStep = true;   // each frame advances by the animation interval, not the wall clock
    bool paceFrames = false; // sleep to the animation interval (window play)
    uint64_t maxFrames = 0;  // 0: no limit
};

class Stage : public BackendEvents {
public:
    static Stage& get();
    // True between start() and shutdown().
    static bool exists();

    // Opens the backend and services, then runs the application's launch. False on failure
    // (error() says why).
    bool start(Application& app, const StageOptions& options);
    // Runs frames until an end request (or maxFrames); then tears the scene down. Returns 0.
    int runLoop();
    // One frame: events, scheduler and actions, then draw and present when something shown changed
    // (the dirty mark, Redraw.h), a transition runs, or the frame statistics display changed.
    // dt < 0 uses the fixed step. Callable on its own (tests, a browser's animation frames).
    // Skip leaves out drawing and presenting: a front end that owes several game steps at one
    // display frame draws only the last.
    enum class Draw { Present, Skip };
    void frame(float dt = -1, Draw draw = Draw::Present);
    // Tears down the running scene (leave hooks run) and closes the services.
    void shutdown();
    const std::string& error() const { return error_; }

    // ---- scenes
    // Asked for while handlers run (input, the frame hook, the scheduler and actions), a scene change
    // waits for the end of them and is carried out before the frame is drawn: no handler runs on
    // a scene already torn down. Asked for outside them, it is carried out at once.
    void runWithScene(RefPtr<Scene> scene);
    void replaceScene(RefPtr<Scene> scene);
    // Fades the running scene to black, then the new one in from black; `seconds` in all.
    void replaceScene(RefPtr<Scene> scene, float seconds);
    // Keeps a node that has left the tree alive until the running handlers are done (at once when
    // none run), so one that takes itself away can finish its handler.
    void releaseAfterHandlers(RefPtr<Node> node);
    bool inHandlers() const { return handlerDepth_ > 0; }
    Scene* runningScene() const { return running_.get(); }
    bool inTransition() const;

    // A node drawn above the running scene and any transition and seen by no touch: a notice the
    // player must not miss. Null takes it away.
    void setOverlay(RefPtr<Node> node);
    Node* overlay() const { return overlay_.get(); }

    // Ends the run after an error the game cannot go on from, the way a normal end does (the
    // running scene is torn down, so its leave hooks store what they keep), then exits the
    // process with `status`. An error during that teardown exits at once.
    [[noreturn]] void endAfterError(int status);

    // ---- loop control
    void end() { endRequested_ = true; }
    bool endRequested() const { return endRequested_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Only per-frame steps run (a level's clock): no action, transition or frame statistics. What
    // they change moves slowly, so a front end may run several steps at a time, fewer times a
    // second, until input comes (the browser's untouched level).
    bool isQuiet() const;
    void setFrameStatsShown(bool on);
    bool frameStatsShown() const { return frameStats_; }
    // Frames run (update steps) since start.
    uint64_t frameCount() const { return frames_; }
    // Of those, the frames drawn and presented.
    uint64_t drawnFrameCount() const { return drawnFrames_; }
    // Wall time of the last frame's hook, events, update and draw (pacing sleep excluded).
    double lastFrameSeconds() const { return lastFrameSeconds_; }
    // What the last drawn frame's draws covered, in frame areas (1: the frame once over). Only
    // what changed is drawn; a scaled frame drawn on a canvas adds one for the canvas's copy.
    double lastDrawnArea() const { return lastDrawnArea_; }
    // The drawn areas of every frame drawn since start, added up.
    double drawnAreaSum() const { return drawnAreaSum_; }
    double gameTime() const { return gameTime_; }
    // Called at the start of every frame before events are handled (autoplay, tests).
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
    // True while something outside the scene needs a step every frame (the built-in player, an ad
    // network running on game time): a paced loop then does not sleep on a still screen.
    void setAwakeHook(std::function<bool()> hook) { awakeHook_ = std::move(hook); }
    // True when nothing is scheduled to change the screen: no transition, no drawing owed, no
    // action or every-frame step running, no frame statistics, nothing the awake hook reports.
    bool isStill() const;
    // Sees each key the backend reports before the scene does; returning true keeps it from the scene
    // (full screen, an ad that covers the game).
    void setKeyHook(std::function<bool(KeyCode, KeyPhase)> hook) { keyHook_ = std::move(hook); }

    // ---- services
    View* view() const { return view_.get(); }
    void setView(RefPtr<View> view);
    Size visibleSize() const;
    Files& files() { return files_; }
    Settings& settings() { return *settings_; }
    Audio& audio() { return *audio_; }
    Backend& backend() { return *backend_; }
    const StageOptions& options() const { return options_; }
    Application* application() const { return app_; }
    // The per-frame scheduler, to look at (tests); nodes are handed it when they enter the tree.
    const Ticker& ticker() const { return *ticker_; }
    // Runs at shutdown before the backend closes.
    void onShutdown(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }

    // Output pixels per design unit (the larger of the two axes): what text is rasterised at and
    // what the picture set is chosen for (TextureCache::setScale).
    float pixelScale() const { return pixelScale_; }
    // The set for `pixelScale`: the smallest at least as large, the largest beyond it.
    static int pictureSetFor(float pixelScale);
    // Picks the picture set for the output's pixels per design unit, and the text scale. Every
    // drawn frame does; called once the view's design is set, pictures loaded after come from
    // the right set at once instead of being loaded again at the first frame.
    void followOutputScale();

    // ---- caches, owned by the stage: their textures go when it closes the backend
    TextureCache& textures() { return *textures_; }
    // Threads that share out the rows of a picture the CPU writes (made on first use).
    RowWorkers& rowWorkers();
    SpriteFrameCache& spriteFrames() { return *spriteFrames_; }
    BitmapFontCache& bitmapFonts() { return *bitmapFonts_; }
    // Asset problems already reported in this run (engine/ReportOnce.h); a new run reports again.
    std::set<std::string>& reportedProblems() { return reportedProblems_; }

    // ---- input, in design coordinates (also used by the test driver and autoplay)
    void dispatchTouch(TouchPhase phase, Vec2 designPoint, TouchSource source = TouchSource::Pointer);
    // True when a node used the key.
    bool dispatchKeyPressed(KeyCode key, KeyRepeat repeat);
    void dispatchKeyReleased(KeyCode key);
    bool touchActive() const { return !claimed_.empty(); }
    // True from the last touch, mouse button, wheel or mouse move of a few pixels to the next key:
    // the keyboard's focus frame hides.
    bool pointerInUse() const { return pointerInUse_; }
    // Hides the focus frame until the next key, as a touch does (a phone's page starts so: the
    // frame shows once a key is pressed).
    void hideFocusUntilKey() { pointerInUse_ = true; }
    // Touches begun since start, by where they came from (the keyboard presses through touches too).
    uint64_t touchesBegun(TouchSource source) const { return touchesBegun_[static_cast<size_t>(source)]; }
    // Keys pressed by a game controller's buttons or stick since start (repeats not counted).
    uint64_t padKeysPressed() const { return padKeysPressed_; }

    // BackendEvents (also how the built-in player and tests press keys: the hook sees them first)
    void onTouch(TouchPhase phase, Vec2 framePixel) override;
    void onKeyPressed(KeyCode key, KeyRepeat repeat) override;
    void onKeyReleased(KeyCode key) override;
    void onPointerMotion(Vec2 framePixel) override;
    void onPointerUsed() override;
    void onWindowChanged() override { pointerRest_.forgetPosition(); }
    void onOutputResized(Size outputPixels) override;
    void onPadButton(PadButton button, bool down) override { padKeys_.button(button, down); }
    void onPadStick(int pad, Vec2 position) override { padKeys_.stick(pad, position); }
    void onPadUnplugged(int pad) override { padKeys_.unplugged(pad); }
    void onQuitRequested() override;
    void onBackground() override;
    void onForeground() override;

private:
    // Marks the handlers running; the outermost one carries out what they asked for on its way out.
    class HandlerScope {
    public:
        explicit HandlerScope(Stage& stage) : stage_(stage) { ++stage_.handlerDepth_; }
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        Stage& stage_;
    };
    void changeScene(RefPtr<Scene> scene, float seconds);
    void afterHandlers();

    Stage();
    ~Stage() override;
    void tick(float dt);
    // Draws what changed since the last frame drawn (`whole`: every pixel) and presents it; false
    // when nothing did, and nothing was presented.
    bool draw(bool whole);
    // What a frame is drawn into: the frame itself, or the backend's canvas (begun here).
    struct DrawTarget {
        bool canvas = false;
        Size size;        // its pixels
        Vec2 scale{1, 1}; // frame pixels per pixel of it
        Affine frameToTarget = Affine::identity();
        Affine root; // design units to its pixels
    };
    DrawTarget drawTarget();
    // True where the window scales frames once more and only what changed is drawn.
    bool drawsOnCanvas() const;
    // This frame's draws, in the pixels of what is drawn into (`root` from design units,
    // `frameToTarget` from frame pixels).
    void record(DrawList& list, const Affine& root, const Affine& frameToTarget);
    void drawBars(Renderer& r, const Affine& frameToTarget) const;
    void finishTransition();
    // Hands the ticker to a root (a scene, the overlay), which hands it on to every node entering
    // its tree.
    void enter(Node& root);
    // After a scene has gone: lets go of the pictures nothing holds and of the heap's free room.
    void releaseMemory();
    void collectTouchTargets(Node* node);
    void collectKeyTargets(Node* node);

    StageOptions options_;
    Application* app_ = nullptr;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Ticker> ticker_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> spriteFrames_;
    std::unique_ptr<BitmapFontCache> bitmapFonts_;
    std::set<std::string> reportedProblems_;
    Files files_;
    RefPtr<View> view_;
    RefPtr<Scene> running_;
    RefPtr<Node> overlay_;
    RefPtr<TransitionFade> transition_;
    std::string error_;
    double interval_ = 1.0 / 60.0;
    double gameTime_ = 0;
    double lastWall_ = 0;
    bool quietWait_ = false; // the last frame waited while quiet: steps are owed
    uint64_t frames_ = 0;
    uint64_t drawnFrames_ = 0;
    double lastFrameSeconds_ = 0;
    double lastDrawnArea_ = 0;
    double drawnAreaSum_ = 0;
    bool animating_ = true;
    bool endRequested_ = false;
    bool frameStats_ = false;
    FrameStats stats_;
    DrawList drawing_, shown_;  // this frame's draws, and those of the picture shown
    size_t veil_ = 0;           // in a fade: the draw of its black veil
    bool overlayDrawn_ = false; // the overlay recorded draws this frame
    StillFade stillFade_;
    ChangedArea changed_;
    std::unique_ptr<RowWorkers> rowWorkers_;
    float pixelScale_ = 1;       // output pixels per design unit, as last drawn
    bool shownOnCanvas_ = false; // the picture shown was drawn on the backend's canvas
    Size shownTarget_;           // the size of what it was drawn into
    bool started_ = false;
    std::function<void()> frameHook_;
    std::function<bool()> awakeHook_;
    std::function<bool(KeyCode, KeyPhase)> keyHook_;
    bool pointerInUse_ = false;
    PointerUse pointerRest_;
    PadKeys padKeys_; // a controller's buttons and stick, as keys
    uint64_t padKeysPressed_ = 0;
    uint64_t touchesBegun_[2] = {0, 0};

    int handlerDepth_ = 0;
    bool scenePending_ = false;
    RefPtr<Scene> pendingScene_;
    float pendingSeconds_ = 0;
    std::vector<RefPtr<Node>> releasing_;

    std::vector<std::function<void()>> shutdownHooks_;
    std::vector<RefPtr<TouchListener>> claimed_;
    std::vector<RefPtr<TouchListener>> touchScratch_;
    Vec2 touchStart_;
    std::vector<RefPtr<Node>> keyScratch_;
};

// Shorthands for the shared services.
inline Stage& stage() { return Stage::get(); }

} // namespace engine
