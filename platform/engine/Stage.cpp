// The central controller: frame loop, scenes and transitions, input dispatch, shared services.
#include "Stage.h"

#include "Log.h"
#include "Sprite.h"
#include "StderrLog.h"
#include "Text.h"
#include "Ticker.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// The longest a still or hidden screen sleeps between checks of the frame hook (signals, notices).
constexpr double kLongestSleep = 0.25;
// How long a quiet screen (only per-frame steps, such as a level's clock) waits between wakes.
constexpr double kQuietWait = 0.1;
} // namespace

// Fades the outgoing scene to black over the first half, the incoming one from black over the second.
class TransitionFade : public RefCounted {
public:
    TransitionFade(RefPtr<Scene> out, RefPtr<Scene> in, float seconds)
        : out_(std::move(out)), in_(std::move(in)), duration_(seconds) {}
    RefPtr<Scene> out_, in_;
    double duration_;
    double elapsed_ = 0;
    float progress() const { return static_cast<float>(std::min(1.0, elapsed_ / duration_)); }
};

Stage& Stage::get() {
    static Stage* instance = new Stage(); // lives for the process
    return *instance;
}

bool Stage::exists() { return get().started_; }

Stage::Stage()
    : settings_(std::make_unique<Settings>()), ticker_(std::make_unique<Ticker>()),
      textures_(std::make_unique<TextureCache>()), spriteFrames_(std::make_unique<SpriteFrameCache>()),
      bitmapFonts_(std::make_unique<BitmapFontCache>()), padKeys_([this](KeyCode key, KeyPhase phase) {
          if (phase == KeyPhase::Pressed) ++padKeysPressed_;
          if (phase == KeyPhase::Released)
              onKeyReleased(key);
          else
              onKeyPressed(key, phase == KeyPhase::Pressed ? KeyRepeat::First : KeyRepeat::Repeat);
      }) {}
Stage::~Stage() = default;

bool Stage::start(Application& app, const StageOptions& options) {
    if (started_) shutdown();
#ifdef __GLIBC__
    // Pictures, their scaled copies and unpacked pixels (a megabyte and more) get mappings of
    // their own, given back whole when freed. Left to itself the C library raises that threshold
    // after each large block freed, and the heap then keeps the holes they leave: 25 MB at 4K
    // after a level's first frames.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    options_ = options;
    error_.clear();
    // A new output starts from the 1x set; its first frame picks the set for its own scale.
    pixelScale_ = 1;
    textures_->setScale(1);
    backend_ = options.makeBackend ? options.makeBackend() : makeBackend(options.backend.kind);
    if (!backend_ || !backend_->open(options.backend, error_)) {
        if (error_.empty()) error_ = "no backend";
        backend_.reset();
        return false;
    }
    files_ = Files();
    files_.setRoot(options.resourceRoot);
    files_.setArrivingLater(options.arrivingLater);
    if (!options.settingsFile.empty())
        settings_ = std::make_unique<Settings>(options.settingsFile, options.settingsStore);
    else if (!options.settingsNotSaved.empty())
        settings_ = Settings::notSaving(options.settingsNotSaved);
    else
        settings_ = std::make_unique<Settings>();
    if (options.settingsWritten) settings_->setWriteHook(options.settingsWritten);
    switch (options.audio) {
    case AudioKind::Device:
        audio_ = makeMixerAudio(files_);
        if (!audio_) audio_ = makeSilentAudio();
        break;
    case AudioKind::Silent:
        audio_ = makeSilentAudio();
        break;
    case AudioKind::Recording:
        audio_ = std::make_unique<RecordingAudio>();
        break;
    }
    app_ = &app;
    started_ = true;
    endRequested_ = false;
    pointerInUse_ = false;
    pointerRest_.forgetPosition();
    padKeys_.reset();
    padKeysPressed_ = 0;
    touchesBegun_[0] = touchesBegun_[1] = 0;
    animating_ = true;
    frames_ = 0;
    drawnFrames_ = 0;
    drawnAreaSum_ = 0;
    gameTime_ = 0;
    lastWall_ = backend_->seconds();
    RedrawMark::raiseWhole(); // a new backend shows nothing yet
    const ContextAttributes attrs = app.contextAttributes();
    log("context: rgba %d%d%d%d depth %d stencil %d", attrs.red, attrs.green, attrs.blue, attrs.alpha,
        attrs.depth, attrs.stencil);
    if (!app.launch()) {
        error_ = "the application did not launch";
        return false;
    }
    return true;
}

int Stage::runLoop() {
    while (started_ && !endRequested_ && (options_.maxFrames == 0 || frames_ < options_.maxFrames))
        frame();
    return 0;
}

void Stage::frame(float dt, Draw drawing) {
    if (!started_) return;
    const double began = backend_->seconds();
    double now = 0;
    {
        HandlerScope handlers(*this);
        if (frameHook_) frameHook_();
        // After a quiet wait, the steps owed since run first, one interval each, so that what
        // the wait's events do happens at the game time they came.
        if (quietWait_) {
            quietWait_ = false;
            for (double owed = backend_->seconds() - lastWall_; owed >= 2 * interval_ && animating_;
                 owed -= interval_) {
                tick(static_cast<float>(interval_));
                lastWall_ += interval_;
            }
        }
        backend_->pollEvents(*this);
        if (endRequested_) return;
        now = backend_->seconds();
        if (!animating_) {
            // In the background: no frames and no game time.
            lastWall_ = now;
            // Fixed-step runs (headless, tests) go back to back and never wait on the wall clock.
            if (!options_.fixedStep) backend_->waitForEvent(kLongestSleep);
            return;
        }
        if (dt < 0) {
            if (options_.fixedStep)
                dt = static_cast<float>(interval_);
            else
                dt = static_cast<float>(std::clamp(now - lastWall_, 0.0, 0.25));
        }
        lastWall_ = now;
        padKeys_.advance(dt); // a held direction's repeats, on game time as everything else
        tick(dt);
    }
    const bool statsChanged = frameStats_ && stats_.step(now);
    // Skipped, the dirty mark stays up for the step that draws.
    if (drawing == Draw::Present && (RedrawMark::isRaised() || transition_ || statsChanged)) {
        const bool whole = RedrawMark::isWholeRaised();
        RedrawMark::lower();
        if (draw(whole)) {
            ++drawnFrames_;
            drawnAreaSum_ += lastDrawnArea_;
        }
    }
    ++frames_;
    lastFrameSeconds_ = backend_->seconds() - began;
    if (options_.paceFrames) {
        if (isStill()) {
            // Nothing would change before the next event: sleep until it comes. The sleep is no
            // game time (nothing runs on it), so the frame after it steps by one interval.
            backend_->waitForEvent(kLongestSleep);
            lastWall_ = backend_->seconds() - interval_;
        } else if (isQuiet() && !(awakeHook_ && awakeHook_()) && !padKeys_.repeating()) {
            // Only per-frame steps run, and what they change moves slowly: the loop wakes a few
            // times a second (at once for an event) and catches up on the steps.
            const double spent = backend_->seconds() - now;
            if (spent < kQuietWait) backend_->waitForEvent(kQuietWait - spent);
            quietWait_ = true;
        } else {
            const double spent = backend_->seconds() - now;
            if (spent < interval_) backend_->sleep(interval_ - spent);
        }
    }
}

bool Stage::isStill() const {
    return !transition_ && !RedrawMark::isRaised() && !frameStats_ && !ticker_->wantsEveryFrame() &&
           !padKeys_.repeating() && // a held arrow repeats on the frames' time
           !(awakeHook_ && awakeHook_());
}

bool Stage::isQuiet() const { return started_ && !transition_ && !frameStats_ && !ticker_->animating(); }

void Stage::tick(float dt) {
    gameTime_ += dt;
    ticker_->tick(dt);
    if (transition_) {
        transition_->elapsed_ += dt;
        if (transition_->elapsed_ + 1e-6 >= transition_->duration_) finishTransition();
    }
}

void Stage::record(DrawList& list, const Affine& root, const Affine& frameToTarget) {
    const Size vis = view_->visibleSize();
    if (transition_) {
        const float t = transition_->progress();
        Scene* shown = t < 0.5f ? transition_->out_.get() : transition_->in_.get();
        const float black = t < 0.5f ? t / 0.5f : 1 - (t - 0.5f) / 0.5f;
        if (shown) shown->visit(list, root, shown->lastOpaqueCover(root, list.frameSize()));
        veil_ = list.items().size();
        list.fillRect(vis, root, {0, 0, 0, static_cast<uint8_t>(std::clamp(black, 0.0f, 1.0f) * 255 + 0.5f)});
    } else if (running_) {
        running_->visit(list, root, running_->lastOpaqueCover(root, list.frameSize()));
    }
    const size_t beforeOverlay = list.items().size();
    if (overlay_) overlay_->visit(list, root);
    overlayDrawn_ = list.items().size() != beforeOverlay;
    drawBars(list, frameToTarget);
}

int Stage::pictureSetFor(float pixelScale) {
    constexpr float kSlack = 1e-3f; // 1366 pixels for a 1365-unit design is still the 1x set
    if (pixelScale <= 1 + kSlack) return 1;
    if (pixelScale <= 2 + kSlack) return 2;
    return 3;
}

void Stage::followOutputScale() {
    if (!view_) return;
    const Affine root = view_->designToFrameTransform();
    // Drawn on the frame-sized canvas (drawTarget), the scene has the frame's pixels to fill.
    const Vec2 out = drawsOnCanvas() ? Vec2{1, 1} : backend_->outputScale();
    const float k = std::max(std::fabs(root.a) * out.x, std::fabs(root.d) * out.y);
    if (k == pixelScale_ || k <= 0) return;
    pixelScale_ = k;
    textures_->setScale(pictureSetFor(k));
    RedrawMark::raiseWhole(); // other pictures, other text
}

Stage::DrawTarget Stage::drawTarget() {
    DrawTarget t;
    t.size = backend_->framePixels();
    const Affine root = view_->designToFrameTransform();
    // Scenes are drawn straight into the frame at its own pixels: pictures come from the set for
    // the frame's scale, and the renderer copies scaled pictures at their drawn size, so a clipped
    // draw gives the pixels of a whole one. Only where the window scales its frames once more
    // (a window resized away from its frame) would clipped draws sample differently: there the
    // scene is drawn at the frame's scale into a kept canvas, scaled over the window whole.
    if (drawsOnCanvas() && backend_->beginCanvas(t.size)) t.canvas = true;
    t.root = root;
    return t;
}

RowWorkers& Stage::rowWorkers() {
    constexpr int kHelpers = 3; // besides the frame's own thread: most of a large frame's gain
    if (!rowWorkers_) rowWorkers_ = std::make_unique<RowWorkers>(kHelpers);
    return *rowWorkers_;
}

bool Stage::drawsOnCanvas() const {
    const Vec2 out = backend_->outputScale();
    return backend_->keepsPicture() && (out.x != 1 || out.y != 1);
}

bool Stage::draw(bool whole) {
    constexpr Color4B kBlack{0, 0, 0, 255};
    Renderer& r = backend_->renderer();
    const Size frame = backend_->framePixels();
    const double frameArea = std::max(1.0, double(frame.width) * double(frame.height));
    if (!view_) {
        r.clear(kBlack);
        backend_->present();
        return true;
    }
    followOutputScale();
    const DrawTarget target = drawTarget();
    r.setPixelScale(pixelScale_);
    drawing_.begin(target.size);
    record(drawing_, target.root, target.frameToTarget);

    const double targetArea = std::max(1.0, double(target.size.width) * double(target.size.height));
    whole =
        whole || !backend_->keepsPicture() || target.canvas != shownOnCanvas_ || target.size != shownTarget_;
    if (!whole) {
        changed_.compare(shown_.items(), drawing_.items(), r);
        // Past most of the frame, one pass over all of it is cheaper than several clipped ones.
        whole = double(changed_.area()) > 0.7 * targetArea;
    }
    // The statistics display's figures change with every frame drawn (on a canvas, the frame is
    // new every time anyway).
    const float statsScale = std::min(backend_->outputScale().x, backend_->outputScale().y);
    const PixelRect panel = frameStats_ && !target.canvas ? stats_.panel(frame, statsScale) : PixelRect{};
    if (!whole && changed_.rects().empty() && !frameStats_ && !drawing_.patched()) {
        if (target.canvas) backend_->drawCanvas({}); // back to the frame, copying nothing
        return false;
    }

    const unsigned callsBefore = r.drawCalls();
    const double areaBefore = r.coveredArea();
    // A fade over a scene that holds still darkens the scene's kept picture (the overlay, over
    // the veil, is not darkened: with one shown the fade is drawn whole).
    const bool fadedStill = transition_ && !target.canvas && !overlayDrawn_ && !frameStats_ &&
                            stillFade_.draw(*backend_, r, drawing_.items(), veil_, target.size);
    if (whole && !fadedStill) {
        // Nothing under a picture that hides the whole frame needs drawing, nor clearing.
        const std::vector<DrawItem>& items = drawing_.items();
        size_t from = drawing_.firstShown(r, {0, 0, int(target.size.width), int(target.size.height)});
        if (from == items.size()) {
            r.clear(kBlack);
            from = 0;
        }
        for (size_t i = from; i < items.size(); ++i) {
            // A fade's veil over a moving scene: the frame darkened in place, where the CPU may.
            if (transition_ && i == veil_ && darkenFrame(*backend_, r, target.size, items[i].fill.a))
                continue;
            items[i].playTo(r);
        }
    } else if (!fadedStill) {
        for (const PixelRect& area : changed_.rects())
            drawing_.playTo(r, area, kBlack);
        if (!panel.empty()) drawing_.playTo(r, panel, kBlack);
    }
    double drawn = (r.coveredArea() - areaBefore) / targetArea;
    if (target.canvas) {
        const Size s = target.size;
        backend_->drawCanvas({0, 0, s.width, s.height});
        drawn += 1; // the frame's every pixel, copied from the canvas
    }
    lastDrawnArea_ = drawn;
    shownOnCanvas_ = target.canvas;
    shownTarget_ = target.size;
    if (frameStats_) {
        stats_.noteDrawn(r.drawCalls() - callsBefore, drawn * frameArea, frame);
        stats_.draw(r, frame, statsScale);
    }
    backend_->present();
    shown_.swap(drawing_);
    r.noteShown(shown_.items());
    return true;
}

// Black over whatever a scene draws beyond its design area (a letterboxed picture's bars).
void Stage::drawBars(Renderer& r, const Affine& frameToTarget) const {
    const Rect pic = view_->picture();
    const Size frame = view_->frameSize();
    constexpr Color4B kBlack{0, 0, 0, 255};
    const Affine& m = frameToTarget;
    if (pic.minY() > 0) {
        r.fillRect({frame.width, pic.minY()}, m, kBlack);
        r.fillRect({frame.width, frame.height - pic.maxY()}, m * Affine::translation(0, pic.maxY()), kBlack);
    }
    if (pic.minX() > 0) {
        r.fillRect({pic.minX(), frame.height}, m, kBlack);
        r.fillRect({frame.width - pic.maxX(), frame.height}, m * Affine::translation(pic.maxX(), 0), kBlack);
    }
}

void Stage::shutdown() {
    if (!started_) return;
    // Changes still queued (an error ended the run inside a handler) are dropped.
    scenePending_ = false;
    pendingScene_ = nullptr;
    releasing_.clear();
    log("stage: %llu frames run, %llu drawn", static_cast<unsigned long long>(frames_),
        static_cast<unsigned long long>(drawnFrames_));
    if (transition_) finishTransition();
    if (running_) {
        RefPtr<Scene> s = std::move(running_);
        if (s->isRunning()) s->onExit();
        s->cleanup();
    }
    setOverlay(nullptr);
    claimed_.clear();
    for (auto& hook : shutdownHooks_)
        hook();
    ticker_->clear();
    textures_->clear();
    spriteFrames_->clear();
    bitmapFonts_->dropPages();
    reportedProblems_.clear();
    view_.reset();
    audio_.reset();
    backend_.reset();
    settings_ = std::make_unique<Settings>(); // the file's writer drains first
    app_ = nullptr;
    started_ = false;
    frameHook_ = nullptr;
    awakeHook_ = nullptr;
    keyHook_ = nullptr;
}

void Stage::setView(RefPtr<View> view) {
    view_ = std::move(view);
    RedrawMark::raiseWhole();
}

void Stage::setFrameStatsShown(bool on) {
    if (on != frameStats_) RedrawMark::raiseWhole();
    frameStats_ = on;
}

void Stage::endAfterError(int status) {
    static bool ending = false;
    if (!ending) {
        ending = true;
        shutdown();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    drainStderrLines(1.0);
    // No static destructors: frames and callbacks are still on the stack below this call.
    std::_Exit(status);
}

void Stage::setOverlay(RefPtr<Node> node) {
    if (overlay_) {
        RefPtr<Node> old = std::move(overlay_);
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    overlay_ = std::move(node);
    if (overlay_) enter(*overlay_);
}

Size Stage::visibleSize() const { return view_ ? view_->visibleSize() : Size(); }

void Stage::runWithScene(RefPtr<Scene> scene) { replaceScene(std::move(scene)); }

Stage::HandlerScope::~HandlerScope() {
    if (stage_.handlerDepth_ == 1) stage_.afterHandlers();
    --stage_.handlerDepth_;
}

// Still inside the outermost scope: a leave hook that asks for another change queues it, and the
// loop carries it out too.
void Stage::afterHandlers() {
    while (scenePending_ || !releasing_.empty()) {
        std::vector<RefPtr<Node>> released;
        released.swap(releasing_);
        released.clear();
        if (scenePending_) {
            scenePending_ = false;
            changeScene(std::move(pendingScene_), pendingSeconds_);
        }
    }
}

void Stage::releaseAfterHandlers(RefPtr<Node> node) {
    if (handlerDepth_ > 0) releasing_.push_back(std::move(node));
}

void Stage::replaceScene(RefPtr<Scene> scene) { replaceScene(std::move(scene), 0); }

void Stage::replaceScene(RefPtr<Scene> scene, float seconds) {
    if (handlerDepth_ == 0) {
        changeScene(std::move(scene), seconds);
        return;
    }
    // The last change asked for wins.
    scenePending_ = true;
    pendingScene_ = std::move(scene);
    pendingSeconds_ = seconds;
}

void Stage::changeScene(RefPtr<Scene> scene, float seconds) {
    if (seconds > 0 && running_) {
        if (transition_) finishTransition();
        claimed_.clear();
        transition_ = make<TransitionFade>(running_, scene, seconds);
        if (scene) enter(*scene);
        return;
    }
    if (transition_) finishTransition();
    RefPtr<Scene> old = std::move(running_);
    claimed_.clear();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    running_ = std::move(scene);
    if (running_) enter(*running_);
    if (old) {
        // The scene gone may have held the last use of some pictures.
        old = nullptr;
        releaseMemory();
    }
}

void Stage::releaseMemory() {
    textures_->releaseUnused();
#ifdef __GLIBC__
    // Large pictures freed leave the C library's heap with room it keeps for later (it raises its
    // threshold for giving blocks their own mapping after each large one freed): hand it back.
    malloc_trim(0);
#endif
}

void Stage::enter(Node& root) {
    root.ticker_ = ticker_.get();
    root.onEnter();
}

bool Stage::inTransition() const { return bool(transition_); }

void Stage::finishTransition() {
    RefPtr<TransitionFade> t = std::move(transition_);
    if (t->out_) {
        if (t->out_->isRunning()) t->out_->onExit();
        t->out_->cleanup();
    }
    running_ = t->in_;
    stillFade_.reset();
    // The scene gone may have held the last use of some pictures.
    t = nullptr;
    releaseMemory();
}

void Stage::collectTouchTargets(Node* node) {
    if (!node->isVisible()) return;
    node->sortChildrenIfNeeded();
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i)
        collectTouchTargets(kids[i].get());
    if (TouchListener* l = node->touchListener()) touchScratch_.emplace_back(l);
    for (; i < kids.size(); ++i)
        collectTouchTargets(kids[i].get());
}

void Stage::dispatchTouch(TouchPhase phase, Vec2 point, TouchSource source) {
    if (!started_) return;
    HandlerScope handlers(*this);
    if (source == TouchSource::Pointer) pointerInUse_ = true;
    Touch touch{point, touchStart_};
    if (phase == TouchPhase::Began) {
        if (transition_ || !running_ || !claimed_.empty()) return;
        ++touchesBegun_[static_cast<size_t>(source)];
        touchStart_ = point;
        touch.startLocation = point;
        touchScratch_.clear();
        collectTouchTargets(running_.get());
        // Top-most first: reverse draw order.
        for (size_t i = touchScratch_.size(); i-- > 0;) {
            RefPtr<TouchListener> l = touchScratch_[i];
            if (!l->isEnabled() || !l->owner() || !l->owner()->isRunning() || !l->onBegan) continue;
            if (l->onBegan(touch)) {
                claimed_.push_back(l);
                if (l->swallows()) break;
            }
        }
        touchScratch_.clear();
        return;
    }
    if (claimed_.empty()) return;
    touchScratch_.assign(claimed_.begin(), claimed_.end());
    if (phase != TouchPhase::Moved) claimed_.clear();
    for (RefPtr<TouchListener>& l : touchScratch_) {
        if (!l->isEnabled() || !l->owner()) continue;
        switch (phase) {
        case TouchPhase::Moved:
            if (l->onMoved) l->onMoved(touch);
            break;
        case TouchPhase::Ended:
            if (l->onEnded) l->onEnded(touch);
            break;
        case TouchPhase::Cancelled:
            if (l->onCancelled) l->onCancelled(touch);
            break;
        case TouchPhase::Began:
            break;
        }
    }
    touchScratch_.clear();
}

void Stage::collectKeyTargets(Node* node) {
    if (node->isKeyboardEnabled()) keyScratch_.emplace_back(node);
    for (const RefPtr<Node>& c : node->children())
        collectKeyTargets(c.get());
}

void Stage::dispatchKeyReleased(KeyCode key) {
    if (!started_ || !running_ || transition_) return;
    HandlerScope handlers(*this);
    keyScratch_.clear();
    collectKeyTargets(running_.get());
    std::vector<RefPtr<Node>> targets;
    targets.swap(keyScratch_);
    for (RefPtr<Node>& n : targets)
        if (n->isRunning()) n->onKeyReleased(key);
    targets.clear();
    if (keyScratch_.capacity() < targets.capacity()) keyScratch_.swap(targets);
}

bool Stage::dispatchKeyPressed(KeyCode key, KeyRepeat repeat) {
    if (!started_ || !running_ || transition_) return false;
    HandlerScope handlers(*this);
    keyScratch_.clear();
    collectKeyTargets(running_.get());
    std::vector<RefPtr<Node>> targets;
    targets.swap(keyScratch_);
    bool used = false;
    for (RefPtr<Node>& n : targets)
        if (n->isRunning() && n->onKeyPressed(key, repeat)) used = true;
    targets.clear();
    if (keyScratch_.capacity() < targets.capacity()) keyScratch_.swap(targets);
    return used;
}

void Stage::onTouch(TouchPhase phase, Vec2 framePixel) {
    if (view_) dispatchTouch(phase, view_->frameToDesign(framePixel));
}

void Stage::onKeyPressed(KeyCode key, KeyRepeat repeat) {
    pointerInUse_ = false;
    if (keyHook_ && keyHook_(key, repeat == KeyRepeat::First ? KeyPhase::Pressed : KeyPhase::Repeated))
        return;
    dispatchKeyPressed(key, repeat);
}

void Stage::onKeyReleased(KeyCode key) {
    pointerInUse_ = false;
    if (keyHook_ && keyHook_(key, KeyPhase::Released)) return;
    dispatchKeyReleased(key);
}
void Stage::onPointerMotion(Vec2 framePixel) {
    if (pointerRest_.moved(framePixel)) pointerInUse_ = true;
}

void Stage::onPointerUsed() { pointerInUse_ = true; }

void Stage::onQuitRequested() { end(); }
void Stage::onOutputResized(Size outputPixels) {
    if (app_) app_->outputResized(outputPixels);
}
void Stage::onBackground() {
    if (app_) app_->enterBackground();
}
void Stage::onForeground() {
    RedrawMark::raiseWhole(); // what the window showed may be gone
    if (app_) app_->enterForeground();
}

} // namespace engine
