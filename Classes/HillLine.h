#pragma once

// The hill line between two key points, the one shape of the ground: half a
// cosine wave from one key point to the next, drawn as straight pieces at
// least kMinPieceWidth wide. The terrain builds its strip, its edge body and
// its coin rows from it, the autoplay's look-ahead builds its own ground from
// it, and the tests measure the ground against it.

#include <cmath>

#include "engine/math/Vec2.h"

class HillSpan {
public:
    /// Points: a piece of the line is never narrower than this.
    static constexpr float kMinPieceWidth = 20;

    /// The span from key point `from` to key point `to` (points, to.x > from.x).
    HillSpan(zv::Vec2 from, zv::Vec2 to)
        : from_(from),
          pieces_(static_cast<int>(std::floor((to.x - from.x) / kMinPieceWidth))),
          dx_(pieces_ > 0 ? (to.x - from.x) / pieces_ : 0),
          da_(pieces_ > 0 ? static_cast<float>(M_PI / pieces_) : 0),
          ymid_((from.y + to.y) / 2),
          ampl_((from.y - to.y) / 2) {}

    /// The number of pieces; less than 1 when the key points are closer than
    /// one piece, and then the span carries no ground.
    int pieces() const { return pieces_; }
    /// The line starts exactly at the first key point.
    zv::Vec2 from() const { return from_; }
    /// The end of piece `j`, 1..pieces(); the last is (about) the second key point.
    zv::Vec2 point(int j) const { return zv::Vec2(from_.x + j * dx_, ymid_ + ampl_ * std::cos(j * da_)); }
    /// The height of the line at `x` (points), along the straight pieces;
    /// outside the span, the height of its nearer end.
    float heightAt(float x) const {
        if (pieces_ < 1) return from_.y;
        int j = static_cast<int>(std::floor((x - from_.x) / dx_)) + 1;
        j = j < 1 ? 1 : j > pieces_ ? pieces_ : j;
        const zv::Vec2 a = j == 1 ? from_ : point(j - 1), b = point(j);
        const float t = (x - a.x) / (b.x - a.x);
        return a.y + (b.y - a.y) * (t < 0 ? 0 : t > 1 ? 1 : t);
    }

private:
    zv::Vec2 from_;
    int pieces_;
    float dx_;    ///< points along x per piece
    float da_;    ///< radians of the half wave per piece
    float ymid_;  ///< the wave's middle height
    float ampl_;  ///< and its amplitude, positive when the span falls
};
