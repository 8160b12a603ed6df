// The remembered window: what is stored comes back, odd values are not used, a damaged file is
// set aside, and the command line wins over the memory.
#include "WindowMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A temporary directory for one window file, removed with the object. Each case makes its own, so
// a file stored or set aside by one case is never read by another.
struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "vorrel-window-XXXXXX").string();
        // mkdtemp fills in the X's inside the string's own buffer, so the pattern holds the real
        // name only after the call; on failure the path stays empty.
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // The unnamed stream closes at the end of the statement, so the text is on disk before a
    // WindowMemory reads it.
    void write(const std::string& text) const { std::ofstream(windowFileIn(path)) << text; }
    std::string path;
};

TEST(WindowMemory, WhatIsStoredComesBackInTheNextRun) {
    Folder folder;
    EXPECT_FALSE(WindowMemory(windowFileIn(folder.path)).recalled()) << "nothing stored yet";
    engine::WindowPlace place;
    place.size = {900, 600};
    place.position = engine::Vec2(-1200, 40); // a display left of the first one
    place.fullscreen = true;
    // Storing and recalling go through separate objects, so the values can only have travelled
    // through the file.
    WindowMemory(windowFileIn(folder.path)).remember(place);
    const std::optional<engine::WindowPlace> back = WindowMemory(windowFileIn(folder.path)).recalled();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size, engine::Size(900, 600));
    ASSERT_TRUE(back->position);
    EXPECT_EQ(back->position->x, -1200);
    EXPECT_EQ(back->position->y, 40);
    EXPECT_TRUE(back->fullscreen);
}

TEST(WindowMemory, OddOrDamagedFilesOpenTheDefaultWindow) {
    const struct {
        const char* text;
        bool usable;
    } cases[] = {
        {R"({"size": "800x500"})", true},
        {R"({"size": "800x500", "position": "10;20"})", true}, // the size alone
        {R"({"size": "0x500"})", false},
        {R"({"size": "800x500x2"})", false},
        {R"({"size": "99999x500"})", false},
        {R"({"size": 800})", false},
        {R"({"size": "800x5)", false}, // cut short: damaged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Folder folder;
        folder.write(c.text);
        const std::optional<engine::WindowPlace> place = WindowMemory(windowFileIn(folder.path)).recalled();
        EXPECT_EQ(bool(place), c.usable);
        if (place) {
            // One expectation serves both usable rows because both say 800x500; a new usable row
            // needs that size too, and no valid position or full screen.
            EXPECT_EQ(place->size, engine::Size(800, 500));
            EXPECT_FALSE(place->position);
            EXPECT_FALSE(place->fullscreen);
        }
    }
    // The damaged one was kept aside before anything replaced it.
    Folder folder;
    folder.write(R"({"size": "800x5)");
    WindowMemory memory(windowFileIn(folder.path));
    memory.remember({{640, 480}, std::nullopt, false});
    int copies = 0;
    // The prefix match adds 1 for each set-aside copy and leaves the rest of its name open.
    for (const auto& entry : fs::directory_iterator(folder.path))
        copies += entry.path().filename().string().rfind("window.json.damaged-", 0) == 0;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(WindowMemory(windowFileIn(folder.path)).recalled()->size, engine::Size(640, 480));
}

TEST(WindowMemory, TheCommandLineWinsOverTheMemory) {
    const engine::WindowPlace remembered{{900, 600}, engine::Vec2(30, 40), true};
    engine::BackendOptions plain;
    applyRememberedWindow(plain, remembered, false, false);
    EXPECT_EQ(plain.frameSize, engine::Size(900, 600));
    EXPECT_TRUE(plain.fitToDisplay) << "fitted again to the display of today";
    EXPECT_TRUE(plain.fullscreen);
    ASSERT_TRUE(plain.windowPosition);
    EXPECT_EQ(plain.windowPosition->x, 30);
    // The flags say whether the command line gave a size or full screen. Either one alone must
    // keep 640x480 over the remembered 900x600 and leave the position unset.
    for (const auto& [size, fullscreen] : {std::pair{true, false}, std::pair{false, true}}) {
        engine::BackendOptions given;
        given.frameSize = {640, 480};
        applyRememberedWindow(given, remembered, size, fullscreen);
        EXPECT_EQ(given.frameSize, engine::Size(640, 480));
        EXPECT_FALSE(given.windowPosition);
    }
}

} // namespace
