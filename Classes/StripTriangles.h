#pragma once

#include "engine/math/Vec2.h"

namespace ground {

/// The triangles of the ground strip that show, each once. The strip's
/// columns are four vertices (bottom left, bottom right, top left, top
/// right), and a strip drawn as such repeats each column's two triangles in
/// the joins between columns: every pixel of the ground is shaded twice.
/// This keeps, for every column, the triangle the strip draws last over each
/// of its halves, in the vertex order the strip gives it, so the picture is
/// the same to the bit: the lower half is the column's first triangle, the
/// upper half the join to the next column (v2, v3, and the next column's
/// first vertex), or for the last column its own second triangle, whose odd
/// place in the strip turns it to (v2, v1, v3).
///
/// `count` strip vertices (a multiple of 4) from `positions` and `texCoords`;
/// writes 6 vertices a column to `outPositions` and `outTexCoords` and
/// returns how many.
inline int stripToTriangles(const zv::Vec2* positions, const zv::Vec2* texCoords, int count, zv::Vec2* outPositions,
                            zv::Vec2* outTexCoords) {
    int n = 0;
    auto put = [&](int i) {
        outPositions[n] = positions[i];
        outTexCoords[n] = texCoords[i];
        ++n;
    };
    for (int c = 0; c + 4 <= count; c += 4) {
        put(c);
        put(c + 1);
        put(c + 2);
        if (c + 4 < count) {
            put(c + 2);
            put(c + 3);
            put(c + 4);
        } else {
            put(c + 2);
            put(c + 1);
            put(c + 3);
        }
    }
    return n;
}

}  // namespace ground
