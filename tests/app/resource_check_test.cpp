// The start-up check on damaged copies of the shipped resources, the front ends' shared start over
// them, and the built-in player on a board that could not be dealt.
#include "AutoPlayer.h"
#include "app/AppShell.h"
#include "app/ChildProcess.h"
#include "app/GameStart.h"
#include "app/ResourceCheck.h"
#include "data/DataGlobal.h"

#include <TestDriver.h>
#include <ads/AdsPlugin.h>
#include <engine/Sprite.h>
#include <engine/Stage.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// A fresh copy of the shipped resources, removed afterwards.
struct ResourceCopy {
    fs::path root;
    ResourceCopy() {
        std::string pattern = (fs::temp_directory_path() / "vorrel-resources-XXXXXX").string();
        if (::mkdtemp(pattern.data())) root = pattern;
        fs::copy(VORREL_TEST_RESOURCES, root, fs::copy_options::recursive);
    }
    ~ResourceCopy() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string read(const std::string& file) const {
        std::ifstream in(root / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& file, const std::string& bytes) const {
        std::ofstream(root / file, std::ios::binary | std::ios::trunc) << bytes;
    }
};

using Damage = std::function<void(const ResourceCopy&, const std::string& file)>;

Damage replacing(std::string from, std::string to) {
    return [from, to](const ResourceCopy& copy, const std::string& file) {
        std::string text = copy.read(file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        copy.write(file, text.replace(at, from.size(), to));
    };
}
Damage cutInHalf() {
    return [](const ResourceCopy& copy, const std::string& file) {
        const std::string text = copy.read(file);
        copy.write(file, text.substr(0, text.size() / 2));
    };
}
Damage garbage() {
    return
        [](const ResourceCopy& copy, const std::string& file) { copy.write(file, std::string(300, '\x7f')); };
}
Damage removed() {
    return [](const ResourceCopy& copy, const std::string& file) { fs::remove(copy.root / file); };
}
// The file replaced by another shipped picture: a whole PNG, of another size.
Damage replacedBy(std::string other) {
    return [other](const ResourceCopy& copy, const std::string& file) {
        fs::create_directories((copy.root / file).parent_path());
        fs::copy_file(copy.root / other, copy.root / file, fs::copy_options::overwrite_existing);
    };
}

// Starts the app shell with the check on, over `root`, and returns what the check found.
ResourceReport launchOver(const fs::path& root, bool* started = nullptr,
                          std::vector<std::string> arrivingLater = {}) {
    // Caches are by name: what an earlier copy left must not answer for this one.
    engine::Stage::get().spriteFrames().clear();
    engine::Stage::get().textures().clear();
    AppShell app;
    app.setCheckResources(true);
    driver::DriverOptions options;
    options.resourceRoot = root.string();
    options.arrivingLater = std::move(arrivingLater);
    driver::Driver drive(app, options);
    if (started) *started = drive.started();
    return app.resourceReport();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

TEST(ResourceCheck, ShippedFilesPassWithoutWarnings) {
    bool started = false;
    const ResourceReport report = launchOver(VORREL_TEST_RESOURCES, &started);
    EXPECT_TRUE(started);
    EXPECT_TRUE(report.ok()) << joined(report.errors);
    EXPECT_TRUE(report.warnings.empty()) << joined(report.warnings);
}

TEST(ResourceCheck, EachDamagedFileStopsTheLaunchWithItsNameAndFault) {
    struct Case {
        std::string file;
        Damage damage;
        std::string expected; // one of the errors starts with this ("*": any node path between)
    };
    const std::vector<Case> cases = {
        // The largest kind any level deals, and the frames every tile is built of.
        {"Plists/tuvo.plist", replacing("saganhimtuvo38.png<", "saganhimtuvo99.png<"),
         "Plists/tuvo.plist: frame \"Tuvos/saganhimtuvo38.png\" is missing"},
        {"Plists/tuvo.plist", replacing("saganhimtuvo1.png<", "saganhimtuvo0.png<"),
         "Plists/tuvo.plist: frame \"Tuvos/saganhimtuvo1.png\" is missing"},
        {"Plists/tuvo.plist", replacing("block_selected.png<", "block_chosen.png<"),
         "Plists/tuvo.plist: frame \"Tuvos/block_selected.png\" is missing"},
        {"Plists/tuvo.plist", cutInHalf(), "Plists/tuvo.plist: not well-formed XML"},
        {"Plists/tuvo.png", garbage(), "Plists/tuvo.png: not a PNG picture"},
        // A sheet's picture of another size: every tile drawn as the wrong part of it.
        {"Plists/tuvo.png", replacedBy("Commons/board.png"),
         "Plists/tuvo.png: the picture is 523x600 pixels where Plists/tuvo.plist declares 512x256"},
        {"Commons/number_big.png", replacedBy("Commons/bg0.png"),
         "Commons/number_big.png: the picture is 2048x768 pixels where Commons/number_big.fnt declares "
         "512x512"},
        {"Commons/panel_win.png", replacedBy("Commons/bg0.png"),
         "Commons/panel_win.png: the picture is 2048x768 pixels where picture-sizes.json declares "},
        // A 2x set holds each picture at twice its size: one at its 1x size is damage.
        {"@2x/Commons/icon_clock.png", replacedBy("Commons/icon_clock.png"),
         "@2x/Commons/icon_clock.png: the picture is "},
        {"picture-sizes.json", removed(), "picture-sizes.json: not found or cannot be read"},
        {"picture-sizes.json", replacing("\"Commons/bg0.png\": [2048, 768]", "\"Commons/bg0.png\": [2048]"),
         "picture-sizes.json: \"Commons/bg0.png\" needs a size [width, height] in whole pixels"},
        // A glyph the game draws, gone from its font: 7850 would show as 850.
        {"Commons/number_big.fnt", replacing("char id=55 ", "char id=1055 "),
         "Commons/number_big.fnt: glyph \"7\" is missing (the game draws numbers with it"},
        {"CSD/PopUpWinClassic.csb", replacing("\"fontSize\": 40", "\"fontSize\": 100000"),
         "PopUpWinClassic.csb: root/*: \"fontSize\" 100000 is out of range (1 to 500)"},
        {"CSD/PopUpWinClassic.csb", replacing("314.0,", "1e308,"),
         "PopUpWinClassic.csb: root/*: \"position\" 1e+308 is out of range"},
        {"CSD/PopUpWinClassic.csb", replacing("\"Commons/icon_trophy.png\"", "\"/tmp/icon_trophy.png\""),
         "PopUpWinClassic.csb: root/*: \"image\" must name a file inside the resources, not "
         "\"/tmp/icon_trophy.png\""},
        {"Commons/myFontBlack.ttf", garbage(), "Commons/myFontBlack.ttf: "},
        {"Commons/myFontBlack.ttf", removed(), "Commons/myFontBlack.ttf: font not found"},
        {"Commons/bg_sflash.png", removed(), "bg_sflash.png: "},
        {"Tuvo/conect.png", cutInHalf(), "conect.png: "},
        {"Commons/quit_1.png", garbage(), "Commons/quit_1.png: "},
        {"ads.json", cutInHalf(), "ads.json"},
        {"CSD/NewGamePopupFirstTime.csb", removed(), "NewGamePopupFirstTime.csb: layout not found"},
        {"CSD/NewGamePopupFirstTime.csb", replacing("\"Extend\"", "\"Extended\""),
         "NewGamePopupFirstTime.csb: node \"Extend\" is missing"},
        // The completion popups, which the game opens only at the end of a mode.
        {"CSD/PopUpWinClassic.csb", replacing("\"Extend\"", "\"Other\""),
         "PopUpWinClassic.csb: node \"Board/Extend\" is missing"},
        {"CSD/PopUpWinExtend.csb", cutInHalf(), "PopUpWinExtend.csb: not valid JSON"},
        {"CSD/PopUpWinExtend.csb", replacing("\"Replay\"", "\"Again\""),
         "PopUpWinExtend.csb: node \"Board/Replay\" is missing"},
        // Every band's main layout, not only the one this frame uses.
        {"CSD4x3/MainLayer.csb", replacing("\"Pos2\"", "\"PosB\""),
         "CSD4x3/MainLayer.csb: node \"Pos2\" is missing"},
        {"CSD3x2/MainLayer.csb", replacing("\"TuvosLayer\"", "\"Tiles\""),
         "CSD3x2/MainLayer.csb: node \"TuvosLayer\" is missing"},
        {"CSD15x9/MainLayer.csb", replacing("\"SoundOff\"", "\"Mute\""),
         "CSD15x9/MainLayer.csb: node \"SoundOff\" is missing"},
        {"CSD16x9/MainLayer.csb", replacing("\"kind\": \"progressbar\"", "\"kind\": \"node\""),
         "CSD16x9/MainLayer.csb: node \"Timer\" must be a progress bar"},
        {"CSD16x9/MainLayer.csb", replacing("\"Commons/btn_top.png\"", "\"Commons/btn_gone.png\""),
         "CSD16x9/MainLayer.csb: root/Top: "},
        {"Commons/number_white.png", garbage(), "Commons/number_white.png: not a PNG picture"},
        // A picture only a screen this frame does not show names, checked without decoding it.
        {"Commons/upright_bg1.png", cutInHalf(), "CSDUpright/MainLayer.csb: root/*upright_bg1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " -> " + c.expected);
        ResourceCopy copy;
        c.damage(copy, c.file);
        bool started = true;
        const ResourceReport report = launchOver(copy.root, &started);
        EXPECT_FALSE(started);
        // "*" in the expected line stands for the node's path.
        const size_t star = c.expected.find('*');
        const std::string head = c.expected.substr(0, star);
        const std::string tail = star == std::string::npos ? "" : c.expected.substr(star + 1);
        bool found = false;
        for (const std::string& e : report.errors)
            found = found || (e.rfind(head, 0) == 0 && e.find(tail, head.size()) != std::string::npos);
        EXPECT_TRUE(found) << joined(report.errors);
    }
}

// A wide frame shows none of the upright screen: its pictures are checked without being decoded,
// and the pictures the first screen draws are decoded once, by the check.
TEST(ResourceCheck, AWideFrameDecodesThePicturesOfItsOwnScreensOnly) {
    engine::Stage::get().textures().clear();
    AppShell app;
    app.setCheckResources(true);
    driver::DriverOptions options;
    options.resourceRoot = VORREL_TEST_RESOURCES;
    options.frameSize = {1365, 768};
    driver::Driver drive(app, options);
    ASSERT_TRUE(drive.started());
    ASSERT_TRUE(app.resourceReport().ok()) << joined(app.resourceReport().errors);
    const engine::TextureCache& textures = engine::Stage::get().textures();
    const std::string commons = std::string(VORREL_TEST_RESOURCES) + "/Commons/";
    for (const char* upright : {"upright_bg0.png", "upright_bg1.png", "upright_tray.png"})
        EXPECT_FALSE(textures.holds(commons + upright)) << upright;
    // The bitmap fonts' pages too: the fonts keep the page they were first read with, and the
    // first screen's score and reshuffles are drawn from them.
    for (const char* wide :
         {"bg0.png", "board_tray.png", "panel_first.png", "number_big.png", "number_white.png"})
        EXPECT_TRUE(textures.holds(commons + wide)) << wide;
}

TEST(ResourceCheck, ADamagedOrMissingSoundOnlyWarns) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Sounds/moveto.wav", "moveto.wav: cannot be decoded"},
        {"Sounds/bgmusic.mp3", "bgmusic.mp3: "},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file);
        ResourceCopy copy;
        garbage()(copy, file);
        bool started = false;
        const ResourceReport report = launchOver(copy.root, &started);
        EXPECT_TRUE(started);
        EXPECT_TRUE(report.ok()) << joined(report.errors);
        ASSERT_EQ(report.warnings.size(), 1u) << joined(report.warnings);
        EXPECT_EQ(report.warnings[0].rfind(expected, 0), 0u) << report.warnings[0];
    }
    ResourceCopy copy;
    removed()(copy, "Sounds/getpoint.wav");
    const ResourceReport report = launchOver(copy.root);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(joined(report.warnings), "getpoint.wav: sound not found; the game plays without it\n");
}

// The browser fetches its music after the first frame: until then it is missing, and says nothing.
TEST(ResourceCheck, ASoundThatArrivesLaterIsNotMissedUntilItComes) {
    ResourceCopy copy;
    removed()(copy, "Sounds/bgmusic.mp3");
    removed()(copy, "Sounds/getpoint.wav");
    const ResourceReport report = launchOver(copy.root, nullptr, {"bgmusic.mp3"});
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(joined(report.warnings), "getpoint.wav: sound not found; the game plays without it\n");

    engine::Files files;
    files.setArrivingLater({"bgmusic.mp3", "late.png"});
    EXPECT_TRUE(files.arrivesLater("bgmusic.mp3"));
    EXPECT_FALSE(files.arrivesLater("getpoint.wav"));
    files.arrived("bgmusic.mp3");
    EXPECT_FALSE(files.arrivesLater("bgmusic.mp3"));
    EXPECT_TRUE(files.arrivesLater("late.png"));
}

// The program as installed: its resources lie next to the binary.
void layOutAsInstalled(const ResourceCopy& install) {
    fs::rename(install.root / "Plists", install.root / "Plists.tmp");
    fs::create_directory(install.root / "resources");
    for (const fs::directory_entry& e : fs::directory_iterator(install.root))
        if (e.path().filename() != "resources")
            fs::rename(e.path(), install.root / "resources" / e.path().filename());
    fs::rename(install.root / "resources" / "Plists.tmp", install.root / "resources" / "Plists");
    fs::copy_file(VORREL_TEST_BINARY, install.root / "vorrel");
    fs::create_directory(install.root / "data");
}

std::vector<std::string> installedArgs(const ResourceCopy& install) {
    return {"--headless", "--frames", "5", "--data-dir", (install.root / "data").string()};
}

// A damaged picture and a damaged font: each said once, in our words, with the bytes of the
// file escaped; nothing of the picture decoder's own.
TEST(ResourceCheck, TheProgramSaysEachDamageOnceInItsOwnWords) {
    ResourceCopy install;
    layOutAsInstalled(install);
    const std::string png = install.read("resources/Commons/number_white.png");
    // The header whole, the picture data spoilt: the decoder gets far enough to complain.
    install.write("resources/Commons/number_white.png", png.substr(0, 40) + std::string(200, '\xee'));
    replacing("char id=55 ", "char id=5\xff\xfe"
                             "5 ")(install, "resources/Commons/number_big.fnt");
    apptest::ChildProcess run((install.root / "vorrel").string(), installedArgs(install),
                              apptest::headlessEnv());
    EXPECT_EQ(run.finish(), 1);
    const std::string& err = run.err();
    EXPECT_EQ(err.find("libpng"), std::string::npos) << err;
    size_t picture = 0;
    for (size_t at = err.find("number_white.png"); at != std::string::npos;
         at = err.find("number_white.png", at + 1))
        ++picture;
    EXPECT_EQ(picture, 1u) << err;
    EXPECT_NE(err.find("id=\"5\\xff\\xfe5\" is not a whole number"), std::string::npos) << err;
    EXPECT_EQ(err.find('\xff'), std::string::npos) << err;
}

TEST(ResourceCheck, TheProgramStopsWithStatusOneAndNamesTheFrame) {
    ResourceCopy install;
    layOutAsInstalled(install);
    const std::string program = (install.root / "vorrel").string();
    const std::vector<std::string> args = installedArgs(install);

    replacing("saganhimtuvo17.png<", "saganhimtuvo71.png<")(install, "resources/Plists/tuvo.plist");
    apptest::ChildProcess broken(program, args, apptest::headlessEnv());
    EXPECT_EQ(broken.finish(), 1);
    EXPECT_NE(broken.err().find("vorrel: Plists/tuvo.plist: frame \"Tuvos/saganhimtuvo17.png\" is missing\n"),
              std::string::npos)
        << broken.err();

    fs::copy_file(fs::path(VORREL_TEST_RESOURCES) / "Plists/tuvo.plist",
                  install.root / "resources/Plists/tuvo.plist", fs::copy_options::overwrite_existing);
    garbage()(install, "resources/Sounds/cantmove.wav");
    apptest::ChildProcess silent(program, args, apptest::headlessEnv());
    EXPECT_EQ(silent.finish(), 0) << silent.err();
    EXPECT_NE(silent.err().find("vorrel: cantmove.wav: cannot be decoded"), std::string::npos)
        << silent.err();
}

// The front ends' shared start: every warning and problem said through the front end's own words,
// a damaged file ends the start with the stage down, and a reason of the platform's own (too few
// file descriptors) is asked for only when the check found something, and then wins over damage.
TEST(ResourceCheck, TheSharedStartSaysTroubleAndTellsUnreadableFromDamaged) {
    struct Case {
        const char* name;
        std::function<void(const ResourceCopy&)> damage;
        std::string unreadableReason; // what the front end's question answers
        GameStart::Outcome outcome;
        bool asked;        // the front end's question was put
        size_t warnings;   // said as warnings
        const char* error; // the first line said as an error starts with it; null: none said
    };
    const Case cases[] = {
        {"shipped files", [](const ResourceCopy&) {}, "", GameStart::Outcome::Started, false, 0, nullptr},
        {"a damaged sound", [](const ResourceCopy& c) { garbage()(c, "Sounds/moveto.wav"); }, "",
         GameStart::Outcome::Started, true, 1, nullptr},
        {"a damaged sheet", [](const ResourceCopy& c) { garbage()(c, "Plists/tuvo.png"); }, "",
         GameStart::Outcome::Damaged, true, 0, "Plists/tuvo.png: not a PNG picture"},
        {"a sheet that could not be opened", [](const ResourceCopy& c) { garbage()(c, "Plists/tuvo.png"); },
         "too few descriptors", GameStart::Outcome::Unreadable, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceCopy copy;
        c.damage(copy);
        engine::Stage::get().spriteFrames().clear();
        engine::Stage::get().textures().clear();
        std::vector<std::string> warnings, errors;
        GameStart start([&](const std::string& l) { warnings.push_back(l); },
                        [&](const std::string& l) { errors.push_back(l); });
        engine::StageOptions options;
        options.backend.kind = engine::BackendKind::Headless;
        options.backend.frameSize = {1024, 640};
        options.audio = engine::AudioKind::Recording;
        options.resourceRoot = copy.root.string();
        options.fixedStep = true;
        bool asked = false;
        const GameStart::Result result = start.start(options, [&] {
            asked = true;
            return c.unreadableReason;
        });
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(warnings.size(), c.warnings) << joined(warnings);
        if (c.error) {
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << joined(errors);
        }
        if (c.outcome == GameStart::Outcome::Unreadable) {
            EXPECT_EQ(result.why, c.unreadableReason);
        }
        // Only a started game leaves the stage running.
        EXPECT_EQ(engine::Stage::get().view() != nullptr, c.outcome == GameStart::Outcome::Started);
        engine::Stage::get().shutdown();
    }
}

// Without the check (as in a test or a front end that skips it), a sheet without the block frame
// deals an empty board, which the game takes for a cleared one: the player must not call it won.
TEST(ResourceCheck, ThePlayerReportsABoardDealtWithoutTilesAsFailed) {
    ResourceCopy copy;
    replacing("block_nomal.png<", "block_gone.png<")(copy, "Plists/tuvo.plist");
    engine::Stage::get().spriteFrames().clear();
    engine::Stage::get().textures().clear();
    DataGlobal::getInstance()->init(); // the first screen of a process: the mode choice
    ads::AdsPlugin::get().setEnabled(false);

    AppShell app;
    driver::DriverOptions options;
    options.resourceRoot = copy.root.string();
    driver::Driver drive(app, options);
    ASSERT_TRUE(drive.started());
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    player::AutoPlayer::Options playerOptions;
    playerOptions.out = out;
    player::AutoPlayer autoPlayer(playerOptions);
    drive.stage().setFrameHook([&] { autoPlayer.onFrame(); });
    drive.step(60 * 60);
    ads::AdsPlugin::get().setEnabled(true);

    EXPECT_TRUE(drive.stage().endRequested());
    EXPECT_TRUE(autoPlayer.failed());
    std::rewind(out);
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    std::fclose(out);
    EXPECT_EQ(
        std::string(line).rfind("{\"result\":\"failed\",\"reason\":\"the board was dealt without tiles\"", 0),
        0u)
        << line;
}

} // namespace
