// One frame of steady play (clock running, nothing touched), headless: time, heap allocations and
// pictures scaled anew, for the whole frame and for the screen's own per-frame step; and a frame of
// play that is drawn, with the area its draws cover, and the same frame drawn whole. Its own main
// closes the game before the process's statics go.
#include "../tests/support/GameReset.h"
#include "app/AppShell.h"
#include "app/RandomSeed.h"
#include "screen/MainGameScreen.h"
#include "screen/ScreenStaging.h"
#include "screen/Tuvo.h"

#include <TestDriver.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

// Counting replacements of the global allocation functions. Optimised builds see malloc and free
// through them and would warn about a mismatch that is not one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// The real app and its driver, built once per frame size (the game's singletons live for the
// process and are put back between sizes) and closed by main() while the logger and the other
// statics still exist.
std::unique_ptr<AppShell> app;
std::unique_ptr<driver::Driver> d;
bool ready = false;
engine::Size runningSize;

void closeGame() {
    d.reset(); // shuts the stage down
    app.reset();
    resetGameSingletons();
    ready = false;
}

// A 16:9 frame `width` pixels wide.
engine::Size frameOf(int width) { return {float(width), std::round(float(width) * 9 / 16)}; }

engine::BackendKind runningKind = engine::BackendKind::Headless;

// A game in a headless frame (or a window) of `size`, started with a fixed seed; `steps` frames run.
bool startGame(engine::Size size, int steps, engine::BackendKind kind = engine::BackendKind::Headless) {
    closeGame();
    driver::DriverOptions o;
    o.audio = engine::AudioKind::Silent;
    o.frameSize = size;
    o.backend = kind;
    runningKind = kind;
    runningSize = size;
    setFixedRandomSeed(1); // the same board in every run, so runs compare
    app = std::make_unique<AppShell>();
    d = std::make_unique<driver::Driver>(*app, o);
    if (!d->started()) return false;
    d->step(steps);
    return true;
}

// Past the splash, Classic picked and the level's clock running, in a frame of `size`.
driver::Driver* playingGame(engine::Size size = {1365, 768},
                            engine::BackendKind kind = engine::BackendKind::Headless) {
    if (d && size == runningSize && kind == runningKind) return ready ? d.get() : nullptr;
    if (!startGame(size, 60 * 5, kind)) return nullptr;
    MainGameScreen* s = MainGameScreen::s_Instance;
    if (!s || !s->getFirstTimePopup() || !d->tapNode("Classic", s->getFirstTimePopup())) return nullptr;
    d->step(2);
    s = MainGameScreen::s_Instance;
    if (!s || !d->tapNode("ReadyLayer/Resume", s->getRootNode())) return nullptr;
    d->step(30);
    ready = MainGameScreen::s_Instance && MainGameScreen::s_Instance->isUpdateScheduled();
    return ready ? d.get() : nullptr;
}

// Long runs would use up the level's time, and a lost level is no longer play: the clock is wound
// back now and then (the bar jumps once, then shrinks on as before).
void keepTheLevelRunning() {
    MainGameScreen* s = MainGameScreen::s_Instance;
    if (s->timeLeft() < 5) ScreenStaging::session(*s).setTimeLeft(s->timeTotal());
}

template <class Fn> void measure(benchmark::State& state, Fn&& oneFrame, engine::Size size = {1365, 768}) {
    if (!playingGame(size)) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    for (auto _ : state) {
        keepTheLevelRunning();
        oneFrame();
    }
    const engine::Renderer& r = engine::Stage::get().backend().renderer();
    const long start = allocations.load();
    const unsigned copiesBefore = r.callMix().scaledCopies;
    for (int i = 0; i < 120; ++i) {
        keepTheLevelRunning();
        oneFrame();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - start) / 120.0;
    // Pictures scaled anew to their drawn size: none once play has been drawn (a shrinking clock
    // bar is cut from one copy).
    state.counters["scaled_copies"] = double(r.callMix().scaledCopies - copiesBefore);
}

void BM_SteadyPlayFrame(benchmark::State& state) {
    measure(state, [] { engine::Stage::get().frame(); });
}

// The mean area the drawn frames among the last `frames` covered, in frame areas.
double meanDrawnArea(uint64_t drawnBefore, double areaBefore) {
    const engine::Stage& s = engine::Stage::get();
    const uint64_t drawn = s.drawnFrameCount() - drawnBefore;
    return drawn ? (s.drawnAreaSum() - areaBefore) / double(drawn) : 0;
}

// A frame of play in which the player picks a tile or drops it (the clock runs as well): time, and
// the area its draws cover in frame areas. Only what changed is drawn. Argument: the frame's width.
void BM_DrawnPlayFrame(benchmark::State& state) {
    const engine::Stage& s = engine::Stage::get();
    uint64_t drawnBefore = 0;
    double areaBefore = 0;
    measure(
        state,
        [&] {
            if (drawnBefore == 0) {
                drawnBefore = s.drawnFrameCount();
                areaBefore = s.drawnAreaSum();
            }
            Tuvo& tile = *MainGameScreen::s_Instance->getListTuvo()[20];
            if (tile.isChosen())
                tile.stopChooseEffect();
            else
                tile.runChooseEffect();
            engine::Stage::get().frame();
        },
        frameOf(int(state.range(0))));
    state.counters["drawn_area"] = meanDrawnArea(drawnBefore, areaBefore);
}

// The same frame drawn whole, as after the window was resized.
void BM_WholePlayFrame(benchmark::State& state) {
    measure(
        state,
        [] {
            engine::RedrawMark::raiseWhole();
            engine::Stage::get().frame();
        },
        frameOf(int(state.range(0))));
    state.counters["drawn_area"] = engine::Stage::get().lastDrawnArea();
}

// A window uncovered in play: its kept picture shown again, then the frame (nothing to draw). In a
// window on the display when there is one (DISPLAY), else on SDL's offscreen driver.
void BM_ExposedWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!playingGame(frameOf(int(state.range(0))), engine::BackendKind::Window)) {
        state.SkipWithError("the game did not reach play in a window");
        return;
    }
    engine::Stage& stage = engine::Stage::get();
    for (auto _ : state) {
        keepTheLevelRunning();
        if (!stage.backend().showKeptPicture()) {
            state.SkipWithError("the window keeps no picture");
            return;
        }
        stage.frame();
    }
    closeGame();
}

// The splash from the first frame to the first screen's mode choice, 4 s of game time at 60 frames
// a second: the process CPU time of all of it (its pictures loaded, its rays turning, the fade).
void BM_WholeSplash(benchmark::State& state) {
    for (auto _ : state) {
        if (!startGame(frameOf(int(state.range(0))), 0)) {
            state.SkipWithError("the game did not start");
            return;
        }
        d->step(60 * 4 + 30);
        MainGameScreen* s = MainGameScreen::s_Instance;
        if (!s || !s->getFirstTimePopup() || !s->getFirstTimePopup()->isVisible()) {
            state.SkipWithError("the splash did not end in the mode choice");
            return;
        }
    }
    closeGame();
}

void BM_ScreenStep(benchmark::State& state) {
    measure(state, [] {
        MainGameScreen* s = MainGameScreen::s_Instance;
        ScreenStaging::session(*s).setTimeLeft(
            s->timeTotal()); // keep the level running however long the benchmark takes
        s->update(1.0f / 60);
    });
}

} // namespace

BENCHMARK(BM_SteadyPlayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawnPlayFrame)->Arg(1365)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePlayFrame)->Arg(1365)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExposedWindow)->Arg(1365)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSplash)
    ->Arg(1365)
    ->Arg(3840)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeGame();
    return 0;
}
