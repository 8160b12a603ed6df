// The window on a real X server (Xvfb, skipped where it is not installed): full screen takes the
// display's own band, the default window fits a small display while --size is obeyed, and keys
// typed into the window play the game.
#include "app/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";

// An X server of the given screen size on a display number it picks itself.
class XServer {
public:
    explicit XServer(const std::string& screen)
        : server_(kXvfb, {"-displayfd", "1", "-screen", "0", screen + "x24", "-nolisten", "tcp"}) {
        if (std::optional<std::string> number = server_.readLine()) display_ = ":" + *number;
    }
    // A polite end, so the server removes its lock file.
    ~XServer() {
        server_.signal(SIGTERM);
        server_.finish();
    }
    const std::string& display() const { return display_; }

private:
    apptest::ChildProcess server_;
    std::string display_;
};

std::map<std::string, std::string> windowEnv(const std::string& display) {
    return {
        {"DISPLAY", display}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"WAYLAND_DISPLAY", ""}};
}

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vorrel-x-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// The program's debug log of a short run in a window on `display`.
std::string runLog(const std::string& display, std::vector<std::string> args) {
    TempFolder data;
    for (const char* a : {"--frames", "5", "--verbose", "--no-ads"})
        args.emplace_back(a);
    args.insert(args.end(), {"--data-dir", data.path});
    apptest::ChildProcess game(VORREL_TEST_BINARY, args, windowEnv(display));
    EXPECT_EQ(game.finish(), 0) << game.err();
    return game.err();
}

class XServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kXvfb)) GTEST_SKIP() << "Xvfb is not installed";
    }
};

TEST_F(XServerTest, FullScreenTakesTheBandOfTheDisplay) {
    XServer x("1280x800");
    ASSERT_FALSE(x.display().empty());
    const std::string log = runLog(x.display(), {"--fullscreen"});
    EXPECT_NE(log.find("Size Device: w: 1280.000000, h: 800.000000"), std::string::npos) << log;
    EXPECT_NE(log.find("layout: CSD15x9, design 1280 x 768"), std::string::npos) << log;
}

TEST_F(XServerTest, TheDefaultWindowFitsTheDisplayAndSizeIsObeyed) {
    XServer x("1024x600");
    ASSERT_FALSE(x.display().empty());
    // The largest of the 1365 x 768 shape inside 1024 x 600.
    const std::string fitted = runLog(x.display(), {});
    EXPECT_NE(fitted.find("Size Device: w: 1024.000000, h: 576.000000"), std::string::npos) << fitted;
    EXPECT_NE(fitted.find("layout: CSD16x9"), std::string::npos) << fitted;
    const std::string given = runLog(x.display(), {"--size", "1280x1024"});
    EXPECT_NE(given.find("Size Device: w: 1280.000000, h: 1024.000000"), std::string::npos) << given;
    EXPECT_NE(given.find("layout: CSD4x3"), std::string::npos) << given;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game's window on `x`, once it is there. xdotool's search gives up, empty-handed, when a window
// it is looking at goes away meanwhile: it is asked again, for at most 30 s.
std::string findGameWindow(const XServer& x) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        apptest::ChildProcess find(kXdotool, {"search", "--sync", "--name", "Vorrel"},
                                   windowEnv(x.display()));
        const std::optional<std::string> window = find.readLine();
        find.signal(SIGTERM);
        find.finish();
        if (window && !window->empty()) return *window;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
}

// Enter on the first screen starts Classic, Enter again starts the level: keyboard play through
// the real window's key events.
TEST_F(XServerTest, EnterTypedIntoTheWindowStartsClassicAndTheLevel) {
    if (!fs::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
    XServer x("1365x768");
    ASSERT_FALSE(x.display().empty());
    TempFolder data;
    const std::string events = data.path + "/events.jsonl";
    apptest::ChildProcess game(
        VORREL_TEST_BINARY,
        {"--no-ads", "--frames", "7200", "--data-dir", data.path, "--analytics-log", events},
        windowEnv(x.display()));
    const std::optional<std::string> window = findGameWindow(x);
    ASSERT_FALSE(window->empty());
    // The splash comes first: Enter is typed until each step shows in the analytics.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (const char* wanted : {"\"Touch_Classic_First\"", "\"Touch_Ready\""}) {
        while (readAll(events).find(wanted) == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "never saw " << wanted;
            apptest::ChildProcess key(kXdotool, {"key", "--window", *window, "Return"},
                                      windowEnv(x.display()));
            key.finish();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    }
    const std::string log = readAll(events);
    EXPECT_LT(log.find("\"Touch_Classic_First\""), log.find("\"Touch_Ready\""));
    EXPECT_EQ(log.find("\"Touch_Back\""), std::string::npos) << "Enter is no back press";
    game.signal(SIGTERM);
    EXPECT_EQ(game.finish(), 0) << game.err();
}

// The focus frame's shows and hides in the order the debug log has them (each new screen's frame
// says so once it is placed: a repeat is no change).
std::vector<std::string> frameChanges(const std::string& log) {
    std::vector<std::string> changes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("focus: frame ", 0) == 0 && (changes.empty() || changes.back() != line.substr(13)))
            changes.push_back(line.substr(13));
    return changes;
}

// The window opens under a resting pointer and goes full screen and back: none of the motions X
// reports for that hides the keyboard's frame; a real move of the mouse does.
TEST_F(XServerTest, TheFocusFrameHidesOnlyWhenThePointerReallyMoves) {
    if (!fs::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
    XServer x("1365x768");
    ASSERT_FALSE(x.display().empty());
    auto xdotool = [&](std::vector<std::string> args) {
        apptest::ChildProcess tool(kXdotool, std::move(args), windowEnv(x.display()));
        return tool.finish();
    };
    ASSERT_EQ(xdotool({"mousemove", "682", "384"}), 0); // where the centred window will open
    TempFolder data;
    const std::string events = data.path + "/events.jsonl";
    apptest::ChildProcess game(
        VORREL_TEST_BINARY,
        {"--no-ads", "--verbose", "--frames", "7200", "--data-dir", data.path, "--analytics-log", events},
        windowEnv(x.display()));
    const std::optional<std::string> window = findGameWindow(x);
    ASSERT_FALSE(window->empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (const char* wanted : {"\"Touch_Classic_First\"", "\"Touch_Ready\""}) {
        while (readAll(events).find(wanted) == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "never saw " << wanted;
            xdotool({"key", "--window", *window, "Return"});
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    }
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(700)); };
    for (int i = 0; i < 2; ++i) { // full screen, then the window again
        xdotool({"key", "--window", *window, "F11"});
        pause();
    }
    xdotool({"mousemove", "682", "384"});
    pause();
    // Had anything above hidden the frame, this key would show it again.
    xdotool({"key", "--window", *window, "Up"});
    pause();
    xdotool({"mousemove_relative", "--", "30", "20"});
    pause();
    game.signal(SIGTERM);
    EXPECT_EQ(game.finish(), 0);
    const std::string log = game.err();
    EXPECT_EQ(frameChanges(log), (std::vector<std::string>{"shown", "hidden"})) << log;
}

// A window of the game on an X server, and what xdotool sees of it.
class GameWindow {
public:
    GameWindow(const XServer& x, const std::string& dataDir, std::vector<std::string> args)
        : x_(x), game_(VORREL_TEST_BINARY, withData(std::move(args), dataDir), windowEnv(x.display())) {
        id_ = findGameWindow(x);
        settle();
    }
    bool found() const { return !id_.empty(); }
    void key(const std::string& name) {
        tool({"key", "--window", id_, name});
        settle();
    }
    // "WxH" of the window as X has it.
    std::string geometry() {
        apptest::ChildProcess get(kXdotool, {"getwindowgeometry", id_}, windowEnv(x_.display()));
        get.finish();
        const std::string out = get.out();
        const size_t at = out.find("Geometry: ");
        return at == std::string::npos ? out : out.substr(at + 10, out.find('\n', at) - at - 10);
    }
    void resize(int w, int h) {
        tool({"windowsize", id_, std::to_string(w), std::to_string(h)});
        settle();
    }
    int quit() {
        game_.signal(SIGTERM);
        return game_.finish();
    }
    std::string log() const { return game_.err(); }

private:
    static std::vector<std::string> withData(std::vector<std::string> args, const std::string& dataDir) {
        args.insert(args.end(), {"--no-ads", "--verbose", "--frames", "36000", "--data-dir", dataDir});
        return args;
    }
    void tool(std::vector<std::string> args) {
        apptest::ChildProcess t(kXdotool, std::move(args), windowEnv(x_.display()));
        t.finish();
    }
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(800)); }

    const XServer& x_;
    apptest::ChildProcess game_;
    std::string id_;
};

// Leaving full screen after --fullscreen gives the window the game would have opened (the largest
// of 1365 x 768's shape on a 1024 x 600 display), or the one --size asked for; never one of the
// display's size.
TEST_F(XServerTest, LeavingFullScreenGivesAWindowThatFits) {
    if (!fs::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
    XServer x("1024x600");
    ASSERT_FALSE(x.display().empty());
    struct Case {
        std::vector<std::string> args;
        const char* window;
    };
    for (const Case& c :
         {Case{{"--fullscreen"}, "1024x576"}, Case{{"--fullscreen", "--size", "800x500"}, "800x500"}}) {
        SCOPED_TRACE(c.window);
        TempFolder data;
        GameWindow game(x, data.path, c.args);
        ASSERT_TRUE(game.found());
        // (With no window manager on this X server, full screen itself leaves the X window's
        // size alone: only the window after it is looked at.)
        game.key("F11");
        EXPECT_EQ(game.geometry(), c.window);
        game.key("F11");
        game.key("F11");
        EXPECT_EQ(game.geometry(), c.window) << "and again";
        EXPECT_EQ(game.quit(), 0) << game.log();
    }
}

// The window's size is kept in the data folder: the next start opens it again, and on a smaller
// display fits it (its shape kept); --size wins over it.
TEST_F(XServerTest, TheWindowSizeIsRememberedAndFittedToASmallerDisplay) {
    if (!fs::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
    TempFolder data;
    {
        XServer x("1365x768");
        ASSERT_FALSE(x.display().empty());
        GameWindow first(x, data.path, {});
        ASSERT_TRUE(first.found());
        first.resize(900, 600);
        ASSERT_EQ(first.geometry(), "900x600");
        EXPECT_EQ(first.quit(), 0) << first.log();
        EXPECT_NE(readAll(data.path + "/window.json").find("\"900x600\""), std::string::npos)
            << readAll(data.path + "/window.json");
        GameWindow second(x, data.path, {});
        EXPECT_EQ(second.geometry(), "900x600");
        EXPECT_EQ(second.quit(), 0) << second.log();
        TempFolder other;
        GameWindow given(x, other.path, {"--size", "640x480"});
        EXPECT_EQ(given.geometry(), "640x480");
        EXPECT_EQ(given.quit(), 0) << given.log();
    }
    XServer smaller("800x600");
    ASSERT_FALSE(smaller.display().empty());
    GameWindow third(smaller, data.path, {});
    EXPECT_EQ(third.geometry(), "800x533") << "900 x 600's shape inside 800 x 600";
    EXPECT_EQ(third.quit(), 0) << third.log();
}

} // namespace

// Library noise stays out of sight; each fault is one line of ours.
TEST_F(XServerTest, NoSoundCardIsOneLineOfOursAndTheGamePlaysSilent) {
    XServer x("1280x800");
    ASSERT_FALSE(x.display().empty());
    TempFolder data;
    auto env = windowEnv(x.display());
    // A device ALSA cannot open, on any machine: it prints its own lines for each name it tries.
    env["SDL_AUDIODRIVER"] = "alsa";
    env["AUDIODEV"] = "vorrel-no-such-device";
    apptest::ChildProcess game(VORREL_TEST_BINARY, {"--frames", "5", "--no-ads", "--data-dir", data.path},
                               env);
    EXPECT_EQ(game.finish(), 0) << game.err();
    EXPECT_EQ(game.err().find("ALSA lib"), std::string::npos) << game.err();
    EXPECT_EQ(game.err().rfind("vorrel: no sound device (", 0), 0u) << game.err();
    EXPECT_NE(game.err().find("); the game plays silent\n"), std::string::npos) << game.err();
    EXPECT_EQ(std::count(game.err().begin(), game.err().end(), '\n'), 1) << game.err();
}
