// A model of the deal written apart from the game's code, for golden boards: the C library's 48-bit
// generator spelled out, the shuffle, the picks from the refilling pool, and the fill in scan order.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace dealmodel {

// srand48 puts the seed's low 32 bits above 0x330E; each draw is X = (0x5DEECE66D X + 11) mod 2^48,
// and lrand48 returns the top 31 of the 48 bits.
class Rand48 {
public:
    explicit Rand48(long seed) : x_(((static_cast<std::uint64_t>(seed) & 0xFFFFFFFFu) << 16) | 0x330Eu) {}
    long next() {
        x_ = (0x5DEECE66DULL * x_ + 0xBu) & ((1ULL << 48) - 1);
        return static_cast<long>(x_ >> 17);
    }

private:
    std::uint64_t x_;
};

// For i from 1 up: swap place i with place (draw mod (i + 1)).
inline void shuffle(std::vector<int>& list, Rand48& rng) {
    for (std::size_t i = 1; i < list.size(); ++i)
        std::swap(list[i], list[static_cast<std::size_t>(rng.next()) % (i + 1)]);
}

// Cells [x][y] of the 16 x 10 matrix.
using Board = std::array<std::array<int, 10>, 16>;

// 56 picks, each the first kind of the freshly shuffled pool (1..kinds, refilled with
// 1..kinds-1 when empty); the picks twice over, shuffled once; x outer, y inner, the ring empty.
inline Board deal(long seed, int kinds) {
    Rand48 rng(seed);
    std::vector<int> pool;
    for (int k = 1; k <= kinds; ++k)
        pool.push_back(k);
    std::vector<int> picks;
    while (picks.size() < 56) {
        if (pool.empty())
            for (int k = 1; k < kinds; ++k)
                pool.push_back(k);
        shuffle(pool, rng);
        picks.push_back(pool.front());
        pool.erase(pool.begin());
    }
    std::vector<int> list = picks;
    list.insert(list.end(), picks.begin(), picks.end());
    shuffle(list, rng);

    Board board{};
    std::size_t next = 0;
    for (int x = 1; x <= 14; ++x)
        for (int y = 1; y <= 8; ++y)
            board[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = list[next++];
    return board;
}

// Two equal kinds side by side: such a board has a move, so the game deals it without a reshuffle.
inline bool hasTouchingPair(const Board& b) {
    for (std::size_t x = 1; x <= 14; ++x)
        for (std::size_t y = 1; y <= 8; ++y)
            if ((x < 14 && b[x][y] == b[x + 1][y]) || (y < 8 && b[x][y] == b[x][y + 1])) return true;
    return false;
}

} // namespace dealmodel
