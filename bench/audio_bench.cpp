// The game's music on SDL's dummy device, which plays in real time: what the device's thread costs
// while the music loops from memory (per cent of a core), and what the decoded music holds resident.
#include <engine/Audio.h>
#include <engine/Files.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The device thread's time on a CPU so far, in nanoseconds (0 when it is not found).
double audioThreadNs() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind("SDLAudio", 0) != 0) continue;
        double ns = 0;
        std::ifstream(task.path() / "schedstat") >> ns;
        return ns;
    }
    return 0;
}

double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

void BM_MusicLooping(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Files files;
    files.setRoot(VORREL_TEST_RESOURCES);
    files.addSearchPath("Sounds");
    std::unique_ptr<engine::Audio> audio = engine::makeMixerAudio(files);
    if (!audio) {
        state.SkipWithError("no mixer on the dummy device");
        return;
    }
    std::atomic<bool> heard{false};
    engine::listenToMixer([&](const int16_t* samples, size_t frames) {
        for (size_t i = 0; i < 2 * frames && !heard; ++i)
            heard = samples[i] != 0;
    });
    for (auto _ : state) {
        const double before = residentMiB();
        audio->playMusic("bgmusic.mp3", engine::Loop::Forever);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!heard && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!heard) {
            state.SkipWithError("the music was never heard");
            break;
        }
        const double start = audioThreadNs();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(4));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["audio_cpu"] = 100 * (audioThreadNs() - start) / 1e9 / seconds;
        state.counters["music_rss"] = residentMiB() - before;
        audio->stopMusic(engine::MusicData::Keep);
    }
    engine::listenToMixer(nullptr);
}
BENCHMARK(BM_MusicLooping)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
