// The board model: tile kinds, cell coordinates, the 16 x 10 matrix with its empty ring, paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace logic {

// A tile's kind; 0 is an empty cell, kinds run from 1 to the board's kind count.
enum TypeOfTuvo : std::int32_t { kNoTuvo = 0 };

inline TypeOfTuvo toTuvoType(int kind) { return static_cast<TypeOfTuvo>(kind); }

// A cell: column x (0..15, left to right) and row y (0..9, bottom to top), whole numbers in floats.
struct BoardPos {
    float x = 0, y = 0;
    constexpr BoardPos() = default;
    constexpr BoardPos(float x_, float y_) : x(x_), y(y_) {}
    constexpr bool operator==(const BoardPos&) const = default;
    constexpr int col() const { return static_cast<int>(x); }
    constexpr int row() const { return static_cast<int>(y); }
};

constexpr BoardPos cellAt(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

constexpr int kBoardCols = 16;
constexpr int kBoardRows = 10;
constexpr int kFirstCol = 1, kLastCol = 14; // interior
constexpr int kFirstRow = 1, kLastRow = 8;
constexpr int kTileCount = 112;

// The always-empty border ring.
constexpr bool isRingCell(int x, int y) {
    return x == 0 || x == kBoardCols - 1 || y == 0 || y == kBoardRows - 1;
}

// Indexed [x][y], stored column after column (cell (x, y) is element x * 10 + y).
struct BoardMatrix {
    std::array<TypeOfTuvo, kBoardCols * kBoardRows> cells{};

    TypeOfTuvo& at(int x, int y) { return cells[static_cast<std::size_t>(x * kBoardRows + y)]; }
    TypeOfTuvo at(int x, int y) const { return cells[static_cast<std::size_t>(x * kBoardRows + y)]; }
    TypeOfTuvo& operator[](BoardPos p) { return at(p.col(), p.row()); }
    TypeOfTuvo operator[](BoardPos p) const { return at(p.col(), p.row()); }
    bool operator==(const BoardMatrix&) const = default;
};

// The corner points of a connection: 2 (straight), 3 (one turn) or 4 (two turns).
struct Path {
    int count = 0;
    std::array<BoardPos, 4> points{};
};

} // namespace logic
