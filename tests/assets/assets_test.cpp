// The shipped resources: every layout of every ratio folder has the nodes the game looks up, with
// the kinds it expects, hidden where the game expects them hidden and placed so that the board,
// the HUD and the overlays fit; the tile sheet has its 40 frames (block, selection, 38 faces); every named
// file is there and has a recorded origin.
#include <engine/Layout.h>
#include <engine/Sprite.h>
#include <engine/Stage.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kResources = VORREL_TEST_RESOURCES;
constexpr float kHeight = 768;
constexpr float kPitchTolerance = 0.01f;

struct Ratio {
    const char* folder;
    float width;
    float height = kHeight;
    bool upright = false; // the board turned a quarter: Pos2 one pitch below Pos1
};
void PrintTo(const Ratio& r, std::ostream* os) { *os << r.folder; }
const Ratio kRatios[] = {{"CSD4x3", 1024},
                         {"CSD3x2", 1152},
                         {"CSD15x9", 1280},
                         {"CSD16x9", 1365},
                         {"CSDUpright", 768, 1520, true}};

struct DesignApp : Application {
    Size design{1024, 768};
    bool launch() override {
        Stage& st = Stage::get();
        st.setView(View::create("assets test", design));
        st.view()->setDesignResolution(design.width, design.height, FitPolicy::ExactFit);
        return true;
    }
};

// The stage over the real resources, with the search paths the launch registers for a folder.
class Resources : public ::testing::Test {
public:
    void start(const std::string& ratioFolder, Size design) {
        app.design = design;
        StageOptions o;
        o.backend.kind = BackendKind::Null;
        o.backend.frameSize = design;
        o.resourceRoot = kResources;
        ASSERT_TRUE(Stage::get().start(app, o)) << Stage::get().error();
        for (const char* f : {ratioFolder.c_str(), "CSD", "Plists", "Commons", "Tuvo", "Sounds"})
            Stage::get().files().addSearchPath(f);
    }
    void TearDown() override {
        if (Stage::exists()) Stage::get().shutdown();
    }
    RefPtr<Node> load(const std::string& name) {
        LayoutResult r = loadLayout(name);
        EXPECT_TRUE(r.root) << r.error;
        return r.root;
    }
    DesignApp app;
};

// A node's rectangle in the space of the layout's root (the root sits at the origin).
Rect inRoot(const Node* n) { return n->nodeToWorld().applyToRect(Rect(Vec2(0, 0), n->contentSize())); }

bool contains(const Rect& outer, const Rect& inner) {
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
           outer.maxY() >= inner.maxY();
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

enum class Kind { Any, Button, Text, BitmapText, ProgressBar, Sprite };
enum class Shown { Either, Hidden, Visible };

struct Expect {
    const char* path;
    Kind kind;
    Shown shown;
};

// Every node the game screen finds by path in "MainLayer.csb".
const Expect kMainNodes[] = {
    {"Pos1", Kind::Any, Shown::Either},
    {"Pos2", Kind::Any, Shown::Either},
    {"TuvosLayer", Kind::Any, Shown::Visible},
    {"BG0", Kind::Any, Shown::Hidden},
    {"BG1", Kind::Any, Shown::Hidden},
    {"Timer", Kind::ProgressBar, Shown::Visible},
    {"Levels", Kind::Text, Shown::Visible},
    {"Move", Kind::BitmapText, Shown::Visible},
    {"Score", Kind::BitmapText, Shown::Visible},
    {"New", Kind::Button, Shown::Visible},
    {"Exit", Kind::Button, Shown::Either},
    {"Pause", Kind::Button, Shown::Visible},
    {"Top", Kind::Button, Shown::Visible},
    {"Rate", Kind::Button, Shown::Visible},
    {"SoundOn", Kind::Button, Shown::Either},
    {"SoundOff", Kind::Button, Shown::Either},
    {"ReadyLayer", Kind::Any, Shown::Hidden},
    {"ReadyLayer/BG0", Kind::Any, Shown::Hidden},
    {"ReadyLayer/BG1", Kind::Any, Shown::Hidden},
    {"ReadyLayer/Resume", Kind::Button, Shown::Visible},
    {"ReadyLayer/Levels", Kind::Text, Shown::Visible},
    {"ReadyLayer/Mode", Kind::Text, Shown::Visible},
    {"PauseLayer", Kind::Any, Shown::Hidden},
    {"PauseLayer/BG0", Kind::Any, Shown::Hidden},
    {"PauseLayer/BG1", Kind::Any, Shown::Hidden},
    {"PauseLayer/Resume", Kind::Button, Shown::Visible},
    {"PopupsLayer", Kind::Any, Shown::Visible},
    {"PopupsLayer/Win", Kind::Any, Shown::Hidden},
    {"PopupsLayer/Win/Board/Scores", Kind::BitmapText, Shown::Visible},
    {"PopupsLayer/Win/Board/Bonus", Kind::BitmapText, Shown::Visible},
    {"PopupsLayer/Win/Board/Next", Kind::Button, Shown::Visible},
    {"PopupsLayer/Lose", Kind::Any, Shown::Hidden},
    {"PopupsLayer/Lose/Board/Scores", Kind::BitmapText, Shown::Visible},
    {"PopupsLayer/Lose/Board/BestScore", Kind::BitmapText, Shown::Visible},
    {"PopupsLayer/Lose/Board/Replay", Kind::Button, Shown::Visible},
    {"HighScore", Kind::Any, Shown::Hidden},
    {"HighScore/Board/Classic", Kind::BitmapText, Shown::Visible},
    {"HighScore/Board/Extend", Kind::BitmapText, Shown::Visible},
    {"HighScore/Board/OK", Kind::Button, Shown::Visible},
    {"ExitPopup", Kind::Any, Shown::Hidden},
    {"ExitPopup/OK", Kind::Button, Shown::Visible},
    {"ExitPopup/Cancel", Kind::Button, Shown::Visible},
    {"NewGame", Kind::Any, Shown::Hidden},
    {"NewGame/Classic", Kind::Button, Shown::Visible},
    {"NewGame/Extend", Kind::Button, Shown::Visible},
    {"NewGame/Cancel", Kind::Button, Shown::Visible},
};

const char* kMenuButtons[] = {"New", "Exit", "Pause", "Top", "Rate", "SoundOn", "SoundOff"};

bool hasKind(Node* n, Kind k) {
    switch (k) {
    case Kind::Any:
        return true;
    case Kind::Button:
        return dynamic_cast<Button*>(n);
    case Kind::Text:
        return dynamic_cast<TextWidget*>(n);
    case Kind::BitmapText:
        return dynamic_cast<BitmapText*>(n);
    case Kind::ProgressBar:
        return dynamic_cast<ProgressBar*>(n);
    case Kind::Sprite:
        return dynamic_cast<Sprite*>(n);
    }
    return false;
}

void expectNodes(Node* root, const std::string& file, const std::vector<Expect>& table) {
    for (const Expect& e : table) {
        Node* n = root->find(e.path);
        ASSERT_TRUE(n) << file << ": " << e.path << " is missing";
        EXPECT_TRUE(hasKind(n, e.kind)) << file << ": " << e.path << " has the wrong kind";
        if (e.shown != Shown::Either) {
            EXPECT_EQ(n->isVisible(), e.shown == Shown::Visible)
                << file << ": " << e.path
                << (e.shown == Shown::Hidden ? " must be hidden" : " must be visible");
        }
    }
}

class MainLayer : public Resources, public ::testing::WithParamInterface<Ratio> {};

} // namespace

TEST_P(MainLayer, HasEveryNodeTheGameLooksUpWithItsKindAndVisibility) {
    const Ratio ratio = GetParam();
    start(ratio.folder, {ratio.width, ratio.height});
    const auto resolved = Stage::get().files().resolve("MainLayer.csb");
    ASSERT_TRUE(resolved);
    EXPECT_NE(resolved->find(ratio.folder), std::string::npos) << "the ratio folder's own layout must win";
    RefPtr<Node> root = load("MainLayer.csb");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->contentSize(), Size(ratio.width, ratio.height));
    expectNodes(root.get(), ratio.folder, {std::begin(kMainNodes), std::end(kMainNodes)});
    // The menu buttons and the board's markers are found among the root's own children.
    for (const char* name :
         {"Pos1", "Pos2", "TuvosLayer", "New", "Exit", "Pause", "Top", "Rate", "SoundOn", "SoundOff", "BG0",
          "BG1", "ReadyLayer", "PauseLayer", "PopupsLayer", "HighScore", "ExitPopup", "NewGame"})
        EXPECT_TRUE(root->child(name)) << ratio.folder << ": " << name << " must be a child of the root";
}

TEST_P(MainLayer, BoardFitsOnScreenClearOfTheHudAndUnderTheOverlays) {
    const Ratio ratio = GetParam();
    start(ratio.folder, {ratio.width, ratio.height});
    RefPtr<Node> root = load("MainLayer.csb");
    ASSERT_TRUE(root);
    Node* layer = root->child("TuvosLayer");
    ASSERT_TRUE(layer);
    // Tile positions are computed in the root's space and used inside this node.
    EXPECT_EQ(layer->position(), Vec2(0, 0));
    EXPECT_EQ(layer->scaleX(), 1);
    EXPECT_EQ(layer->scaleY(), 1);
    EXPECT_EQ(layer->rotation(), 0);
    EXPECT_EQ(layer->anchor(), Vec2(0, 0));

    const Vec2 o = root->child("Pos1")->position(), q = root->child("Pos2")->position();
    if (ratio.upright) {
        EXPECT_NEAR(o.x, q.x, kPitchTolerance) << "Pos2 lies below Pos1";
        EXPECT_LT(q.y, o.y);
    } else {
        EXPECT_NEAR(o.y, q.y, kPitchTolerance) << "Pos2 lies to the right of Pos1";
        EXPECT_GT(q.x, o.x);
    }
    const float pitch = std::hypot(q.x - o.x, q.y - o.y);
    EXPECT_GE(pitch, 50);
    EXPECT_LE(pitch, ratio.upright ? 90 : 70);
    // Cell (x, y) on screen: a step along x from Pos1 to Pos2, along y that step turned anticlockwise.
    const Vec2 along = q - o, across{-along.y, along.x};
    auto box = [&](int x0, int y0, int x1, int y1, float half) {
        const Vec2 a = o + along * float(x0) + across * float(y0),
                   b = o + along * float(x1) + across * float(y1);
        return Rect(std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::fabs(a.x - b.x) + 2 * half,
                    std::fabs(a.y - b.y) + 2 * half);
    };

    // The whole 16 x 10 grid, ring included, because lines run through the ring (to the middle of
    // the ring cells, and the line's half width, where the upright layout is narrow).
    const Rect grid = box(0, 0, 15, 9, ratio.upright ? 8 : pitch / 2);
    EXPECT_TRUE(contains(Rect(0, 0, ratio.width, ratio.height), grid))
        << ratio.folder << ": the ring is off screen";
    const float middle = ratio.width == 1365 ? 682 : ratio.width / 2;
    EXPECT_NEAR(grid.midX(), middle, 1) << ratio.folder << ": the board is not centred";

    // Tiles are drawn a little larger than the pitch (and scaled with it); none may sit under a HUD
    // piece.
    RefPtr<Sprite> tile = Sprite::create();
    ASSERT_TRUE(Stage::get().spriteFrames().addSheet("Plists/tuvo.plist"));
    ASSERT_TRUE(tile->initWithFrame("Tuvos/block_nomal.png"));
    const float tileSize = tile->contentSize().width * pitch / 60;
    const Rect tiles = box(1, 1, 14, 8, tileSize / 2);
    for (const char* hud :
         {"Timer", "Levels", "Move", "Score", "New", "Exit", "Pause", "Top", "Rate", "SoundOn", "SoundOff"}) {
        const Rect r = inRoot(root->child(hud));
        EXPECT_FALSE(overlaps(r, tiles)) << ratio.folder << ": " << hud << " overlaps the tiles";
        EXPECT_TRUE(contains(Rect(0, 0, ratio.width, ratio.height), r))
            << ratio.folder << ": " << hud << " is cut off";
    }
    // The menu buttons do not cover one another (the two sound toggles share one place).
    for (size_t i = 0; i < std::size(kMenuButtons); ++i)
        for (size_t j = i + 1; j < std::size(kMenuButtons); ++j) {
            const std::string a = kMenuButtons[i], b = kMenuButtons[j];
            if (a.rfind("Sound", 0) == 0 && b.rfind("Sound", 0) == 0) continue;
            EXPECT_FALSE(overlaps(inRoot(root->child(a)), inRoot(root->child(b))))
                << ratio.folder << ": " << a << " and " << b << " overlap";
        }
    EXPECT_EQ(inRoot(root->child("SoundOn")), inRoot(root->child("SoundOff")));

    // A player must not study a paused board: both backgrounds of both overlays hide every tile.
    for (const char* bg : {"ReadyLayer/BG0", "ReadyLayer/BG1", "PauseLayer/BG0", "PauseLayer/BG1"})
        EXPECT_TRUE(contains(inRoot(root->find(bg)), tiles))
            << ratio.folder << ": " << bg << " leaves tiles visible";
    // The board backgrounds fill the screen; the upright layout is centred in frames from 2:5 to
    // square, which show more than its own size.
    std::vector<Rect> shown = {Rect(0, 0, ratio.width, ratio.height)};
    if (ratio.upright) {
        shown.push_back(Rect(0, (ratio.height - ratio.width * 2.5f) / 2, ratio.width, ratio.width * 2.5f));
        shown.push_back(Rect((ratio.width - ratio.height) / 2, 0, ratio.height, ratio.height));
    }
    for (const char* bg : {"BG0", "BG1"})
        for (const Rect& area : shown)
            EXPECT_TRUE(contains(inRoot(root->child(bg)), area))
                << ratio.folder << ": " << bg << " does not fill the screen";
}

TEST_P(MainLayer, GameAddedTitlesLandOnTheirBoards) {
    const Ratio ratio = GetParam();
    start(ratio.folder, {ratio.width, ratio.height});
    RefPtr<Node> root = load("MainLayer.csb");
    ASSERT_TRUE(root);
    // The game places both titles from the exit popup's content size: the exit question 55 above
    // its centre, "YOU LOSE" 155 above it, inside the lose popup.
    Node* exitPopup = root->child("ExitPopup");
    const Size s = exitPopup->contentSize();
    ASSERT_GT(s.width, 0);
    ASSERT_GT(s.height, 0);
    const Vec2 question = exitPopup->toWorldSpace({s.width / 2, s.height / 2 + 55});
    const Vec2 lose = root->find("PopupsLayer/Lose")->toWorldSpace({s.width / 2, s.height / 2 + 155});
    const Rect exitBoard = inRoot(root->find("ExitPopup/Board"));
    const Rect loseBoard = inRoot(root->find("PopupsLayer/Lose/Board"));
    // Half the width of the 44-unit question, and half the height of the 64-unit title.
    EXPECT_TRUE(contains(exitBoard, Rect(question.x - 300, question.y - 25, 600, 50))) << ratio.folder;
    EXPECT_TRUE(contains(loseBoard, Rect(lose.x - 190, lose.y - 38, 380, 76))) << ratio.folder;
    // The exit buttons sit below the question.
    EXPECT_LT(inRoot(root->find("ExitPopup/OK")).maxY(), question.y - 25);
    EXPECT_LT(inRoot(root->find("ExitPopup/Cancel")).maxY(), question.y - 25);
}

INSTANTIATE_TEST_SUITE_P(EveryRatio, MainLayer, ::testing::ValuesIn(kRatios),
                         [](const auto& tested) { return std::string(tested.param.folder); });

TEST_F(Resources, PopupLayoutsHaveTheirButtonsAndNumbers) {
    start("CSD16x9", {1365, kHeight});
    struct Popup {
        const char* file;
        std::vector<Expect> nodes;
    };
    const Popup popups[] = {
        {"NewGamePopupFirstTime.csb",
         {{"Classic", Kind::Button, Shown::Visible}, {"Extend", Kind::Button, Shown::Visible}}},
        {"PopUpWinClassic.csb",
         {{"Board/BestScore", Kind::BitmapText, Shown::Visible},
          {"Board/Replay", Kind::Button, Shown::Visible},
          {"Board/Extend", Kind::Button, Shown::Visible}}},
        {"PopUpWinExtend.csb",
         {{"Board/BestScore", Kind::BitmapText, Shown::Visible},
          {"Board/Replay", Kind::Button, Shown::Visible},
          {"Board/Classic", Kind::Button, Shown::Visible}}},
    };
    for (const Popup& p : popups) {
        RefPtr<Node> root = load(p.file);
        ASSERT_TRUE(root) << p.file;
        expectNodes(root.get(), p.file, p.nodes);
        // The game puts the popup's position at the window centre: the root is built around it.
        EXPECT_EQ(root->anchor(), Vec2(0.5f, 0.5f)) << p.file;
        EXPECT_TRUE(root->isVisible()) << p.file << " is shown as loaded";
        const Size s = root->contentSize();
        EXPECT_GT(s.width, 300) << p.file;
        EXPECT_LE(s.width, 1024) << p.file << " must fit the narrowest design";
        EXPECT_LE(s.height, kHeight) << p.file;
    }
    // The first-screen buttons are the root's own children.
    RefPtr<Node> first = load("NewGamePopupFirstTime.csb");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->child("Classic"));
    EXPECT_TRUE(first->child("Extend"));
}

TEST_F(Resources, TileSheetHoldsTheBlockTheFrameAndEveryFace) {
    start("CSD4x3", {1024, kHeight});
    ASSERT_TRUE(Stage::get().spriteFrames().addSheet("Plists/tuvo.plist"));
    std::vector<std::string> names = {"Tuvos/block_nomal.png", "Tuvos/block_selected.png"};
    for (int k = 1; k <= 38; ++k)
        names.push_back("Tuvos/saganhimtuvo" + std::to_string(k) + ".png");
    const SpriteFrame* block = Stage::get().spriteFrames().frame("Tuvos/block_nomal.png");
    ASSERT_TRUE(block);
    for (const std::string& n : names) {
        const SpriteFrame* f = Stage::get().spriteFrames().frame(n);
        ASSERT_TRUE(f) << n << " is missing from the sheet";
        EXPECT_TRUE(f->texture) << n;
        EXPECT_GT(f->originalSize.width, 0) << n;
        EXPECT_LE(f->originalSize.width, block->originalSize.width) << n << " is wider than the tile";
        EXPECT_LE(f->originalSize.height, block->originalSize.height) << n << " is taller than the tile";
    }
    const SpriteFrame* frame = Stage::get().spriteFrames().frame("Tuvos/block_selected.png");
    EXPECT_EQ(frame->originalSize, block->originalSize) << "the selection frame is centred on the tile";
}

TEST_F(Resources, EveryFileTheGameNamesResolvesAndLoads) {
    start("CSD16x9", {1365, kHeight});
    std::string error;
    for (const char* image : {"bg_sflash.png", "bg_sflash_ray.png", "logo_sflash.png", "conect.png",
                              "Commons/board.png", "Commons/rate_1.png", "Commons/quit_1.png"}) {
        RefPtr<Texture> t = Stage::get().textures().get(image, error);
        EXPECT_TRUE(t) << image << ": " << error;
    }
    // The splash scales its background by 4 and its logo by 2 on a 768-high design.
    RefPtr<Texture> bg = Stage::get().textures().get("bg_sflash.png", error);
    RefPtr<Texture> logo = Stage::get().textures().get("logo_sflash.png", error);
    ASSERT_TRUE(bg && logo);
    EXPECT_GE(bg->width() * 4, 2 * kHeight) << "covers a window twice as wide as high";
    EXPECT_GE(bg->height() * 4, kHeight);
    EXPECT_LE(logo->width() * 2, 1024);
    EXPECT_LE(logo->height() * 2, kHeight);
    // The connection line is stretched along its height; its width is the stroke's.
    RefPtr<Texture> line = Stage::get().textures().get("conect.png", error);
    ASSERT_TRUE(line);
    EXPECT_LE(line->width(), 24);

    EXPECT_TRUE(Stage::get().files().resolve("Commons/myFontBlack.ttf"));
    RefPtr<Label> label = Label::create("DO YOU WANT TO EXIT?", "Commons/myFontBlack.ttf", 44);
    ASSERT_TRUE(label);
    EXPECT_GT(label->contentSize().width, 0);
    for (const char* fnt : {"Commons/number_white.fnt", "Commons/number_big.fnt"}) {
        const BitmapFont* f = loadBitmapFont(fnt, error);
        ASSERT_TRUE(f) << fnt << ": " << error;
        for (char c : std::string("0123456789/"))
            EXPECT_TRUE(f->glyphs.count(unsigned(c))) << fnt << " lacks '" << c << "'";
    }

    for (const char* sound :
         {"bgmusic.mp3", "click1.wav", "button_onclick.wav", "getpoint.wav", "cantmove.wav", "moveto.wav"}) {
        const auto path = Stage::get().files().resolve(sound);
        ASSERT_TRUE(path) << sound;
        std::ifstream in(*path, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        if (std::string(sound).ends_with(".wav"))
            EXPECT_EQ(head, "RIFF") << sound;
        else
            EXPECT_TRUE(head.rfind("ID3", 0) == 0 ||
                        (uint8_t(head[0]) == 0xff && (uint8_t(head[1]) & 0xe0) == 0xe0))
                << sound << " is not MP3";
        EXPECT_GT(fs::file_size(*path), 1000u) << sound;
    }
}

TEST(ResourceLicences, EveryShippedFileHasARecordedOrigin) {
    std::ifstream in(kResources + "/LICENSES.md");
    ASSERT_TRUE(in) << "resources/LICENSES.md is missing";
    std::stringstream text;
    text << in.rdbuf();
    const std::string list = text.str();
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(kResources)) {
        if (!e.is_regular_file()) continue;
        ++files;
        const std::string rel = fs::relative(e.path(), kResources).generic_string();
        EXPECT_NE(list.find("| " + rel + " |"), std::string::npos) << rel << " has no entry in LICENSES.md";
    }
    EXPECT_GT(files, 0u);
}
