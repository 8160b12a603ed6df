// A second stage in the same process: caches drop the first backend's textures at shutdown, a
// node that outlived its backend draws nothing (and frees nothing twice), fresh loads draw again.
#include "LayoutFixtures.h"

#include <engine/Sprite.h>
#include <engine/Text.h>

using namespace engine;
using namespace media_test;

TEST_F(MediaTest, ImagesLoadAgainAfterTheBackendIsReopened) {
    writeMediaFixtures(*this);
    writeSolid("red.tga", 20, 20, {255, 0, 0, 255});
    start();
    RefPtr<Sprite> survivor = Sprite::createFromFile("red.tga");
    ASSERT_TRUE(Stage::get().spriteFrames().addSheet("Plists/tuvo.plist"));
    RefPtr<BitmapText> digits = BitmapText::create("12", "Fonts/digits.fnt");
    ASSERT_TRUE(digits);
    RefPtr<Texture> old = survivor->frame().texture;
    stage().shutdown();
    EXPECT_FALSE(old->isAlive());
    EXPECT_FALSE(Stage::get().spriteFrames().hasSheet("Plists/tuvo.plist"));

    start();
    survivor->setPosition(30, 50);
    scene->addChild(survivor); // its texture died with the first backend
    RefPtr<Sprite> fresh = Sprite::createFromFile("red.tga");
    fresh->setPosition(100, 50);
    scene->addChild(fresh);
    EXPECT_TRUE(fresh->frame().texture->isAlive());
    EXPECT_NE(fresh->frame().texture.get(), old.get());
    ASSERT_TRUE(Stage::get().spriteFrames().addSheet("Plists/tuvo.plist"));
    EXPECT_TRUE(Stage::get().spriteFrames().frame("Tuvos/block_nomal.png")->texture->isAlive());
    digits->setPosition(160, 50);
    scene->addChild(digits); // reloads its font's page
    stage().frame();
    Backend& b = stage().backend();
    EXPECT_EQ(b.readPixel(30, 50), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(b.readPixel(100, 50), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(b.readPixel(160, 50), (Color4B{255, 255, 255, 255}));
}
