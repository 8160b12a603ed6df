// Layout files: every node kind with its members and defaults, lookup through the search paths,
// and broken files whose errors name the file and the node path.
#include "LayoutFixtures.h"

#include <engine/Layout.h>
#include <engine/Sprite.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

using namespace engine;
using namespace media_test;

namespace {

// Tests the reader that turns JSON layouts into node trees. This helper puts a root node into the
// format, version and design that each file must carry, so the tests write only nodes. One test
// checks a full tree member by member, one the search folders, and one a table of broken texts
// with their messages. The last covers the calls that end the process when a layout or a node is
// missing. Except for the search folders and the fatal calls, texts go straight to parseLayout
// with a file name for the messages.
std::string wrap(const std::string& root) {
    return R"({"format": "vorrel-layout", "version": 1, "design": [200, 100], "root": )" + root + "}";
}

// Holds each node kind at least once and leaves members out on purpose, so that defaults can be
// checked. The z values run against the file's order: BG0 has 2, Tile 1, PauseLayer 3 and the rest
// none. The percent of 140 lies beyond a full bar.
const char* kFullLayout = R"({"kind": "node", "name": "MainLayer", "size": [200, 100], "children": [
  {"kind": "sprite", "name": "BG0", "image": "Commons/bg.tga", "position": [100, 50], "size": [200, 100],
   "visible": false, "z": 2},
  {"kind": "sprite", "name": "Tile", "frame": "Tuvos/block_nomal.png", "sheet": "Plists/tuvo.plist",
   "rotation": -90, "scale": [2, 0.5], "z": 1},
  {"kind": "panel", "name": "PauseLayer", "size": [200, 100], "background": true, "color": [0, 0, 0],
   "opacity": 150, "touch": true, "z": 3, "children": [
    {"kind": "button", "name": "Resume", "normal": "Commons/btn.tga", "pressed": "Commons/btn_down.tga",
     "position": [100, 50], "title": {"text": "GO", "font": "Commons/myFontBlack.ttf", "fontSize": 12,
       "textColor": [255, 255, 255, 255], "outline": {"color": [0, 0, 0, 255], "width": 1}}}]},
  {"kind": "text", "name": "Levels", "text": "1/30", "font": "Commons/myFontBlack.ttf", "fontSize": 20,
   "textColor": [90, 46, 14, 255], "anchor": [0, 1]},
  {"kind": "bitmaptext", "name": "Score", "text": "12", "font": "Fonts/digits.fnt", "color": [255, 200, 0]},
  {"kind": "progressbar", "name": "Timer", "image": "Commons/bar.tga", "percent": 140},
  {"kind": "node", "name": "Pos1", "position": [10, 20]}
]})";

class Layouts : public MediaTest {
public:
    void SetUp() override {
        MediaTest::SetUp();
        // Writes the images, fonts and sheets that the layouts name; without them the nodes would
        // fail as "not found" instead of for the reason under test.
        writeMediaFixtures(*this);
        // Nothing here reads pixels, so the backend that draws nothing is enough.
        start(BackendKind::Null);
    }
};

} // namespace

TEST_F(Layouts, EveryKindIsBuiltWithItsMembersAndDefaults) {
    // The content is JSON whatever the file's extension says.
    const LayoutResult r = parseLayout(wrap(kFullLayout), "MainLayer.csb");
    // Stops here on failure and prints the reader's own message, since everything below uses the
    // root.
    ASSERT_TRUE(r.root) << r.error;
    Node* root = r.root.get();
    EXPECT_EQ(root->name(), "MainLayer");
    EXPECT_EQ(root->contentSize(), Size(200, 100));
    // A plain node and a panel default to the corner as anchor, while sprites and progress bars
    // default to their centre.
    EXPECT_EQ(root->anchor(), Vec2(0, 0));

    auto* bg = root->findAs<Sprite>("BG0");
    ASSERT_TRUE(bg);
    EXPECT_FALSE(bg->isVisible());
    EXPECT_EQ(bg->contentSize(), Size(200, 100)) << "size overrides the image's 8x8";
    EXPECT_EQ(bg->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(bg->position(), Vec2(100, 50));

    auto* tile = root->findAs<Sprite>("Tile");
    ASSERT_TRUE(tile);
    // The layout gives Tile no size, so this is the size of its frame in the sheet.
    EXPECT_EQ(tile->contentSize(), Size(30, 32));
    EXPECT_EQ(tile->rotation(), -90);
    EXPECT_EQ(tile->scaleX(), 2);
    // A pair sets the two scales apart; the broken cases below show that a single number is read
    // as well.
    EXPECT_EQ(tile->scaleY(), 0.5f);

    auto* pause = root->findAs<Panel>("PauseLayer");
    ASSERT_TRUE(pause);
    EXPECT_TRUE(pause->hasBackground());
    EXPECT_TRUE(pause->isTouchEnabled());
    EXPECT_EQ(pause->opacity(), 150);
    EXPECT_EQ(pause->anchor(), Vec2(0, 0));

    // Paths start below the root, so the root's own name is not part of them.
    auto* resume = root->findAs<Button>("PauseLayer/Resume");
    ASSERT_TRUE(resume);
    EXPECT_EQ(resume->contentSize(), Size(40, 20));
    ASSERT_TRUE(resume->title());
    EXPECT_EQ(resume->title()->string(), "GO");
    // No position is given for the title: it lands in the middle of the 40x20 button.
    EXPECT_EQ(resume->title()->position(), Vec2(20, 10));

    auto* levels = root->findAs<TextWidget>("Levels");
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->string(), "1/30");
    EXPECT_EQ(levels->options().color, (Color4B{90, 46, 14, 255}));
    // The layout's own anchor replaces the default of the kind.
    EXPECT_EQ(levels->anchor(), Vec2(0, 1));

    auto* score = root->findAs<BitmapText>("Score");
    ASSERT_TRUE(score);
    EXPECT_EQ(score->string(), "12");
    EXPECT_EQ(score->color(), (Color3B{255, 200, 0}));

    auto* timer = root->findAs<ProgressBar>("Timer");
    ASSERT_TRUE(timer);
    // The reader does not limit the figure to 100, so code that reads percent() must expect values
    // beyond it.
    EXPECT_EQ(timer->percent(), 140) << "stored as given";
    EXPECT_EQ(timer->anchor(), Vec2(0.5f, 0.5f));

    EXPECT_EQ(root->find("Pos1")->position(), Vec2(10, 20));

    // Drawing order: z first, then the file's order.
    root->sortChildrenIfNeeded();
    std::vector<std::string> order;
    for (const auto& c : root->children())
        order.push_back(c->name());
    // The four nodes without a z count as 0 and keep the file's order; then come Tile with 1, BG0
    // with 2 and PauseLayer with 3.
    EXPECT_EQ(order,
              (std::vector<std::string>{"Levels", "Score", "Timer", "Pos1", "Tile", "BG0", "PauseLayer"}));
}

TEST_F(Layouts, LoadedByNameTheFirstSearchFolderWins) {
    // The same file name in two folders with different root names, so the name tells which file
    // was read.
    write("CSD16x9/MainLayer.csb", wrap(R"({"kind": "node", "name": "Wide"})"));
    write("CSD/MainLayer.csb", wrap(R"({"kind": "node", "name": "Plain"})"));
    write("CSD/NewGamePopupFirstTime.csb", wrap(R"({"kind": "node", "name": "Popup"})"));
    // The order of these two calls decides the search: the folder added first is asked first.
    stage().files().addSearchPath("CSD16x9");
    stage().files().addSearchPath("CSD");
    EXPECT_EQ(loadLayout("MainLayer.csb").root->name(), "Wide");
    // Only the second folder has this file, so a miss in the first must not end the search.
    EXPECT_EQ(loadLayout("NewGamePopupFirstTime.csb").root->name(), "Popup");
    // A missing file is reported in the result, as a broken one is, and does not stop the program.
    EXPECT_EQ(loadLayout("Missing.csb").error, "Missing.csb: layout not found in the search paths");
}

TEST_F(Layouts, BrokenFilesNameTheFileAndTheNode) {
    // An opened tag that is never closed: the sheet is found but cannot be read, which is a
    // different error from a missing one.
    write("Plists/bad.plist", "<plist>");
    // Places the node two levels deep, so that messages must show a path. The top is always
    // written "root", even though it is named MainLayer here. The text goes into an array, so a
    // case may pass two nodes with a comma between them.
    const auto child = [](const std::string& node) {
        return wrap(
            R"({"kind": "node", "name": "MainLayer", "children": [{"kind": "node", "name": "ReadyLayer",
                     "children": [)" +
            node + "]}]}");
    };
    // Each text has one fault. Nodes without a name appear by their index, as in [1] for the
    // second child. Type and range are checked apart: a z of 1.5 is not whole, while
    // 10000000000000 is whole but past a 32-bit int. Likewise 1e308 is a valid double that no
    // float can hold, and 1e999 already fails in the JSON parser.
    const struct {
        std::string text, error;
    } cases[] = {
        {"{\"format\": ", "Broken.csb: not valid JSON: "},
        // A number past the range of a double is the parser's other exception.
        {R"({"format": "vorrel-layout", "version": 1, "root": {"kind": "node", "scale": 1e999}})",
         "Broken.csb: not valid JSON: "},
        {"[1, 2]", "Broken.csb: the layout must be a JSON object"},
        {R"({"format": "other", "version": 1, "root": {}})",
         "Broken.csb: \"format\" must be \"vorrel-layout\""},
        {R"({"format": "vorrel-layout", "version": 2, "root": {}})", "Broken.csb: \"version\" must be 1"},
        {R"({"format": "vorrel-layout", "version": 1})", "Broken.csb: no \"root\" node"},
        {wrap(R"({"name": "MainLayer"})"), "Broken.csb: root: \"kind\" is missing"},
        {child(R"({"kind": "widget", "name": "Resume"})"),
         "Broken.csb: root/ReadyLayer/Resume: unknown node kind \"widget\""},
        {child(R"({"kind": "node"}, {"kind": "node", "position": "1,2"})"),
         "Broken.csb: root/ReadyLayer/[1]: \"position\" must be an array of 2 numbers"},
        {child(R"({"kind": "button", "name": "Resume", "normal": "Commons/btn_resume.png"})"),
         "Broken.csb: root/ReadyLayer/Resume: image \"Commons/btn_resume.png\" not found"},
        {child(R"({"kind": "button", "name": "B"})"), "Broken.csb: root/ReadyLayer/B: \"normal\" is missing"},
        {child(R"({"kind": "sprite", "name": "S", "image": "Commons/none.png"})"),
         "root/ReadyLayer/S: image \"Commons/none.png\" not found"},
        // A name with a line break in it is shown escaped: the message stays one line.
        {child(R"({"kind": "sprite", "name": "S", "image": "Commons/a\nb.png"})"),
         "root/ReadyLayer/S: image \"Commons/a\\nb.png\" not found"},
        {child(R"({"kind": "sprite", "name": "S", "image": "Commons/bg.tga", "frame": "x"})"),
         "root/ReadyLayer/S: a sprite needs exactly one of \"image\" and \"frame\""},
        {child(R"({"kind": "sprite", "name": "S", "frame": "nope.png"})"),
         "root/ReadyLayer/S: frame \"nope.png\" not found"},
        {child(R"({"kind": "sprite", "name": "S", "frame": "a.png", "sheet": "Plists/bad.plist"})"),
         "root/ReadyLayer/S: sprite sheet \"Plists/bad.plist\" cannot be loaded"},
        {child(R"({"kind": "text", "name": "T", "text": "hi", "font": "Commons/none.ttf"})"),
         "root/ReadyLayer/T: font \"Commons/none.ttf\" not found"},
        {child(R"({"kind": "text", "name": "T", "text": 5, "font": "Commons/myFontBlack.ttf"})"),
         "root/ReadyLayer/T: \"text\" must be a string"},
        {child(R"({"kind": "button", "name": "B", "normal": "Commons/btn.tga", "title": {"text": "x"}})"),
         "root/ReadyLayer/B/title: \"font\" is missing"},
        {child(R"({"kind": "bitmaptext", "name": "Score", "font": "Fonts/none.fnt"})"),
         "root/ReadyLayer/Score: Fonts/none.fnt: bitmap font not found"},
        {child(R"({"kind": "progressbar", "name": "Timer", "image": "Commons/none.png"})"),
         "root/ReadyLayer/Timer: image \"Commons/none.png\" not found"},
        {child(R"({"kind": "panel", "name": "P", "opacity": 300})"),
         "root/ReadyLayer/P: \"opacity\" must be a number from 0 to 255"},
        {child(R"({"kind": "panel", "name": "P", "color": [1, 2]})"),
         "root/ReadyLayer/P: \"color\" must be an array of 3 numbers"},
        {child(R"({"kind": "node", "name": "N", "visible": "yes"})"),
         "root/ReadyLayer/N: \"visible\" must be true or false"},
        {child(R"({"kind": "node", "name": "N", "z": 1.5})"),
         "root/ReadyLayer/N: \"z\" must be a whole number"},
        {child(R"({"kind": "node", "name": "N", "children": {}})"),
         "root/ReadyLayer/N: \"children\" must be an array"},
        {child(R"(7)"), "root/ReadyLayer/[0]: a node must be an object"},
        // Numbers past any layout: a text of a 100000-pixel font, a node at 1e308 (infinite as a float).
        {child(R"({"kind": "text", "name": "T", "text": "hi", "font": "Commons/myFontBlack.ttf",
                   "fontSize": 100000})"),
         "root/ReadyLayer/T: \"fontSize\" 100000 is out of range (1 to 500)"},
        {child(
             R"({"kind": "text", "name": "T", "text": "hi", "font": "Commons/myFontBlack.ttf", "fontSize": 0})"),
         "root/ReadyLayer/T: \"fontSize\" 0 is out of range"},
        {child(R"({"kind": "node", "name": "N", "position": [0, 1e308]})"),
         "root/ReadyLayer/N: \"position\" 1e+308 is out of range"},
        {child(R"({"kind": "node", "name": "N", "scale": 1e308})"),
         "root/ReadyLayer/N: \"scale\" 1e+308 is out of range"},
        {child(R"({"kind": "node", "name": "N", "scale": [1, -1e308]})"),
         "root/ReadyLayer/N: \"scale\" -1e+308 is out of range"},
        {child(R"({"kind": "node", "name": "N", "size": [-1, 5]})"),
         "root/ReadyLayer/N: \"size\" -1 is out of range"},
        {child(R"({"kind": "node", "name": "N", "rotation": 1e308})"),
         "root/ReadyLayer/N: \"rotation\" 1e+308 is out of range"},
        {child(R"({"kind": "node", "name": "N", "z": 10000000000000})"),
         "root/ReadyLayer/N: \"z\" 1e+13 is out of range"},
        {child(R"({"kind": "panel", "name": "P", "opacity": 1e308})"),
         "root/ReadyLayer/P: \"opacity\" must be a number from 0 to 255"},
        // File names stay inside the resources, absolute ones as well as climbing ones.
        {child(R"({"kind": "sprite", "name": "S", "image": "/etc/passwd.png"})"),
         "root/ReadyLayer/S: \"image\" must name a file inside the resources, not \"/etc/passwd.png\""},
        {child(R"({"kind": "sprite", "name": "S", "image": "../Commons/bg.tga"})"),
         "root/ReadyLayer/S: \"image\" must name a file inside the resources"},
        {child(R"({"kind": "button", "name": "B", "normal": "Commons/btn.tga", "pressed": "/tmp/x.png"})"),
         "root/ReadyLayer/B: \"pressed\" must name a file inside the resources"},
        {child(R"({"kind": "text", "name": "T", "text": "hi", "font": "/usr/share/fonts/x.ttf"})"),
         "root/ReadyLayer/T: \"font\" must name a file inside the resources"},
        {child(R"({"kind": "bitmaptext", "name": "Score", "font": "/tmp/n.fnt"})"),
         "root/ReadyLayer/Score: \"font\" must name a file inside the resources"},
    };
    for (const auto& c : cases) {
        const LayoutResult r = parseLayout(c.text, "Broken.csb");
        // One fault anywhere gives no root at all, never a tree with the bad node left out.
        EXPECT_FALSE(r.root) << c.error;
        // Looks for the wanted text anywhere in the message. So a case may leave out the file
        // name, or stop before the parser's own words, which are free to differ.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "want: " << c.error << "\n got: " << r.error;
    }
}

using LayoutsDeathTest = Layouts;

// EXPECT_EXIT runs its statement in a child process, so the exit ends only the child and the test
// goes on. The last argument is a pattern looked for in what the child writes to stderr.
// Googletest runs suites whose names end in DeathTest before the others.
TEST_F(LayoutsDeathTest, TheGameStopsRatherThanGoOnWithoutANode) {
    write("CSD/MainLayer.csb", wrap(kFullLayout));
    // Valid JSON in the right format with an unknown kind, so the failure comes from building the
    // node and not from parsing.
    write("CSD/Broken.csb", wrap(R"({"kind": "bogus"})"));
    stage().files().addSearchPath("CSD");
    // A good layout comes back as usual; only a failure ends the process.
    RefPtr<Node> root = loadLayoutOrDie("MainLayer.csb");
    ASSERT_TRUE(root);
    // When the node exists and has the right kind, require gives back the very node that find
    // does.
    EXPECT_EQ(require<Button>(root.get(), "PauseLayer/Resume", "setup"), root->find("PauseLayer/Resume"));
    // The third argument only says who asked; it opens the message, so a failed start can be
    // traced to its screen.
    EXPECT_EXIT(require<Button>(root.get(), "PauseLayer/Next", "MainGameScreen setup"),
                ::testing::ExitedWithCode(EXIT_FAILURE),
                "MainGameScreen setup: node \"PauseLayer/Next\" is missing");
    // Levels exists but is a text, so asking for a button must fail with a message of its own and
    // not as a missing node.
    EXPECT_EXIT(require<Button>(root.get(), "Levels", "MainGameScreen setup"),
                ::testing::ExitedWithCode(EXIT_FAILURE),
                "node \"Levels\" is not of the kind the game expects");
    // The fatal message carries the same file, path and reason that loadLayout would report.
    EXPECT_EXIT(loadLayoutOrDie("Broken.csb"), ::testing::ExitedWithCode(EXIT_FAILURE),
                "Broken.csb: root: unknown node kind \"bogus\"");
}
