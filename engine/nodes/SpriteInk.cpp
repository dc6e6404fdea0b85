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
constexpr double kMostQuads = 4096;

bool sameColor(const QuadVertex& a, const QuadVertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The texel span a tile of `period` texels starting at `origin` shows of
// [from, to), or false when none of it lies inside.
bool clip(int x0, int x1, float origin, float from, float to, float* a, float* b) {
    *a = std::max(origin + static_cast<float>(x0), from);
    *b = std::min(origin + static_cast<float>(x1), to);
    return *a < *b;
}

// Texel positions (the image's repeats included) to corners of the whole
// quad's plane: world points exact at its corners, texture coordinates.
struct TexelPlane {
    const Quad& whole;
    float width, height;  // texels of the image
    float u0, u1, v0, v1;  // texels at the quad's left and right, bottom and top

    QuadVertex at(float u, float v) const {
        const float s = (u - u0) / (u1 - u0), t = (v - v0) / (v1 - v0);
        const QuadVertex &bl = whole.bl, &br = whole.br, &tl = whole.tl, &tr = whole.tr;
        QuadVertex p = bl;
        p.x = (1 - s) * (1 - t) * bl.x + s * (1 - t) * br.x + (1 - s) * t * tl.x + s * t * tr.x;
        p.y = (1 - s) * (1 - t) * bl.y + s * (1 - t) * br.y + (1 - s) * t * tl.y + s * t * tr.y;
        p.u = u / width;
        p.v = v / height;
        return p;
    }
};

// The texels a..b across, c..d down as one quad, its corners on the sides of
// the whole quad's own: the same turn.
void addRectangle(const TexelPlane& plane, float a, float b, float c, float d, std::vector<Quad>& out) {
    const float left = plane.u0 < plane.u1 ? a : b, right = plane.u0 < plane.u1 ? b : a;
    const float bottom = plane.v0 < plane.v1 ? c : d, top = plane.v0 < plane.v1 ? d : c;
    out.push_back({plane.at(left, bottom), plane.at(right, bottom), plane.at(left, top), plane.at(right, top)});
}

using TexelPoint = std::pair<float, float>;  // across, down

// Triangles between two parallel lines of points, from their first pair to
// their last, each two that share an edge in one quad (a quad draws bl, br,
// tl and tl, br, tr), a lone last one with a flat second half. `along` is
// 0 when the lines run across, 1 when they run down.
void addZipper(const TexelPlane& plane, const std::vector<TexelPoint>& p, const std::vector<TexelPoint>& q, int along,
               std::vector<Quad>& out) {
    auto key = [along](const TexelPoint& t) { return along == 0 ? t.first : t.second; };
    auto at = [&](const TexelPoint& t) { return plane.at(t.first, t.second); };
    size_t i = 0, j = 0;
    bool pending = false;
    TexelPoint lone, sharedA, sharedB;  // the pending triangle: its corner off the edge it shares next
    while (i + 1 < p.size() || j + 1 < q.size()) {
        const bool onP = j + 1 >= q.size() || (i + 1 < p.size() && key(p[i + 1]) <= key(q[j + 1]));
        const TexelPoint next = onP ? p[i + 1] : q[j + 1];
        if (pending) {
            out.push_back({at(lone), at(sharedA), at(sharedB), at(next)});
            pending = false;
        } else {
            // This triangle is p[i], q[j], next; the one after shares next and what stays.
            lone = onP ? p[i] : q[j];
            sharedA = onP ? q[j] : p[i];
            sharedB = next;
            pending = true;
        }
        (onP ? i : j)++;
    }
    if (pending) out.push_back({at(lone), at(sharedA), at(sharedB), at(sharedB)});
}

// The same texels with the neighbours' corners on their outline (those on a
// side the whole quad cut are gone with it): between the two sides that hold
// them, or as a fan about the middle when three or four sides do.
void addOutlined(const TexelPlane& plane, const InkPiece& piece, float originU, float originV, float a, float b,
                 float c, float d, std::vector<Quad>& out) {
    static std::vector<TexelPoint> top, bottom, left, right, outline;  // the render thread's alone
    auto side = [](std::vector<TexelPoint>& into, const std::vector<int>& points, bool whole, bool across, float origin,
                   float fixed, float lo, float hi, TexelPoint first, TexelPoint last) {
        into.assign(1, first);
        if (whole)
            for (int point : points) {
                const float t = origin + static_cast<float>(point);
                if (t > lo && t < hi) into.push_back(across ? TexelPoint(t, fixed) : TexelPoint(fixed, t));
            }
        into.push_back(last);
    };
    const TexelRect& r = piece.box;
    side(top, piece.alongTop, c == originV + r.y0, true, originU, c, a, b, {a, c}, {b, c});
    side(bottom, piece.alongBottom, d == originV + r.y1, true, originU, d, a, b, {a, d}, {b, d});
    side(left, piece.alongLeft, a == originU + r.x0, false, originV, a, c, d, {a, c}, {a, d});
    side(right, piece.alongRight, b == originU + r.x1, false, originV, b, c, d, {b, c}, {b, d});
    if (left.size() == 2 && right.size() == 2) return addZipper(plane, top, bottom, 0, out);
    if (top.size() == 2 && bottom.size() == 2) return addZipper(plane, left, right, 1, out);
    // Round the outline about the middle: two triangles a quad, the last maybe flat.
    outline.assign(top.begin(), top.end() - 1);
    outline.insert(outline.end(), right.begin(), right.end() - 1);
    outline.insert(outline.end(), bottom.rbegin(), bottom.rend() - 1);
    outline.insert(outline.end(), left.rbegin(), left.rend() - 1);
    const QuadVertex middle = plane.at((a + b) / 2, (c + d) / 2);
    const size_t n = outline.size();
    auto at = [&](size_t i) { return plane.at(outline[i % n].first, outline[i % n].second); };
    for (size_t k = 0; k < n; k += 2) out.push_back({at(k), middle, at(k + 1), k + 2 <= n ? at(k + 2) : at(k + 1)});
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
    // Counted before any of it is made an int: a rectangle can be any size.
    const double across = std::ceil(uTo / w) - std::floor(uFrom / w), down = std::ceil(vTo / h) - std::floor(vFrom / h);
    if (!(across * down * static_cast<double>(ink.pieces.size()) <= kMostQuads) ||
        !(std::fabs(uFrom / w) < 1e6f && std::fabs(vFrom / h) < 1e6f))
        return false;
    const int firstCol = static_cast<int>(std::floor(uFrom / w)), lastCol = firstCol + static_cast<int>(across);
    const int firstRow = static_cast<int>(std::floor(vFrom / h)), lastRow = firstRow + static_cast<int>(down);

    const TexelPlane plane{whole, w, h, u0, u1, v0, v1};
    for (int row = firstRow; row < lastRow; ++row) {
        for (int col = firstCol; col < lastCol; ++col) {
            const float originU = static_cast<float>(col) * w, originV = static_cast<float>(row) * h;
            for (const InkPiece& piece : ink.pieces) {
                float a, b, c, d;
                if (!clip(piece.box.x0, piece.box.x1, originU, uFrom, uTo, &a, &b) ||
                    !clip(piece.box.y0, piece.box.y1, originV, vFrom, vTo, &c, &d))
                    continue;
                if (piece.plain()) addRectangle(plane, a, b, c, d, out);
                else addOutlined(plane, piece, originU, originV, a, b, c, d, out);
            }
        }
    }
    return true;
}

}  // namespace zv
