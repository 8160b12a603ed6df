// A bare game screen on a headless stage, with a root node built in code ("Pos1", "Pos2",
// "TuvosLayer"), for testing the board members with real tiles and line segments.
#pragma once

#include "board/BoardPicture.h"
#include "screen/MainGameScreen.h"
#include "screen/ScreenStaging.h"

#include <engine/Sprite.h>
#include <engine/Stage.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace boardtest {

struct BoardApp : engine::Application {
    bool launch() override {
        auto& st = engine::Stage::get();
        st.setView(engine::View::create("board", {1024, 640}));
        st.view()->setDesignResolution(1024, 640, engine::FitPolicy::ExactFit);
        return true;
    }
};

// The screen's constructor is protected; set-up (layouts) is not run.
struct TestScreen : MainGameScreen {
    TestScreen() = default;
};

// Pitch 60, the board lying wide: Pos2 (cell (1, 0)) lies one pitch right of Pos1 (cell (0, 0)).
// The upright mapping, with Pos2 below Pos1, has its own tests (board_view_test.cpp).
constexpr engine::Vec2 kPos1{40, 30};
constexpr engine::Vec2 kPos2{100, 30};
constexpr float kPitch = 60;

class BoardScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The software surface is all these tests need; the GL driver keeps allocations of its own
        // that LeakSanitizer would report at exit.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::StageOptions o;
        o.backend.kind = engine::BackendKind::Headless;
        o.backend.frameSize = {1024, 640};
        o.audio = engine::AudioKind::Recording;
        o.resourceRoot = VORREL_TEST_RESOURCES;
        ASSERT_TRUE(stage().start(app, o)) << stage().error();
        for (const char* folder : {"Plists", "Commons", "Tuvo", "Sounds"})
            stage().files().addSearchPath(folder);

        screen = engine::adopt(new TestScreen);
        engine::RefPtr<engine::Node> root = engine::Node::create();
        engine::RefPtr<engine::Node> pos1 = engine::Node::create(), pos2 = engine::Node::create();
        pos1->setPosition(kPos1);
        pos2->setPosition(kPos2);
        root->addChild(pos1, 0, "Pos1");
        root->addChild(pos2, 0, "Pos2");
        root->addChild(engine::Node::create(), 0, "TuvosLayer");
        screen->addChild(root);
        ScreenStaging::setRootNode(*screen, root.get());
        scene = engine::Scene::create();
        scene->addChild(screen);
        stage().runWithScene(scene);
    }
    void TearDown() override {
        screen = nullptr;
        scene = nullptr;
        stage().shutdown();
    }

    static engine::Stage& stage() { return engine::Stage::get(); }
    engine::Node* layer() const { return screen->getRootNode()->child("TuvosLayer"); }
    static engine::Vec2 centre(BoardPos p) { return {kPos1.x + p.x * kPitch, kPos1.y + p.y * kPitch}; }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage().frame();
    }
    // Children of "TuvosLayer" that are not tiles: the line segments.
    std::vector<engine::Node*> segments() const {
        std::vector<engine::Node*> out;
        for (const auto& child : layer()->children())
            if (!dynamic_cast<Tuvo*>(child.get())) out.push_back(child.get());
        return out;
    }

    // Lays a pictured board onto the screen the way dealing does: matrix, tiles in scan order.
    void setBoard(const Picture& p) {
        ASSERT_TRUE(screen->getListTuvo().empty());
        ScreenStaging::session(*screen).board() = p.m;
        for (int x = kFirstCol; x <= kLastCol; ++x)
            for (int y = kFirstRow; y <= kLastRow; ++y) {
                TypeOfTuvo kind = screen->boardMatrix().at(x, y);
                if (kind == kNoTuvo) continue;
                if (kind > 38)
                    kind = ScreenStaging::session(*screen).board().at(x, y) =
                        toTuvoType(38); // faces stop at 38
                engine::RefPtr<Tuvo> tile = Tuvo::create(kind);
                ASSERT_TRUE(tile);
                tile->setPosInBoard(cellAt(x, y));
                tile->setPosition(screen->convertPosInBoardToWord(cellAt(x, y)));
                tile->updateZoder(cellAt(x, y));
                layer()->addChild(tile, tile->getZ());
                ScreenStaging::listTile(*screen, tile);
            }
    }

    // Matrix, listed tiles, their cells, positions and z-orders all agree; the ring is empty.
    void expectBoardConsistent() {
        std::map<int, int> tilesOnCell;
        for (const auto& tile : screen->getListTuvo()) {
            const BoardPos p = tile->getPosInBoard();
            SCOPED_TRACE(testing::Message() << "tile at " << p.col() << "," << p.row());
            EXPECT_FALSE(isRingCell(p.col(), p.row()));
            EXPECT_EQ(screen->boardMatrix()[p], tile->getType());
            EXPECT_EQ(tile->parent(), layer());
            EXPECT_NEAR(tile->position().x, centre(p).x, 1e-3);
            EXPECT_NEAR(tile->position().y, centre(p).y, 1e-3);
            const int z = static_cast<int>(p.x * 16 + (10 - p.y));
            EXPECT_EQ(tile->getZ(), z);
            EXPECT_EQ(tile->localZOrder(), z);
            ++tilesOnCell[p.col() * kBoardRows + p.row()];
        }
        for (int x = 0; x < kBoardCols; ++x)
            for (int y = 0; y < kBoardRows; ++y) {
                const int expected = screen->boardMatrix().at(x, y) == kNoTuvo ? 0 : 1;
                EXPECT_EQ(tilesOnCell[x * kBoardRows + y], expected) << "cell " << x << "," << y;
                if (isRingCell(x, y)) {
                    EXPECT_EQ(screen->boardMatrix().at(x, y), kNoTuvo);
                }
            }
    }

    std::vector<std::string> effects() {
        auto* rec = dynamic_cast<engine::RecordingAudio*>(&stage().audio());
        return rec ? rec->effects() : std::vector<std::string>{};
    }

    BoardApp app;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<TestScreen> screen;
};

} // namespace boardtest
