#pragma once

#include <cstdint>

namespace assetgen {

/// A small seeded generator (PCG32) so that every run draws the same art and sounds.
class Random {
public:
    explicit Random(uint64_t seed) { state_ = seed * 6364136223846793005ULL + 1442695040888963407ULL; next(); }

    /// Uniform 32-bit value.
    uint32_t next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    /// Uniform in [0, 1).
    double unit() { return next() * (1.0 / 4294967296.0); }
    /// Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    /// Uniform integer in [0, n).
    int below(int n) { return static_cast<int>(unit() * n); }
    /// Uniform in [-1, 1).
    double signedUnit() { return unit() * 2.0 - 1.0; }

private:
    uint64_t state_ = 0;
};

}  // namespace assetgen
