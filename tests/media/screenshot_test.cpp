// A small scene rendered headless (offscreen OpenGL and the software surface), read back pixel by
// pixel: colour where each sprite is, background where it is not.
#include "MediaFixture.h"

#include <engine/Sprite.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

#include <cstdlib>

using namespace engine;
using namespace media_test;

namespace {

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kWhite{255, 255, 255, 255}, kGrey{128, 128, 128, 255}, kMagenta{255, 0, 255, 255};

bool near(Color4B a, Color4B b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string show(Color4B c) { return format("(%d, %d, %d)", c.r, c.g, c.b); }

class Screenshot : public MediaTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Each test runs in its own process; the renderer is chosen when the backend opens.
        if (std::string(GetParam()) == "opengl")
            setenv("SDL_RENDER_DRIVER", "opengl", 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
    }
    void TearDown() override {
        unsetenv("SDL_RENDER_DRIVER"); // the tests after this one choose their own renderer
        MediaTest::TearDown();
    }
    // Frame pixel of a design point (the frame is 200x100, y down).
    Color4B at(float x, float y) { return stage().backend().readPixel(int(x), int(100 - y)); }
};

} // namespace

TEST_P(Screenshot, SpritesLandWhereTheirTransformsPutThem) {
    writeSolid("red.tga", 20, 20, kRed);
    writeSolid("green.tga", 40, 10, kGreen);
    writeSolid("yellow.tga", 10, 10, kYellow);
    // Nine-slice source: 4 white rows, 4 grey, 4 magenta (top to bottom).
    writeImage("line.tga", 8, 12, [](int, int y) { return y < 4 ? kWhite : y < 8 ? kGrey : kMagenta; });
    // A picture 8x4, left half red and right half green, stored turned clockwise in the atlas
    // (so red is on top of the stored 4x8 region).
    writeImage("atlas.tga", 16, 16, [](int x, int y) {
        return x < 4 ? (y < 4 ? kRed : y < 8 ? kGreen : kBlue) : kBlue;
    });
    write("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>pair.png</key><dict>
      <key>frame</key><string>{{0,0},{8,4}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{8,4}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>atlas.tga</string></dict>
</dict></plist>)");
    copyFont("font.ttf");
    start();
    SCOPED_TRACE(stage().backend().describe());
    EXPECT_EQ(stage().backend().describe(),
              std::string(GetParam()) == "opengl" ? "headless (opengl)" : "headless (software)");

    RefPtr<Panel> bg = Panel::create();
    bg->setContentSize({200, 100});
    bg->setBackgroundColor({0, 0, 255});
    scene->addChild(bg, -10);

    RefPtr<Sprite> red = Sprite::createFromFile("red.tga"); // design x 20..40, y 40..60
    red->setPosition(30, 50);
    scene->addChild(red);

    RefPtr<Sprite> turned = Sprite::createFromFile("green.tga"); // 40x10 turned upright: x 95..105, y 30..70
    turned->setPosition(100, 50);
    turned->setRotation(90);
    scene->addChild(turned);

    // A scaled parent: the child 10x10 stretched 3x in x inside it -> x 145..175, y 15..25.
    RefPtr<Node> holder = Node::create();
    holder->setPosition(160, 20);
    holder->setScaleX(3);
    RefPtr<Sprite> wide = Sprite::createFromFile("yellow.tga");
    holder->addChild(wide);
    scene->addChild(holder);

    RefPtr<NineSliceSprite> line = NineSliceSprite::createFromFile("line.tga"); // x 56..64, y 20..80
    line->setContentSize({8, 60});
    line->setPosition(60, 50);
    scene->addChild(line);

    ASSERT_TRUE(Stage::get().spriteFrames().addSheet("sheet.plist"));
    RefPtr<Sprite> pair = Sprite::createFromFrame("pair.png"); // x 126..134, y 88..92
    pair->setPosition(130, 90);
    pair->setScale(2); // x 122..138, y 86..94
    scene->addChild(pair);

    RefPtr<Sprite> faded = Sprite::createFromFile("red.tga"); // x 170..190, y 60..80, half transparent
    faded->setPosition(180, 70);
    faded->setOpacity(128);
    scene->addChild(faded);

    RefPtr<Label> text = Label::create("HH", "font.ttf", 20);
    text->setPosition(140, 50);
    scene->addChild(text);

    stage().frame();

    struct Probe {
        float x, y;
        Color4B want;
        const char* what;
    };
    const Probe probes[] = {
        {30, 50, kRed, "sprite centre"},
        {22, 42, kRed, "sprite corner"},
        {45, 50, kBlue, "right of the sprite"},
        {30, 65, kBlue, "above the sprite"},
        {100, 65, kGreen, "turned sprite, upper end"},
        {100, 35, kGreen, "turned sprite, lower end"},
        {115, 50, kBlue, "where the sprite would be unturned"},
        {147, 20, kYellow, "stretched child, left end"},
        {173, 20, kYellow, "stretched child, right end"},
        {160, 28, kBlue, "above the stretched child"},
        {60, 78, kWhite, "nine-slice top cap"},
        {60, 50, kGrey, "nine-slice middle"},
        {60, 22, kMagenta, "nine-slice bottom cap"},
        {68, 50, kBlue, "beside the nine-slice"},
        {125, 90, kRed, "turned frame, left half"},
        {135, 90, kGreen, "turned frame, right half"},
    };
    for (const Probe& p : probes) {
        const Color4B got = at(p.x, p.y);
        EXPECT_TRUE(near(got, p.want)) << p.what << " at " << p.x << "," << p.y << ": " << show(got);
    }
    const Color4B mixed = at(180, 70);
    EXPECT_TRUE(near(mixed, {128, 0, 127, 255}, 10)) << "half-transparent red over blue: " << show(mixed);

    // The label's white glyphs are somewhere inside its box, and nowhere outside it.
    const Rect box = text->boundingBox();
    ASSERT_GT(box.size.width, 10);
    int white = 0;
    for (float y = box.minY(); y < box.maxY(); y += 1)
        for (float x = box.minX(); x < box.maxX(); x += 1)
            white += near(at(x, y), kWhite, 40);
    EXPECT_GT(white, 20);
    EXPECT_TRUE(near(at(box.maxX() + 2, box.midY()), kBlue));

    const std::string shot = path("shot.png");
    std::string error;
    ASSERT_TRUE(stage().backend().saveScreenshot(shot, error)) << error;
    RefPtr<Texture> back = Stage::get().textures().get(shot);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 200);
    EXPECT_EQ(back->height(), 100);
}

TEST_P(Screenshot, InvisibleSubtreesAreNotDrawn) {
    writeSolid("red.tga", 20, 20, kRed);
    start();
    RefPtr<Node> hidden = Node::create();
    hidden->setVisible(false);
    RefPtr<Sprite> s = Sprite::createFromFile("red.tga");
    s->setPosition(30, 50);
    hidden->addChild(s);
    scene->addChild(hidden);
    stage().frame();
    EXPECT_TRUE(near(at(30, 50), {0, 0, 0, 255})) << show(at(30, 50));
    hidden->setVisible(true);
    stage().frame();
    EXPECT_TRUE(near(at(30, 50), kRed)) << show(at(30, 50));
}

TEST_P(Screenshot, AProgressBarFillsFromTheLeftClampedToItsWidth) {
    writeSolid("bar.tga", 100, 10, kGreen);
    start();
    RefPtr<ProgressBar> bar = ProgressBar::create("bar.tga"); // x 50..150, y 45..55
    bar->setPosition(100, 50);
    scene->addChild(bar);
    const struct {
        float percent, greenUpTo; // design x where the green ends
    } cases[] = {{40, 90}, {100, 150}, {140, 150}, {-20, 50}, {0, 50}};
    for (const auto& c : cases) {
        bar->setPercent(c.percent);
        stage().frame();
        EXPECT_EQ(bar->percent(), c.percent) << "stored as given";
        if (c.greenUpTo > 50) {
            EXPECT_TRUE(near(at(52, 50), kGreen)) << c.percent;
            EXPECT_TRUE(near(at(c.greenUpTo - 2, 50), kGreen)) << c.percent;
        }
        EXPECT_TRUE(near(at(c.greenUpTo + 2, 50), {0, 0, 0, 255}))
            << c.percent << ": " << show(at(c.greenUpTo + 2, 50));
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, Screenshot, ::testing::Values("opengl", "software"),
                         [](const auto& tested) {
                             return std::string(tested.param) == "software" ? "Software" : "OpenGL";
                         });
