// The deal: 56 picks from a refilling pool of kinds, doubled and shuffled.
#include "Dealing.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace logic {

void boardShuffle(std::vector<TypeOfTuvo>& list, Rand48& random) {
    if (list.empty()) return;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const std::size_t j = static_cast<std::size_t>(random.next()) % (i + 1);
        std::swap(list[i], list[j]);
    }
}

namespace {

void refill(std::vector<TypeOfTuvo>& pool, int lastKind) {
    for (int k = 1; k <= lastKind; ++k)
        pool.push_back(toTuvoType(k));
}

} // namespace

std::vector<TypeOfTuvo> dealKinds(int kindCount, Rand48& random) {
    assert(kindCount >= 2 && kindCount <= kPairCount && "a board needs 2 to 56 kinds");
    std::vector<TypeOfTuvo> pool;
    pool.reserve(static_cast<std::size_t>(std::max(kindCount, 0)));
    refill(pool, kindCount);

    std::vector<TypeOfTuvo> deal;
    deal.reserve(kTileCount);
    for (int pick = 0; pick < kPairCount; ++pick) {
        // The refill leaves out the last kind, so it lies on exactly one pair.
        if (pool.empty()) refill(pool, kindCount - 1);
        boardShuffle(pool, random);
        if (pool.empty()) break; // kindCount <= 1: nothing left to pick from
        deal.push_back(pool.front());
        pool.erase(pool.begin());
    }
    const std::size_t picks = deal.size();
    for (std::size_t i = 0; i < picks; ++i)
        deal.push_back(deal[i]);
    boardShuffle(deal, random);
    return deal;
}

void fillBoard(BoardMatrix& m, const std::vector<TypeOfTuvo>& deal) {
    std::size_t next = 0;
    for (int x = 0; x < kBoardCols; ++x)
        for (int y = 0; y < kBoardRows; ++y) {
            m.at(x, y) = isRingCell(x, y) || next >= deal.size() ? kNoTuvo : deal[next++];
        }
}

} // namespace logic
