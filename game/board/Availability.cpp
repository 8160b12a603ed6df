// The move search over the matrix, with fixed-size scratch so it can run every frame.
#include "Availability.h"

#include "PathSearch.h"

#include <array>

namespace logic {

namespace {

// Entries of list from count on were never written, so the search has to stop at count and not at
// the array's size.
bool contains(const std::array<TypeOfTuvo, kTileCount>& list, int count, TypeOfTuvo k) {
    for (int i = 0; i < count; ++i)
        if (list[static_cast<std::size_t>(i)] == k) return true;
    return false;
}

} // namespace

bool hasMove(const BoardMatrix& m) {
    // Neither array is initialised. The scan covers 14 x 8 = 112 interior cells, so kTileCount
    // slots hold the worst case without a bounds check.
    std::array<TypeOfTuvo, kTileCount> tried;
    int triedCount = 0;
    std::array<BoardPos, kTileCount> cells;

    for (int x = kFirstCol; x <= kLastCol; ++x)
        for (int y = kFirstRow; y <= kLastRow; ++y) {
            const TypeOfTuvo k = m.at(x, y);
            if (k == kNoTuvo || contains(tried, triedCount, k)) continue;
            // Noting the kind here is enough to skip its later cells, because the loops below test
            // all its pairs in one go.
            tried[static_cast<std::size_t>(triedCount++)] = k;

            // Every cell of k, in scan order.
            int count = 0;
            for (int cx = kFirstCol; cx <= kLastCol; ++cx)
                for (int cy = kFirstRow; cy <= kLastRow; ++cy)
                    if (m.at(cx, cy) == k) cells[static_cast<std::size_t>(count++)] = cellAt(cx, cy);

            // Three cells give (0,1), (0,2), (1,2). A kind with a single cell gives no pair and
            // the scan moves on.
            for (int l = 0; l + 1 < count; ++l)
                for (int n = l + 1; n < count; ++n)
                    if (findPath(m, cells[static_cast<std::size_t>(l)], cells[static_cast<std::size_t>(n)],
                                 nullptr))
                        return true;
        }
    return false;
}

} // namespace logic
