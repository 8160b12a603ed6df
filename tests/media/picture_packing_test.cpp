// What is kept for pictures nothing draws from. Pictures kept packed: the packing gives back every
// pixel, and a picture whose pixels were let go draws, whole or where the frame changed, what it
// drew before. Scaled copies of pictures no longer shown go beyond a small spare.
#include "MediaFixture.h"

#include <engine/Redraw.h>
#include <engine/Sprite.h>
#include <engine/backend/PixelRuns.h>

using namespace engine;
using namespace media_test;

TEST(PixelRuns, UnpackingGivesBackEveryPixelOfEveryRow) {
    struct Case {
        const char* what;
        int w, h, pitch;
        std::function<uint32_t(int, int)> at;
    };
    const Case cases[] = {
        {"one colour", 37, 5, 37, [](int, int) { return 0xff102030u; }},
        {"no two alike", 19, 4, 19, [](int x, int y) { return uint32_t(x * 7 + y * 131); }},
        // Runs of 1 to 5 pixels: the shorter ones stay as they are, next to runs.
        {"runs of every length", 41, 3, 41, [](int x, int y) { return uint32_t((x + y) / (1 + x % 5)); }},
        {"a run to the row's end, the next row starting alike", 9, 4, 9,
         [](int x, int) { return x < 3 ? 1u : 2u; }},
        {"a column", 1, 7, 1, [](int, int y) { return uint32_t(y / 3); }},
        {"rows farther apart than their width", 6, 3, 10, [](int x, int y) { return uint32_t(x / 4 + y); }},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(size_t(c.pitch) * size_t(c.h), 0xdeadbeefu);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                pixels[size_t(y * c.pitch + x)] = c.at(x, y);
        const std::vector<uint32_t> runs = packRuns(pixels.data(), c.w, c.h, c.pitch);
        std::vector<uint32_t> back(pixels.size(), 0xdeadbeefu); // what lies between rows stays
        unpackRuns(runs, back.data(), c.w, c.h, c.pitch);
        EXPECT_EQ(back, pixels) << c.what;
    }
    // A flat row is one run: two words for 37 pixels.
    std::vector<uint32_t> flat(37 * 5, 7u);
    EXPECT_EQ(packRuns(flat.data(), 37, 5, 37).size(), 10u);
}

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

// Bands of colour (it packs), some of them half transparent.
void writeBands(const MediaTest& t, const std::string& rel, int w, int h) {
    t.writeImage(rel, w, h, [w](int x, int y) {
        if (x < w / 3) return kRed;
        if (x < 2 * w / 3) return Color4B{0, 255, 0, uint8_t(y % 2 ? 255 : 128)};
        return kBlue;
    });
}

} // namespace

TEST_F(MediaTest, APictureWhosePixelsWentDrawsAsBeforeWholeAndWhereTheFrameChanged) {
    writeBands(*this, "plain.tga", 30, 12);
    writeBands(*this, "turned.tga", 24, 12);
    writeSolid("under.tga", 40, 40, kGreen);
    // 2.5 frame pixels a design unit: pictures at their design size go through scaled copies.
    app.design = {100, 50};
    start(BackendKind::Headless, {250, 125});
    RefPtr<Sprite> under = Sprite::createFromFile("under.tga");
    RefPtr<Sprite> plain = Sprite::createFromFile("plain.tga");
    RefPtr<Sprite> turned = Sprite::createFromFile("turned.tga");
    under->setPosition(50, 25);
    plain->setPosition(40, 20);
    turned->setPosition(62, 30);
    turned->setRotation(30); // drawn from its own pixels, not a copy
    for (Sprite* s : {under.get(), plain.get(), turned.get()})
        scene->addChild(RefPtr<Node>(s));
    stage().frame();
    const std::vector<uint8_t> before = picture();

    EXPECT_EQ(stage().backend().releaseIdlePictures(0), 3u) << "every picture held its pixels";
    RedrawMark::raiseWhole();
    stage().frame();
    EXPECT_TRUE(before == picture()) << "a whole frame after the pixels went";
    // Only the turned picture was drawn from its pixels; the others from their scaled copies.
    EXPECT_EQ(stage().backend().releaseIdlePictures(0), 1u);

    // Where the frame changes, the pictures under the change are drawn again, clipped.
    plain->setPosition(47, 26);
    turned->setRotation(41);
    stage().frame();
    const std::vector<uint8_t> changed = picture();
    RedrawMark::raiseWhole();
    stage().frame();
    EXPECT_TRUE(changed == picture()) << "the changed area against a whole frame";
}

TEST_F(MediaTest, APictureWhosePixelsWentDrawsAsBeforeAtItsOwnSize) {
    // At its own size a picture is drawn straight from its pixels, blended over what is under it.
    writeBands(*this, "plain.tga", 30, 12);
    writeSolid("under.tga", 40, 40, kGreen);
    start(BackendKind::Headless, {100, 50});
    RefPtr<Sprite> under = Sprite::createFromFile("under.tga");
    RefPtr<Sprite> plain = Sprite::createFromFile("plain.tga");
    under->setPosition(50, 25);
    plain->setPosition(45, 20);
    scene->addChild(under);
    scene->addChild(plain);
    stage().frame();
    const std::vector<uint8_t> before = picture();
    EXPECT_EQ(stage().backend().releaseIdlePictures(0), 2u);
    RedrawMark::raiseWhole();
    stage().frame();
    EXPECT_TRUE(before == picture());
    EXPECT_EQ(stage().backend().releaseIdlePictures(0), 2u) << "both were drawn from their pixels";
}

TEST_F(MediaTest, ScaledCopiesOfPicturesNoLongerShownGoBeyondASpareOfAQuarterFrame) {
    writeSolid("big.tga", 80, 40, kRed);  // a copy of 200 x 100: more than the spare
    writeSolid("small.tga", 8, 8, kBlue); // 20 x 20: within it
    writeSolid("stays.tga", 8, 8, kGreen);
    app.design = {100, 50};
    start(BackendKind::Headless, {250, 125});
    const auto made = [] { return stage().backend().renderer().callMix().scaledCopies; };
    RefPtr<Sprite> big = Sprite::createFromFile("big.tga");
    RefPtr<Sprite> small = Sprite::createFromFile("small.tga");
    RefPtr<Sprite> stays = Sprite::createFromFile("stays.tga");
    big->setPosition(50, 25);
    small->setPosition(20, 10);
    stays->setPosition(80, 40);
    for (Sprite* s : {big.get(), small.get(), stays.get()})
        scene->addChild(RefPtr<Node>(s));
    stage().frame();
    const unsigned first = made();
    ASSERT_EQ(first, 3u);

    big->setVisible(false);
    small->setVisible(false);
    // The renderer looks every few frames drawn.
    for (int i = 0; i < 20; ++i) {
        stays->setPositionX(80.f + float(i % 2));
        stage().frame();
    }
    EXPECT_EQ(made(), first) << "the shown copy stays";
    small->setVisible(true);
    stage().frame();
    EXPECT_EQ(made(), first) << "the small copy was kept spare";
    big->setVisible(true);
    stage().frame();
    EXPECT_EQ(made(), first + 1) << "the large one went, and is made again";
    const std::vector<uint8_t> changed = picture();
    RedrawMark::raiseWhole();
    stage().frame();
    EXPECT_TRUE(changed == picture());
}
