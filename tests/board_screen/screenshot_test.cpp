// Pictures of a freshly dealt board and of a drawn two-turn line, rendered headless and read back:
// tiles where the cells are, the line over the empty ring. VORREL_SHOT_DIR keeps the PNG files.
#include "BoardScreen.h"
#include "data/GameRandom.h"

#include <cstdlib>
#include <string>

using boardtest::BoardScreenTest;

namespace {

class BoardPicture : public BoardScreenTest {
protected:
    // Frame pixel at a design point (design and frame are both 1024 x 640, y up in design).
    engine::Color4B pixel(engine::Vec2 design) {
        return stage().backend().readPixel(static_cast<int>(design.x), static_cast<int>(640 - design.y));
    }
    static bool same(engine::Color4B a, engine::Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    void save(const std::string& name) {
        const char* dir = std::getenv("VORREL_SHOT_DIR");
        const std::string path = (dir ? std::string(dir) : testing::TempDir()) + "/" + name;
        std::string error;
        EXPECT_TRUE(stage().backend().saveScreenshot(path, error)) << error;
    }
};

TEST_F(BoardPicture, FreshlyDealtBoard) {
    frames(1);
    const engine::Color4B background = pixel(centre({5, 5}));
    gameRandom().reseed(2026);
    screen->creatBoardTuvo(38);
    frames(1);
    save("board_dealt.png");
    for (BoardPos p : {BoardPos{1, 1}, BoardPos{14, 8}, BoardPos{7, 4}})
        EXPECT_FALSE(same(pixel(centre(p)), background)) << "no tile drawn at " << p.col() << "," << p.row();
    EXPECT_TRUE(same(pixel(centre({0, 0})), background)) << "the ring holds no tile";
    EXPECT_TRUE(same(pixel(centre({15, 9})), background));
}

TEST_F(BoardPicture, ThreeSegmentLine) {
    frames(1);
    const engine::Color4B background = pixel(centre({4, 0}));
    // A same-row pair with the way up blocked: the line goes round through row 0.
    setBoard(parsePicture({"................", //
                           "..CDEFGHIJKLMN..", //
                           "..DEFGHIJKLMNC..", //
                           "..EFGHIJKLMNCD..", //
                           ".B.....B........", //
                           ".A...#.A........", //
                           "..CDE...........", //
                           "................", //
                           "................", //
                           "................"}));
    BoardPos a{1, 4}, b{7, 4};
    ASSERT_TRUE(screen->isChooseCorrect(a, b, MainGameScreen::LineDrawing::Draw));
    frames(1);
    save("board_line.png");
    EXPECT_EQ(segments().size(), 3u);
    // On each leg, halfway along, over cells that hold no tile.
    for (engine::Vec2 p :
         {centre({1, 0}).midpoint(centre({1, 2})), centre({4, 0}), centre({7, 0}).midpoint(centre({7, 2}))})
        EXPECT_FALSE(same(pixel(p), background)) << "no line at " << p.x << "," << p.y;
    frames(6);
    EXPECT_TRUE(same(pixel(centre({4, 0})), background)) << "the line is gone after 0.1 s";
}

} // namespace
