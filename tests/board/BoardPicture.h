// Boards written as pictures: ten rows of sixteen characters, the top line is row 9.
//   '.' empty   '#' a blocking tile   'a' 'b' the two cells of a pair   'A'..'Z' kinds 1..26
#pragma once

#include "board/BoardTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

using namespace logic;

constexpr TypeOfTuvo kBlock = static_cast<TypeOfTuvo>(99);

struct Picture {
    BoardMatrix m;
    BoardPos a{-1, -1}, b{-1, -1};
};

using PictureRows = std::array<const char*, kBoardRows>;

// Two kinds in a 2 x 2 block, crosswise (A at (5, 5) and (6, 6), B at (5, 6) and (6, 5)): no move.
inline constexpr PictureRows kCrosswiseBlock = {"................", //
                                                "................", //
                                                "................", //
                                                "................", //
                                                ".....BA.........", //
                                                ".....AB.........", //
                                                "................", //
                                                "................", //
                                                "................", //
                                                "................"};

inline Picture parsePicture(const PictureRows& rows) {
    Picture p;
    int y = kBoardRows - 1;
    for (const char* line : rows) {
        const std::string s(line);
        EXPECT_EQ(s.size(), static_cast<size_t>(kBoardCols)) << "row " << y << ": " << s;
        for (int x = 0; x < kBoardCols && x < static_cast<int>(s.size()); ++x) {
            const char c = s[static_cast<size_t>(x)];
            TypeOfTuvo& cell = p.m.at(x, y);
            if (c == '.')
                cell = kNoTuvo;
            else if (c == '#')
                cell = kBlock;
            else if (c == 'a' || c == 'b') {
                cell = toTuvoType(1);
                (c == 'a' ? p.a : p.b) = cellAt(x, y);
            } else if (c >= 'A' && c <= 'Z')
                cell = toTuvoType(c - 'A' + 1);
            else
                ADD_FAILURE() << "unknown cell '" << c << "'";
        }
        --y;
    }
    return p;
}

// The picture of a matrix in the same notation (kinds above 26 and blocks print as '#').
inline std::string drawPicture(const BoardMatrix& m) {
    std::string out;
    for (int y = kBoardRows - 1; y >= 0; --y) {
        for (int x = 0; x < kBoardCols; ++x) {
            const int k = m.at(x, y);
            out += k == 0 ? '.' : (k <= 26 ? static_cast<char>('A' + k - 1) : '#');
        }
        out += '\n';
    }
    return out;
}

// So that failed comparisons of matrices print as pictures.
inline void PrintTo(const BoardMatrix& m, std::ostream* os) { *os << "\n" << drawPicture(m); }

inline std::string describe(const Path& path) {
    std::string s;
    for (int i = 0; i < path.count; ++i)
        s += "(" + std::to_string(path.points[static_cast<size_t>(i)].col()) + "," +
             std::to_string(path.points[static_cast<size_t>(i)].row()) + ")";
    return s;
}

inline std::string describe(const std::vector<BoardPos>& points) {
    Path p;
    p.count = static_cast<int>(points.size());
    for (size_t i = 0; i < points.size() && i < 4; ++i)
        p.points[i] = points[i];
    return describe(p);
}
