// What storing one value costs: a record is written the moment it is made, in the frame that makes it.
#include <engine/Settings.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// One best score changing, in a file holding what the game stores (three encoded values, the sound).
void BM_StoreOneValue(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "vorrel-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        engine::Settings settings(folder + "/settings.json");
        settings.setString(std::string(40, '0'), std::string(8, '1'));
        settings.setString(std::string(80, '1'), std::string(8, '1'));
        settings.setBool("Sound", true);
        int score = 0;
        for (auto _ : state)
            settings.setString(std::string(128, '0'), std::to_string(score += 20));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StoreOneValue)->Unit(benchmark::kMillisecond);

} // namespace
