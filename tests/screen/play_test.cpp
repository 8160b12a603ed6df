// Playing a level: selecting tiles, a match (line, sounds, score, removal), a failed match.
#include "ScreenFixture.h"

#include <engine/Text.h>

namespace screentest {
namespace {

using ::testing::ElementsAre;

// Line segments live in "TuvosLayer" next to the tiles, above every tile.
size_t lineSegments(MainGameScreen& s) {
    size_t n = 0;
    for (const auto& child : s.getRootNode()->find("TuvosLayer")->children())
        if (!dynamic_cast<Tuvo*>(child.get())) ++n;
    return n;
}

TEST_F(ScreenTest, AMatchDrawsALineScoresAndRemovesThePair) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    auto pair = findPair();
    ASSERT_TRUE(pair);
    auto [a, b] = *pair;
    const BoardPos pa = a->getPosInBoard(), pb = b->getPosInBoard();
    std::vector<BoardPos> others;
    for (const auto& t : s.getListTuvo())
        if (t.get() != a && t.get() != b) others.push_back(t->getPosInBoard());

    clearRecords();
    tapTile(a);
    EXPECT_EQ(s.getFirstChoose(), a);
    EXPECT_TRUE(a->isChosen());
    EXPECT_EQ(effects(), std::vector<std::string>{"button_onclick.wav"});

    tapTile(b);
    EXPECT_EQ(effects(),
              (std::vector<std::string>{"button_onclick.wav", "button_onclick.wav", "getpoint.wav"}));
    EXPECT_EQ(s.getFirstChoose(), nullptr);
    EXPECT_EQ(s.getSecondChoose(), nullptr);
    EXPECT_EQ(s.curScore(), 20);
    EXPECT_EQ(s.bestScore(), 20);
    EXPECT_EQ(static_cast<engine::BitmapText*>(node("Score"))->string(), "20");
    EXPECT_EQ(s.getListTuvo().size(), 110u);
    EXPECT_EQ(s.boardMatrix()[pa], kNoTuvo);
    EXPECT_EQ(s.boardMatrix()[pb], kNoTuvo);
    // Level 1 is static: every other tile stays where it was, in list order.
    ASSERT_EQ(s.getListTuvo().size(), others.size());
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(s.getListTuvo()[i]->getPosInBoard(), others[i]);

    // The line is up for 0.1 s.
    EXPECT_GE(lineSegments(s), 1u);
    drive().step(5);
    EXPECT_GE(lineSegments(s), 1u);
    drive().step(2);
    EXPECT_EQ(lineSegments(s), 0u);
    EXPECT_TRUE(events().empty()) << "matches report no analytics";
}

TEST_F(ScreenTest, FailedMatchesAndDeselection) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    // Two tiles of different kinds.
    Tuvo* a = s.getListTuvo()[0].get();
    Tuvo* other = nullptr;
    for (const auto& t : s.getListTuvo())
        if (t->getType() != a->getType()) {
            other = t.get();
            break;
        }
    ASSERT_NE(other, nullptr);
    const BoardMatrix before = s.boardMatrix();

    clearRecords();
    tapTile(a);
    tapTile(other);
    EXPECT_EQ(effects(), (std::vector<std::string>{"button_onclick.wav", "cantmove.wav"}));
    EXPECT_EQ(s.getFirstChoose(), nullptr);
    EXPECT_FALSE(a->isChosen());
    EXPECT_EQ(lineSegments(s), 0u);
    EXPECT_EQ(s.boardMatrix(), before);
    EXPECT_EQ(s.curScore(), 0);

    // The same tile twice: selected, then deselected.
    clearRecords();
    tapTile(a);
    EXPECT_TRUE(a->isChosen());
    tapTile(a);
    EXPECT_FALSE(a->isChosen());
    EXPECT_EQ(s.getFirstChoose(), nullptr);
    EXPECT_EQ(effects(), (std::vector<std::string>{"button_onclick.wav", "button_onclick.wav"}));

    // A tap outside every tile changes nothing.
    tapTile(a);
    clearRecords();
    drive().tap({2, 2});
    EXPECT_EQ(s.getFirstChoose(), a);
    EXPECT_TRUE(effects().empty());
}

TEST_F(ScreenTest, ASameKindPairWithoutAPathFails) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    // Interior tiles of one kind that the path search cannot join.
    Tuvo* a = nullptr;
    Tuvo* b = nullptr;
    for (size_t i = 0; i < s.getListTuvo().size() && !a; ++i)
        for (size_t j = i + 1; j < s.getListTuvo().size(); ++j) {
            Tuvo* x = s.getListTuvo()[i].get();
            Tuvo* y = s.getListTuvo()[j].get();
            BoardPos px = x->getPosInBoard(), py = y->getPosInBoard();
            if (x->getType() == y->getType() &&
                !s.isChooseCorrect(px, py, MainGameScreen::LineDrawing::Skip)) {
                a = x;
                b = y;
                break;
            }
        }
    ASSERT_NE(a, nullptr);
    clearRecords();
    tapTile(a);
    tapTile(b);
    EXPECT_EQ(effects(), (std::vector<std::string>{"button_onclick.wav", "cantmove.wav"}));
    EXPECT_EQ(s.getListTuvo().size(), 112u);
    EXPECT_EQ(lineSegments(s), 0u);
}

TEST_F(ScreenTest, ASelectionSurvivesAPause) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    auto pair = findPair();
    ASSERT_TRUE(pair);
    tapTile(pair->first);
    press("Pause");
    // Board taps are ignored while paused, and log nothing.
    const size_t logged = drive().log().lines().size();
    tapTile(pair->second);
    EXPECT_EQ(s.getListTuvo().size(), 112u);
    EXPECT_EQ(drive().log().lines().size(), logged);
    press("PauseLayer/Resume");
    tapTile(pair->second);
    EXPECT_EQ(s.getListTuvo().size(), 110u);
    EXPECT_EQ(s.curScore(), 20);
}

// On a window wider than 1.79 : 1 the layout moves right; taps are moved back before the hit test.
TEST_F(ScreenTest, WideWindowTapsHitTheTileUnderTheFinger) {
    start(StartOptions().withFrame({1536, 768}));
    startPlaying();
    MainGameScreen& s = screen();
    EXPECT_FLOAT_EQ(s.getLayoutOffsetX(), 1536.0f / 2 - 682);
    EXPECT_FLOAT_EQ(s.getRootNode()->position().x, s.getLayoutOffsetX());
    Tuvo* tile = s.getListTuvo()[40].get();
    drive().tap(drive().centreOf(tile));
    EXPECT_EQ(s.getFirstChoose(), tile);
}

TEST_F(ScreenTest, ALaterLevelSlidesTheTilesByItsRule) {
    start();
    startPlaying();
    playPairsUntil(0);
    drive().step(1);
    press("PopupsLayer/Win/Board/Next");
    press("ReadyLayer/Resume");
    MainGameScreen& s = screen();
    ASSERT_EQ(s.level(), 1); // the second level packs the columns of removed cells downwards

    auto pair = findPair();
    ASSERT_TRUE(pair);
    const BoardPos pa = pair->first->getPosInBoard(), pb = pair->second->getPosInBoard();
    BoardMatrix expected = s.boardMatrix();
    expected[pa] = kNoTuvo;
    expected[pb] = kNoTuvo;
    for (int x : {pa.col(), pb.col()}) {
        std::vector<TypeOfTuvo> kinds;
        for (int y = 1; y <= 8; ++y)
            if (expected.at(x, y) != kNoTuvo) kinds.push_back(expected.at(x, y));
        for (int y = 1; y <= 8; ++y)
            expected.at(x, y) = y <= int(kinds.size()) ? kinds[y - 1] : kNoTuvo;
    }
    tapTile(pair->first);
    tapTile(pair->second);
    EXPECT_EQ(s.boardMatrix(), expected);
    // Sprites followed the matrix: each tile on a cell of its kind, at that cell's place.
    for (const auto& t : s.getListTuvo()) {
        EXPECT_EQ(s.boardMatrix()[t->getPosInBoard()], t->getType());
        const engine::Vec2 at = s.convertPosInBoardToWord(t->getPosInBoard());
        EXPECT_FLOAT_EQ(t->position().x, at.x);
        EXPECT_FLOAT_EQ(t->position().y, at.y);
    }
}

} // namespace
} // namespace screentest
