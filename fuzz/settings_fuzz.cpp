// Fuzz target: reading any settings file never crashes, and its bytes are never lost: after the
// store has read it, the folder still holds a file with exactly those bytes.
#include "FuzzSupport.h"

#include <engine/Settings.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path folder() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "vorrel-fuzz-settings-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) fuzz::broken("no temporary folder");
        return fs::path(pattern);
    }();
    return dir;
}

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path file = folder() / "settings.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    {
        engine::Settings settings(file.string());
        (void)settings.getBool("Sound", true);
        (void)settings.getString("Level", "0");
    }
    bool kept = false;
    for (const fs::directory_entry& e : fs::directory_iterator(folder()))
        if (e.is_regular_file() && contents(e.path()) == bytes) kept = true;
    if (!kept) fuzz::broken("the settings file's bytes are gone after reading it");
    for (const fs::directory_entry& e : fs::directory_iterator(folder()))
        fs::remove_all(e.path());
    return 0;
}
