#include "engine/nodes/SpriteInk.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GL.h"
#include "engine/render/InkRects.h"
#include "engine/render/Texture2D.h"

namespace zv {

namespace {

// Above this share of its area, one quad blends little more than the parts
// would, for far fewer vertices.
constexpr double kMostlyClear = 0.5;
// A rectangle repeated this often is drawn whole: the quads would cost more
// on the render thread than the pixels they spare.
constexpr size_t kMostQuads = 4096;

bool sameColor(const QuadVertex& a, const QuadVertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The texel span a tile of `period` texels starting at `origin` shows of
// [from, to), or false when none of it lies inside.
bool clip(int x0, int x1, float origin, float from, float to, float* a, float* b) {
    *a = std::max(origin + static_cast<float>(x0), from);
    *b = std::min(origin + static_cast<float>(x1), to);
    return *a < *b;
}

}  // namespace

bool clearTexelsLeaveTarget(BlendFunc blend) {
    return blend.src == GL_SRC_ALPHA && (blend.dst == GL_ONE_MINUS_SRC_ALPHA || blend.dst == GL_ONE);
}

bool inkQuads(const Quad& whole, Texture2D& texture, std::vector<Quad>& out) {
    out.clear();
    const QuadVertex &bl = whole.bl, &br = whole.br, &tl = whole.tl, &tr = whole.tr;
    if (!sameColor(bl, br) || !sameColor(bl, tl) || !sameColor(bl, tr)) return false;
    // Texture axes along the quad's edges: u across bl..br, v up bl..tl.
    if (bl.v != br.v || tl.v != tr.v || bl.u != tl.u || br.u != tr.u || bl.u == br.u || bl.v == tl.v) return false;
    const InkRects& ink = texture.inkRects();
    if (ink.coverage > kMostlyClear) return false;
    const float w = static_cast<float>(ink.width), h = static_cast<float>(ink.height);
    const float u0 = bl.u * w, u1 = br.u * w, v0 = bl.v * h, v1 = tl.v * h;  // in texels
    const float uFrom = std::min(u0, u1), uTo = std::max(u0, u1), vFrom = std::min(v0, v1), vTo = std::max(v0, v1);
    // Past an edge that clamps, the edge texels smear: not what the rectangles hold.
    const TexParams& params = texture.texParams();
    const bool pot = texture.isPowerOfTwo();
    if (!(pot && params.wrapS == GL_REPEAT) && (uFrom < 0 || uTo > w)) return false;
    if (!(pot && params.wrapT == GL_REPEAT) && (vFrom < 0 || vTo > h)) return false;
    const int firstCol = static_cast<int>(std::floor(uFrom / w)), lastCol = static_cast<int>(std::ceil(uTo / w));
    const int firstRow = static_cast<int>(std::floor(vFrom / h)), lastRow = static_cast<int>(std::ceil(vTo / h));
    if (static_cast<size_t>(lastCol - firstCol) * static_cast<size_t>(lastRow - firstRow) * ink.pieces.size() > kMostQuads)
        return false;

    // A texel position to world points, exact at the quad's corners.
    auto corner = [&](float u, float v) {
        const float s = (u - u0) / (u1 - u0), t = (v - v0) / (v1 - v0);
        QuadVertex p = bl;
        p.x = (1 - s) * (1 - t) * bl.x + s * (1 - t) * br.x + (1 - s) * t * tl.x + s * t * tr.x;
        p.y = (1 - s) * (1 - t) * bl.y + s * (1 - t) * br.y + (1 - s) * t * tl.y + s * t * tr.y;
        p.u = u / w;
        p.v = v / h;
        return p;
    };
    static std::vector<std::pair<float, float>> outline;  // the render thread's alone
    for (int row = firstRow; row < lastRow; ++row) {
        for (int col = firstCol; col < lastCol; ++col) {
            const float originU = static_cast<float>(col) * w, originV = static_cast<float>(row) * h;
            for (const InkPiece& piece : ink.pieces) {
                const TexelRect& r = piece.box;
                float a, b, c, d;
                if (!clip(r.x0, r.x1, originU, uFrom, uTo, &a, &b) || !clip(r.y0, r.y1, originV, vFrom, vTo, &c, &d))
                    continue;
                if (piece.plain()) {
                    // Corners on the sides of the whole quad's own: the same turn.
                    const float left = u0 < u1 ? a : b, right = u0 < u1 ? b : a;
                    const float bottom = v0 < v1 ? c : d, top = v0 < v1 ? d : c;
                    out.push_back({corner(left, bottom), corner(right, bottom), corner(left, top), corner(right, top)});
                    continue;
                }
                // Round the outline with the neighbours' corners on it, as a fan
                // about the middle: two triangles a quad, the last maybe flat.
                outline.clear();
                auto along = [&](const std::vector<int>& points, bool reversed, float fixed, bool horizontal,
                                 float origin, float lo, float hi) {
                    for (size_t k = 0; k < points.size(); ++k) {
                        const float p = origin + static_cast<float>(points[reversed ? points.size() - 1 - k : k]);
                        if (p > lo && p < hi) outline.push_back(horizontal ? std::make_pair(p, fixed) : std::make_pair(fixed, p));
                    }
                };
                const bool topWhole = c == originV + r.y0, bottomWhole = d == originV + r.y1;
                const bool leftWhole = a == originU + r.x0, rightWhole = b == originU + r.x1;
                outline.push_back({a, c});
                if (topWhole) along(piece.alongTop, false, c, true, originU, a, b);
                outline.push_back({b, c});
                if (rightWhole) along(piece.alongRight, false, b, false, originV, c, d);
                outline.push_back({b, d});
                if (bottomWhole) along(piece.alongBottom, true, d, true, originU, a, b);
                outline.push_back({a, d});
                if (leftWhole) along(piece.alongLeft, true, a, false, originV, c, d);
                const QuadVertex middle = corner((a + b) / 2, (c + d) / 2);
                const size_t n = outline.size();
                for (size_t k = 0; k < n; k += 2) {
                    auto at = [&](size_t i) { return corner(outline[i % n].first, outline[i % n].second); };
                    out.push_back({at(k), middle, at(k + 1), k + 2 <= n ? at(k + 2) : at(k + 1)});
                }
            }
        }
    }
    return true;
}

}  // namespace zv
