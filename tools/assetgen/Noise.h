/*
 * Makes repeatable noise that tiles, built from an integer hash with no stored state, so equal
 * arguments give equal values. periodicFbm adds up octaves of periodicNoise, which in turn blends
 * latticeHash values from the four corners of a lattice cell.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen {

/// A hash of two lattice coordinates to [0, 1).
inline double latticeHash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / 16777216.0;
}

/// Smooth value noise in [0, 1) that repeats every periodX by periodY lattice cells.
inline double periodicNoise(double x, double y, int periodX, int periodY, uint32_t seed) {
    double fx = std::floor(x), fy = std::floor(y);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto wrap = [](int v, int p) { return ((v % p) + p) % p; };
    // Both corners wrap on their own: with periodX 4, x 3.5 blends columns 3 and 0, so tiles meet
    // without a seam. The periods must be above zero because wrap divides by them.
    int x0 = wrap(static_cast<int>(fx), periodX), x1 = wrap(static_cast<int>(fx) + 1, periodX);
    int y0 = wrap(static_cast<int>(fy), periodY), y1 = wrap(static_cast<int>(fy) + 1, periodY);
    double a = latticeHash(x0, y0, seed), b = latticeHash(x1, y0, seed);
    double c = latticeHash(x0, y1, seed), d = latticeHash(x1, y1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

/// Octaves of periodicNoise, each twice the frequency and half the weight; [0, 1).
inline double periodicFbm(double x, double y, int periodX, int periodY, int octaves, uint32_t seed) {
    double sum = 0, weight = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * periodicNoise(x, y, periodX, periodY, seed + o * 101);
        total += weight;
        x *= 2;
        y *= 2;
        // The periods double with the coordinates, so each octave still repeats over the span the
        // caller asked for.
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5;
    }
    return sum / total;
}

inline double smoothstep(double e0, double e1, double x) {
    double t = (x - e0) / (e1 - e0);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

}  // namespace assetgen
