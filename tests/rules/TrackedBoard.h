// A matrix with a stand-in tile layer that follows every reported slide, for checking the rules.
#pragma once

#include "rules/Compaction.h"

#include <gtest/gtest.h>

#include <string>

using namespace logic;

// Every interior cell starts with its own filler kind (100 + cell index), so any change outside the
// lines a test writes shows up.
struct TrackedBoard : SlideSink {
    BoardMatrix m;
    BoardMatrix tiles; // the kind of the tile standing on each cell, as the screen's list would say
    int moves = 0;

    TrackedBoard() {
        for (int x = kFirstCol; x <= kLastCol; ++x)
            for (int y = kFirstRow; y <= kLastRow; ++y)
                m.at(x, y) = static_cast<TypeOfTuvo>(100 + x * kBoardRows + y);
        tiles = m;
    }

    // Cells of one column from row 1 up, or one row from column 1 right: '.' empty, letters kinds.
    void setColumn(int x, const std::string& rows) {
        ASSERT_EQ(rows.size(), 8u);
        for (int y = kFirstRow; y <= kLastRow; ++y)
            set(x, y, rows[static_cast<size_t>(y - 1)]);
    }
    void setRow(int y, const std::string& cols) {
        ASSERT_EQ(cols.size(), 14u);
        for (int x = kFirstCol; x <= kLastCol; ++x)
            set(x, y, cols[static_cast<size_t>(x - 1)]);
    }
    std::string column(int x) const {
        std::string s;
        for (int y = kFirstRow; y <= kLastRow; ++y)
            s += letter(m.at(x, y));
        return s;
    }
    std::string row(int y) const {
        std::string s;
        for (int x = kFirstCol; x <= kLastCol; ++x)
            s += letter(m.at(x, y));
        return s;
    }

    // The matrix must already hold the kind at its new cell when the tile is told to follow.
    void onSlide(BoardPos from, BoardPos to) override {
        ++moves;
        ASSERT_NE(tiles[from], kNoTuvo) << "no tile stands on the source cell";
        ASSERT_EQ(tiles[to], kNoTuvo) << "the target cell already has a tile";
        EXPECT_EQ(m[to], tiles[from]) << "the matrix moves before the tile";
        EXPECT_EQ(m[from], kNoTuvo);
        tiles[to] = tiles[from];
        tiles[from] = kNoTuvo;
    }

private:
    void set(int x, int y, char c) {
        m.at(x, y) = tiles.at(x, y) = c == '.' ? kNoTuvo : toTuvoType(c - 'A' + 1);
    }
    static char letter(TypeOfTuvo k) {
        return k == kNoTuvo ? '.' : (k <= 26 ? static_cast<char>('A' + k - 1) : '#');
    }
};
