// What storing one value costs: the write itself (two fsyncs), and what the frame that makes a record
// pays now that the write is on the store's writer thread.
#include <engine/Settings.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// One best score changing, in a file holding what the game stores (three encoded values, the sound):
// `background` 0 waits for the write, as the frame did before; 1 is the game's own path, the frame
// hands the text to the writer thread (which merges what comes while it writes) and goes on.
void BM_StoreOneValue(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    std::string folder = (fs::temp_directory_path() / "vorrel-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        engine::StoreOptions options;
        options.background = background;
        engine::Settings settings(folder + "/settings.json", options);
        settings.setString(std::string(40, '0'), std::string(8, '1'));
        settings.setString(std::string(80, '1'), std::string(8, '1'));
        settings.setBool("Sound", true);
        int score = 0;
        for (auto _ : state)
            settings.setString(std::string(128, '0'), std::to_string(score += 20));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StoreOneValue)
    ->ArgName("background")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
