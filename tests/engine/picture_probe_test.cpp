// Telling a whole, sound PNG from a damaged one without decoding it.
#include <engine/PictureProbe.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string and no error, which the size check at the start of the test turns into a clear failure.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TEST(PictureProbe, ASoundPngGivesItsSizeAndAnyDamageGivesItToTheDecoder) {
    // The shipped tray: 744 x 1224 pixels (picture-sizes.json), several chunks.
    const std::string png = readAll(fs::path(VORREL_TEST_RESOURCES) / "Commons/upright_tray.png");
    // This also keeps the fixed offsets used by the cases below inside the string.
    ASSERT_GT(png.size(), 1000u);
    // mkdtemp replaces the six X in place, so the path has to be a writable string, and it names
    // the new directory afterwards.
    std::string dir = (fs::temp_directory_path() / "vorrel-probe-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        bool sound;
    };
    // Each damaged case starts from a fresh copy of the sound bytes, so no damage carries over.
    // The end chunk is 12 bytes: length, type and checksum of 4 each, with no data.
    const Case cases[] = {
        {"the file as shipped", [&] { return png; }, true},
        {"cut in half", [&] { return png.substr(0, png.size() / 2); }, false},
        {"without its end chunk", [&] { return png.substr(0, png.size() - 12); }, false},
        {"a byte of its pixels changed",
         [&] {
             // One flipped bit leaves the length as it was, so comparing sizes could not find it.
             std::string b = png;
             b[b.size() / 2] = char(b[b.size() / 2] ^ 0x10);
             return b;
         },
         false},
        {"a size in its header changed",
         [&] {
             std::string b = png;
             // The width 744 is 0x02E8, so this makes it 0x02E9, a quite believable 745.
             b[19] = char(b[19] ^ 0x01); // the width's last byte, under the header's checksum
             return b;
         },
         false},
        {"no PNG at all", [] { return std::string(300, '\x7f'); }, false},
        {"empty", [] { return std::string(); }, false},
    };
    for (const Case& c : cases) {
        const fs::path file = fs::path(dir) / "picture.png";
        // The stream is a temporary, closed at the end of this statement, so all bytes are written
        // before the probe opens the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes();
        int w = 0, h = 0;
        EXPECT_EQ(engine::probePng(file.string(), w, h), c.sound) << c.what;
        if (c.sound) {
            EXPECT_EQ(w, 744) << c.what;
            EXPECT_EQ(h, 1224) << c.what;
        }
    }
    int w = 0, h = 0;
    EXPECT_FALSE(engine::probePng((fs::path(dir) / "missing.png").string(), w, h));
    fs::remove_all(dir);
}
