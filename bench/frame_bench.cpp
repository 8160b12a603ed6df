// One frame of steady play (clock running, nothing touched), headless: time and heap allocations,
// for the whole frame and for the screen's own per-frame step; and a frame of play that is drawn,
// with the area its draws cover. Its own main closes the game before the process's statics go.
#include "app/AppShell.h"
#include "screen/MainGameScreen.h"

#include <TestDriver.h>

#include <benchmark/benchmark.h>

#include <atomic>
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

// The real app and its driver, built once per process (the game's singletons live for the process)
// and closed by main() while the logger and the other statics still exist.
std::unique_ptr<AppShell> app;
std::unique_ptr<driver::Driver> d;
bool ready = false;

// Past the splash, Classic picked and the level's clock running.
driver::Driver* playingGame() {
    if (d) return ready ? d.get() : nullptr;
    driver::DriverOptions o;
    o.audio = engine::AudioKind::Silent;
    app = std::make_unique<AppShell>();
    d = std::make_unique<driver::Driver>(*app, o);
    if (!d->started()) return nullptr;
    d->step(60 * 5);
    MainGameScreen* s = MainGameScreen::s_Instance;
    if (!s || !s->firstTimePopup || !d->tapNode("Classic", s->firstTimePopup)) return nullptr;
    d->step(2);
    s = MainGameScreen::s_Instance;
    if (!s || !d->tapNode("ReadyLayer/Resume", s->rootNode)) return nullptr;
    d->step(30);
    ready = MainGameScreen::s_Instance && MainGameScreen::s_Instance->isUpdateScheduled();
    return ready ? d.get() : nullptr;
}

template <class Fn> void measure(benchmark::State& state, Fn&& oneFrame) {
    if (!playingGame()) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    for (auto _ : state)
        oneFrame();
    const long start = allocations.load();
    for (int i = 0; i < 120; ++i)
        oneFrame();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - start) / 120.0;
}

void BM_SteadyPlayFrame(benchmark::State& state) {
    measure(state, [] { engine::Stage::get().frame(); });
}

// A frame of play that is drawn (as when a tile is taken): time, and the area its draws cover in
// window areas.
void BM_DrawnPlayFrame(benchmark::State& state) {
    measure(state, [] {
        engine::RedrawMark::raise();
        engine::Stage::get().frame();
    });
    state.counters["drawn_area"] = engine::Stage::get().lastDrawnArea();
}

void BM_ScreenStep(benchmark::State& state) {
    measure(state, [] {
        MainGameScreen* s = MainGameScreen::s_Instance;
        s->timeLeft = s->timeTotal; // keep the level running however long the benchmark takes
        s->update(1.0f / 60);
    });
}

} // namespace

BENCHMARK(BM_SteadyPlayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawnPlayFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenStep)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    d.reset(); // shuts the stage down
    app.reset();
    return 0;
}
