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
    if (!hidesAnything()) {
        *this = other;
        return;
    }
    for (int b = 0; b < kBands; ++b) floor[b] = std::max(floor[b], other.floor[b]);
}

bool OccluderBands::operator==(const OccluderBands& o) const {
    return std::memcmp(left, o.left, sizeof left) == 0 && std::memcmp(floor, o.floor, sizeof floor) == 0 &&
           surfaceHeight == o.surfaceHeight && std::memcmp(projection, o.projection, sizeof projection) == 0;
}

int OccluderBands::boxes(float top, ScissorBox* out) const {
    int n = 0;
    for (int b = 0; b < kBands;) {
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
    if (toX < fromX) return false;
    for (int b = 0; b < kBands; ++b) {
        if (toX < static_cast<float>(left[b]) || fromX > static_cast<float>(left[b + 1])) continue;
        if (top > static_cast<float>(floor[b])) return false;
    }
    return true;
}

}  // namespace zv
