// The browser's data folder tidied before the game reads it: a settings "file" that is a folder is
// moved aside, and only the newest damaged copies stay.
#include "DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// Checks setAsideNonFile and pruneDamagedCopies against real folders on disk. A test builds a
// fresh temporary folder, writes files of chosen ages into it, calls the function and compares the
// names left behind. The destructor removes the folder with its contents, so the tests share no
// files. The constructor has to make the folder first, since settings(), file() and names() all
// build on root.
struct Folder {
    fs::path root;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "vorrel-data-XXXXXX").string();
        if (::mkdtemp(pattern.data())) root = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string settings() const { return (root / "settings.json").string(); }
    void file(const std::string& name, const std::string& text, int ageSeconds = 0) const {
        // The temporary stream closes at the end of this statement, so the text is written before
        // the next line sets the time; a later write would bring the time back to now. A larger
        // ageSeconds means an older file.
        std::ofstream(root / name) << text;
        fs::last_write_time(root / name, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(root))
            out.insert(e.path().filename().string());
        return out;
    }
};

TEST(DataFolder, AFolderWhereTheSettingsBelongIsMovedAsideWithItsContents) {
    Folder f;
    fs::create_directory(f.settings());
    f.file("settings.json/inside", "kept");
    std::string error;
    const std::string moved = setAsideNonFile(f.settings(), "20261224-190000Z", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(moved, f.settings() + ".damaged-20261224-190000Z");
    EXPECT_FALSE(fs::exists(f.settings()));
    EXPECT_TRUE(fs::exists(moved + "/inside"));
    // A second one in the same second takes the next name; a real file stays where it is.
    fs::create_directory(f.settings());
    // The first move took the plain name, so the search goes on to n = 2 and appends -2.
    EXPECT_EQ(setAsideNonFile(f.settings(), "20261224-190000Z", error), moved + "-2");
    f.file("settings.json", "{}");
    EXPECT_EQ(setAsideNonFile(f.settings(), "20261224-190000Z", error), "");
    EXPECT_TRUE(fs::is_regular_file(f.settings()));
    fs::remove(f.settings());
    EXPECT_EQ(setAsideNonFile(f.settings(), "20261224-190000Z", error), "") << "nothing there";
}

TEST(DataFolder, OnlyTheNewestDamagedCopiesStay) {
    Folder f;
    f.file("settings.json", "{}", 100);
    f.file("settings.json.damaged-20260101-000000Z", "a", 50);
    f.file("settings.json.damaged-20260102-000000Z", "b", 40);
    f.file("settings.json.damaged-20260103-000000Z", "c", 30);
    f.file("settings.json.damaged-20260103-000000Z-2", "d", 30); // same second, made after c
    f.file("settings.json.damaged-20260104-000000Z", "e", 10);
    f.file("other.json.damaged-20260101-000000Z", "not ours", 90);
    // Newest first, the five copies are e, d, c, b, a, so keeping three removes b and a. The
    // settings file is older than all of them but lacks the .damaged- part, and the other.json
    // copy starts with another file name, so neither is counted.
    const std::vector<std::string> removed = pruneDamagedCopies(f.settings(), 3);
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(f.names(), (std::set<std::string>{"settings.json", "settings.json.damaged-20260104-000000Z",
                                                "settings.json.damaged-20260103-000000Z-2",
                                                "settings.json.damaged-20260103-000000Z",
                                                "other.json.damaged-20260101-000000Z"}));
    EXPECT_TRUE(pruneDamagedCopies(f.settings(), 3).empty()) << "within the bound already";
    pruneDamagedCopies(f.settings(), 0);
    EXPECT_EQ(f.names(), (std::set<std::string>{"settings.json", "other.json.damaged-20260101-000000Z"}));
}

} // namespace
