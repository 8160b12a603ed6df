// The 48-bit linear congruential generator of the C library's lrand48, as an object: the same seed
// gives the same draws, so boards dealt from it match the ones the game has always dealt.
#pragma once

#include <cstdint>

namespace logic {

class Rand48 {
public:
    explicit Rand48(long seed = 0) { reseed(seed); }
    // As srand48: the seed's low 32 bits above 0x330E.
    void reseed(long seed) { state_ = ((static_cast<std::uint64_t>(seed) & 0xFFFFFFFFu) << 16) | 0x330Eu; }
    // As lrand48: X = (0x5DEECE66D X + 11) mod 2^48, the top 31 bits.
    long next() {
        state_ = (kMultiplier * state_ + kIncrement) & kMask;
        return static_cast<long>(state_ >> 17);
    }

private:
    static constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t kIncrement = 0xB;
    static constexpr std::uint64_t kMask = (1ULL << 48) - 1;
    std::uint64_t state_ = 0;
};

} // namespace logic
