/*
 * Keeps, for vertical strips of the surface, a height below which drawing is hidden, and answers
 * two questions from it: which scissor boxes remain to be drawn in, and whether a whole span is
 * out of sight. The boxes come from the bands, the visibility test from the separate cull columns.
 */
#include "engine/render/OccluderBands.h"

#include <algorithm>
#include <cstring>

namespace zv {

bool OccluderBands::hidesAnything() const {
    for (int f : floor)
        if (f > 0) return true;
    return false;
}

void OccluderBands::raise(const OccluderBands& other) {
    if (!other.hidesAnything()) return;
    // Nothing is hidden here yet, so the other's strip edges and projection are taken along with
    // its floors; the merge below keeps this object's own.
    if (!hidesAnything()) {
        *this = other;
        return;
    }
    for (int b = 0; b < kBands; ++b) floor[b] = std::max(floor[b], other.floor[b]);
    for (int c = 0; c < kCullColumns; ++c) cullFloor[c] = std::max(cullFloor[c], other.cullFloor[c]);
}

bool OccluderBands::operator==(const OccluderBands& o) const {
    return std::memcmp(left, o.left, sizeof left) == 0 && std::memcmp(floor, o.floor, sizeof floor) == 0 &&
           std::memcmp(cullFloor, o.cullFloor, sizeof cullFloor) == 0 &&
           surfaceHeight == o.surfaceHeight && std::memcmp(projection, o.projection, sizeof projection) == 0;
}

int OccluderBands::boxes(float top, ScissorBox* out) const {
    int n = 0;
    for (int b = 0; b < kBands;) {
        // Adjacent bands of equal floor share one box. With floors 0, 0, 120, 120 and top 100,
        // only the first two give a box; `out` needs room for kBands boxes.
        int e = b + 1;
        while (e < kBands && floor[e] == floor[b]) ++e;
        if (floor[b] < top && left[e] > left[b] && floor[b] < surfaceHeight) {
            ScissorBox& box = out[n++];
            box.x = left[b];
            box.y = floor[b];
            box.width = left[e] - left[b];
            box.height = surfaceHeight - floor[b];
        }
        b = e;
    }
    return n;
}

bool OccluderBands::hides(float fromX, float toX, float top) const {
    const int width = left[kBands];
    // Written as a negation so that a NaN bound also answers "not hidden".
    if (!(toX >= fromX) || width <= 0) return false;
    if (toX < 0 || fromX > static_cast<float>(width)) return true;  // off the surface: nothing shows
    // The columns the span reaches, and one more each side for rounding.
    const float w = static_cast<float>(width);
    const int first = std::max(0, static_cast<int>(std::max(fromX, 0.0f) * kCullColumns / w) - 1);
    const int last = std::min(kCullColumns - 1, static_cast<int>(std::min(toX, w) * kCullColumns / w) + 1);
    for (int c = first; c <= last; ++c) {
        // Drops the columns added for rounding that the span does not really touch, as their lower
        // floors could deny a valid hit.
        if (toX < static_cast<float>(cullColumnLeft(c)) || fromX > static_cast<float>(cullColumnLeft(c + 1))) continue;
        if (top > static_cast<float>(cullFloor[c])) return false;
    }
    return true;
}

}  // namespace zv
