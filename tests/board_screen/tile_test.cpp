// The tile sprite: its frames from the sheet, the selection frame, the face and the drawing order.
#include "BoardScreen.h"

using boardtest::BoardScreenTest;

namespace {

using TileTest = BoardScreenTest;

TEST_F(TileTest, BuiltFromTheSheetWithHiddenFrameAndFace) {
    TypeOfTuvo kind = toTuvoType(7);
    engine::RefPtr<Tuvo> tile = Tuvo::create(kind);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(engine::Stage::get().spriteFrames().hasSheet(Tuvo::kSheet));
    EXPECT_EQ(tile->getType(), 7);
    EXPECT_EQ(tile->getPosInBoard(), BoardPos(0, 0));
    const engine::Size size = tile->contentSize();
    EXPECT_GT(size.width, 0);

    ASSERT_EQ(tile->childCount(), 2u);
    auto* border = dynamic_cast<engine::Sprite*>(tile->children()[0].get());
    auto* face = dynamic_cast<engine::Sprite*>(tile->children()[1].get());
    ASSERT_TRUE(border && face);
    EXPECT_FALSE(border->isVisible());
    EXPECT_EQ(border->position(), engine::Vec2(size.width / 2, size.height / 2));
    EXPECT_EQ(face->position(), engine::Vec2(size.width * 0.45f, size.height * 0.55f));
    EXPECT_EQ(border->localZOrder(), 0);
    EXPECT_EQ(face->localZOrder(), 0);

    // Selection on and off, each idempotent.
    EXPECT_FALSE(tile->isChosen());
    tile->runChooseEffect();
    tile->runChooseEffect();
    EXPECT_TRUE(border->isVisible());
    tile->stopChooseEffect();
    tile->stopChooseEffect();
    EXPECT_FALSE(border->isVisible());

    // Every kind of the game has its face; one beyond the sheet still makes a playable block.
    for (int k = 1; k <= 38; ++k) {
        TypeOfTuvo each = toTuvoType(k);
        engine::RefPtr<Tuvo> t = Tuvo::create(each);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->childCount(), 2u) << "kind " << k;
    }
    TypeOfTuvo unknown = toTuvoType(39);
    engine::RefPtr<Tuvo> blank = Tuvo::create(unknown);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->childCount(), 1u);
}

TEST_F(TileTest, DrawingOrderFromTheCell) {
    TypeOfTuvo kind = toTuvoType(1);
    engine::RefPtr<Tuvo> tile = Tuvo::create(kind);
    layer()->addChild(tile);
    const struct {
        BoardPos cell;
        int z;
    } cases[] = {{{1, 8}, 18}, {{14, 1}, 233}, {{0, 0}, 10}, {{5, 5}, 85}, {{15, 9}, 241}};
    for (const auto& c : cases) {
        tile->updateZoder(c.cell);
        EXPECT_EQ(tile->getZ(), c.z);
        EXPECT_EQ(tile->localZOrder(), c.z);
    }
    // Writing the cell, z or calling updatePosition moves nothing and keeps the drawing order.
    tile->setPosition(12, 34);
    tile->setPosInBoard({3, 3});
    tile->setZ(5);
    tile->updatePosition({9, 9});
    EXPECT_EQ(tile->position(), engine::Vec2(12, 34));
    EXPECT_EQ(tile->localZOrder(), 241);
    EXPECT_EQ(tile->getZ(), 5);

    tile->destroy();
    EXPECT_EQ(tile->parent(), nullptr);
}

} // namespace
