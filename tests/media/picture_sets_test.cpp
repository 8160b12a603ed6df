// Picture sets: the set chosen for the output's pixels per design unit, sheets whose frames stay in
// design units over an atlas of any set, the 1x picture where a set lacks one (or has one of the
// wrong size), and a change of scale that gives every held picture its new set in place.
#include "MediaFixture.h"

#include <engine/Sprite.h>
#include <engine/Widgets.h>

using namespace engine;
using namespace media_test;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kGreen{0, 255, 0, 255};

class PictureSets : public MediaTest {
protected:
    // A 4 x 2 atlas: its left half one colour, its right half another; frames "l" and "r".
    void writeAtlas(const std::string& rel, int k, Color4B left, Color4B right) {
        writeImage(rel, 4 * k, 2 * k, [=](int x, int) { return x < 2 * k ? left : right; });
    }
    void writeSheet() {
        writeAtlas("Plists/s.tga", 1, kRed, kBlue);
        writeAtlas("@2x/Plists/s.tga", 2, kYellow, kGreen);
        write("Plists/s.plist",
              "<plist><dict><key>frames</key><dict>"
              "<key>l</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>"
              "<key>r</key><dict><key>frame</key><string>{{2,0},{2,2}}</string></dict>"
              "</dict><key>metadata</key><dict><key>textureFileName</key><string>s.tga</string></dict>"
              "</dict></plist>");
    }
    // The frame "r" drawn over the middle fifth of a design of 100 x 50 in a frame of `frame`.
    Color4B drawRightFrame(Size frame) {
        app.design = {100, 50};
        start(BackendKind::Headless, frame);
        EXPECT_TRUE(stage().spriteFrames().addSheet("Plists/s.plist"));
        RefPtr<Sprite> s = Sprite::createFromFrame("r");
        EXPECT_EQ(s->contentSize(), Size(2, 2)) << "frames are in design units in every set";
        s->setScale(10);
        s->setPosition(50, 25);
        scene->addChild(s);
        stage().frame();
        return stage().backend().readPixel(int(frame.width / 2), int(frame.height / 2));
    }
};

} // namespace

TEST(PictureSetChoice, TheSmallestSetAtLeastAsLargeAndTheLargestBeyond) {
    const std::pair<float, int> cases[] = {
        {0.5f, 1},         {1, 1},       {1.0007f, 1}, {1.01f, 2}, {1.5f, 2}, {2, 2},
        {2.0f + 1e-2f, 3}, {2.8125f, 3}, {3, 3},       {4, 3},     {8, 3}};
    for (const auto& [scale, set] : cases)
        EXPECT_EQ(Stage::pictureSetFor(scale), set) << scale;
}

TEST_F(PictureSets, ASheetDrawsTheFrameOfItsSetAtTheOutputsScale) {
    writeSheet();
    EXPECT_EQ(drawRightFrame({100, 50}), kBlue);
    EXPECT_EQ(stage().textures().scale(), 1);
    stage().shutdown();
    EXPECT_EQ(drawRightFrame({200, 100}), kGreen) << "the 2x atlas, and the right frame of it";
    EXPECT_EQ(stage().textures().scale(), 2);
    stage().shutdown();
    // No 3x atlas: the 1x one stands in.
    EXPECT_EQ(drawRightFrame({300, 150}), kBlue);
    EXPECT_EQ(stage().textures().scale(), 3);
}

TEST_F(PictureSets, APictureOfTheWrongSizeInASetGivesWayToThe1xOne) {
    writeSheet();
    writeImage("@3x/Plists/s.tga", 10, 5, [](int, int) { return kYellow; }); // not 3 times 4 x 2
    EXPECT_EQ(drawRightFrame({300, 150}), kBlue);
}

TEST_F(PictureSets, AChangeOfScaleGivesHeldPicturesTheirNewSetInPlace) {
    writeSheet();
    writeSolid("bg.tga", 4, 2, kRed);
    writeSolid("@3x/bg.tga", 12, 6, kGreen);
    EXPECT_EQ(drawRightFrame({100, 50}), kBlue);
    RefPtr<Sprite> bg = Sprite::createFromFile("bg.tga");
    const Texture* held = bg->frame().texture.get();
    stage().textures().setScale(3);
    EXPECT_EQ(bg->frame().texture.get(), held) << "the same texture, holding the 3x picture";
    EXPECT_EQ(held->pixelWidth(), 12);
    EXPECT_EQ(held->width(), 4);
    stage().textures().setScale(2);
    EXPECT_EQ(held->pixelWidth(), 4) << "no 2x picture: the 1x one";
    const SpriteFrame* r = stage().spriteFrames().frame("r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->texture->pixelWidth(), 8) << "the sheet's atlas too";
    EXPECT_EQ(r->texture->width(), 4);
}

// A bar drawn at its design size in a frame of 2.8125 pixels a unit (3840 x 2160 over a design of
// 1365 x 768), shrinking a source pixel at a time as a level's clock does: every length is the left
// part of the one copy scaled for the longest, not a copy of its own.
TEST_F(PictureSets, AShrinkingBarAtAFractionalScaleIsCutFromOneScaledCopy) {
    writeSolid("bar.tga", 300, 8, kRed);
    app.design = {1365, 768};
    start(BackendKind::Headless, {3840, 2160});
    RefPtr<ProgressBar> bar = ProgressBar::create("bar.tga");
    ASSERT_TRUE(bar);
    bar->setAnchor({0, 0});
    bar->setPosition(10, 10);
    scene->addChild(bar);
    stage().frame();
    const unsigned made = stage().backend().renderer().callMix().scaledCopies;
    EXPECT_EQ(made, 1u) << "the bar is drawn through a copy at its drawn size";
    for (int width = 299; width >= 200; --width) {
        bar->setPercent(100.0f * float(width) / 300.0f);
        stage().frame();
    }
    EXPECT_EQ(stage().backend().renderer().callMix().scaledCopies, made);
    // Its end where 210 design units land (590.6 frame pixels), the frame's black beyond.
    const int y = 2160 - int(14 * 2.8125);
    EXPECT_EQ(stage().backend().readPixel(588, y), kRed);
    EXPECT_EQ(stage().backend().readPixel(593, y), Color4B(0, 0, 0, 255));
}
