// Run-length packing of pictures.
#include "PixelRuns.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Packs each row on its own, so no run crosses from one row to the next, and unpacks the same list
// one row at a time. Lengths share a word with the kind bit, which tells the reader how many words
// to take before the next length word. Unpacking therefore needs the width the list was packed
// with, while the pitch may differ.
std::vector<uint32_t> packRuns(const uint32_t* pixels, int w, int h, int pitch) {
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = pixels + size_t(y) * size_t(pitch);
        int literal = 0; // where the pixels kept as they are start
        auto flush = [&](int end) {
            if (end <= literal) return;
            out.push_back(uint32_t(end - literal) << 1 | 1);
            out.insert(out.end(), row + literal, row + end);
        };
        int x = 0;
        while (x < w) {
            int run = 1;
            while (x + run < w && row[x + run] == row[x])
                ++run;
            // Shorter runs cost more as a run than as they are.
            if (run >= 3) {
                // The row A A A B C becomes 6, A, 5, B, C: 3 << 1 for the run, then 2 << 1 | 1 for
                // the two kept pixels.
                flush(x);
                out.push_back(uint32_t(run) << 1);
                out.push_back(row[x]);
                literal = x + run;
            }
            x += run;
        }
        flush(w);
    }
    out.shrink_to_fit();
    return out;
}

void unpackRuns(const std::vector<uint32_t>& runs, uint32_t* pixels, int w, int h, int pitch) {
    size_t i = 0;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(pitch);
        int x = 0;
        while (x < w && i < runs.size()) {
            const uint32_t word = runs[i++];
            const int n = std::min(int(word >> 1), w - x);
            if (word & 1) {
                // A list that ends early stops the unpacking, leaving the remaining pixels
                // untouched.
                if (i + size_t(n) > runs.size()) return;
                std::memcpy(row + x, runs.data() + i, size_t(n) * sizeof(uint32_t));
                i += word >> 1;
            } else {
                if (i >= runs.size()) return;
                std::fill_n(row + x, n, runs[i++]);
            }
            x += n;
        }
    }
}

} // namespace engine
