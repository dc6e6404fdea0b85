/*
 * Records draw calls so they can be drawn again from GL buffers, and adds up how much of the view
 * they cover. Adding a call copies its vertices and sends their clip-space positions to addArea
 * for the totals. upload then moves the copies into buffers, and replay draws them in recorded
 * order, skipping calls that have no buffer, so upload must come first. epoch_ ties the buffers to
 * the GL context they were made in.
 */
#include "engine/render/FrameCapture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"

namespace zv {

namespace {

struct Point2 {
    float x, y;
};

// One side of the clip square: keeps the points with `inside`, adds where
// an edge crosses it.
template <typename Inside, typename Cross>
int clipAgainst(const Point2* in, int n, Point2* out, Inside inside, Cross cross) {
    // Walks the edges, the last one leading back to the first point. A triangle with one corner
    // outside keeps 2 points and gains 2 crossings, making 4; a convex shape grows by at most one
    // point per side.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Point2& a = in[i];
        const Point2& b = in[(i + 1) % n];
        bool ia = inside(a), ib = inside(b);
        if (ia) out[m++] = a;
        if (ia != ib) out[m++] = cross(a, b);
    }
    return m;
}

// Area of a triangle in clip space inside the square -1..1 and the box
// (clip coordinates), as a share of the square (so of the view's pixels).
double visibleShare(Point2 a, Point2 b, Point2 c, const float (&box)[4]) {
    // Three corners plus at most one more for each of the four sides makes 7, which fits in 9.
    Point2 bufA[9] = {a, b, c}, bufB[9];
    int n = 3;
    for (int axis = 0; axis < 2 && n > 0; ++axis) {
        for (int s = 0; s < 2; ++s) {
            // The box is first limited to the view. If the two do not overlap, low exceeds high
            // and no point survives, so the share is 0.
            const float low = std::max(-1.0f, box[axis]), high = std::min(1.0f, box[2 + axis]);
            const float side = s == 0 ? low : high;
            auto coord = [axis](const Point2& p) { return axis == 0 ? p.x : p.y; };
            auto inside = [&](const Point2& p) { return s == 0 ? coord(p) >= side : coord(p) <= side; };
            auto cross = [&](const Point2& p, const Point2& q) {
                // The divisor is not zero: this runs only for an edge with one end inside and the
                // other outside.
                float t = (side - coord(p)) / (coord(q) - coord(p));
                return Point2{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
            };
            n = clipAgainst(bufA, n, bufB, inside, cross);
            // The next side has to cut what this one left, so the result goes back into bufA.
            std::copy(bufB, bufB + n, bufA);
        }
    }
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Point2& p = bufA[i];
        const Point2& q = bufA[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    // The sum is twice the area, its sign set by the winding, and the square's own area is 4. The
    // triangle (-1,-1), (1,-1), (-1,1) sums to 4, so its share is 0.5.
    return std::fabs(twice) / 2 / 4;
}

// m is column-major, as GL has it. There is no division by w, so the result holds for flat
// projections that keep w at 1.
Point2 toClip(const float* m, float x, float y) { return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]}; }

}  // namespace

FrameCapture::~FrameCapture() { releaseBuffers(); }

void FrameCapture::releaseBuffers() {
    // Buffers of a lost context are not ours to delete in the new one.
    if (epoch_ == gl::contextEpoch() && gl::hasCurrentContext()) {
        for (Call& call : calls_)
            if (call.buffer) glDeleteBuffers(1, &call.buffer);
        if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    }
    // The names are cleared even when nothing was deleted, so none of them can be used or deleted
    // later.
    for (Call& call : calls_) call.buffer = 0;
    indexBuffer_ = 0;
}

// The positions must already be in world space: only the projection is applied to them here, while
// addArrays applies a node transform too. The quads are copied, so the caller may reuse its array
// afterwards.
void FrameCapture::addQuads(const Quad* quads, int count, Texture2D* texture, GLProgram* program, BlendFunc blend,
                            bool blended, const ScissorBox* box) {
    Call call;
    call.blended = blended;
    call.cut = box != nullptr;
    if (box) call.box = *box;
    call.program = program;
    call.texture = texture;
    call.blend = blend;
    call.mode = GL_TRIANGLES;
    call.quads = true;
    call.vertices = count * 4;
    call.quadData.assign(quads, quads + count);
    std::vector<float> clip;
    // Two triangles of 3 corners with 2 floats each make 12 floats a quad.
    clip.reserve(static_cast<size_t>(count) * 12);
    const float* m = gl::projection();
    for (int i = 0; i < count; ++i) {
        // The index buffer's two triangles: bl, br, tl and tl, br, tr.
        const Quad& q = quads[i];
        for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tl, &q.br, &q.tr}) {
            Point2 p = toClip(m, v->x, v->y);
            clip.push_back(p.x);
            clip.push_back(p.y);
        }
    }
    addArea(clip.data(), count * 6, GL_TRIANGLES, blended, box);
    calls_.push_back(std::move(call));
}

void FrameCapture::addArrays(GLProgram* program, const AffineTransform& nodeToWorld, unsigned mode,
                             const float* positions, const float* texCoords, int count, Texture2D* texture,
                             Color4F color, BlendFunc blend, bool blended, const ScissorBox* box) {
    Call call;
    call.blended = blended;
    call.cut = box != nullptr;
    if (box) call.box = *box;
    call.program = program;
    call.texture = texture;
    call.blend = blend;
    call.nodeToWorld = nodeToWorld;
    call.color = color;
    call.mode = mode;
    call.vertices = count;
    call.texCoords = texCoords != nullptr;
    // All positions come first, then all texture coordinates: with 4 vertices, floats 0 to 7 and 8
    // to 15. replay works out its offset from this layout.
    call.data.assign(positions, positions + count * 2);
    if (texCoords) call.data.insert(call.data.end(), texCoords, texCoords + count * 2);
    float m[16];
    gl::multiplyProjection(nodeToWorld, m);
    std::vector<float> clip;
    clip.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        Point2 p = toClip(m, positions[2 * i], positions[2 * i + 1]);
        clip.push_back(p.x);
        clip.push_back(p.y);
    }
    addArea(clip.data(), count, mode, blended, box);
    calls_.push_back(std::move(call));
}

// Shares are summed triangle by triangle without regard to overlap, so the totals measure overdraw
// and can pass 1: two quads that each fill the view add 2.
void FrameCapture::addArea(const float* xy, int n, unsigned mode, bool blended, const ScissorBox* cut) {
    auto at = [xy](int i) { return Point2{xy[2 * i], xy[2 * i + 1]}; };
    float box[4] = {-1, -1, 1, 1};
    if (cut) {
        box[0] = cut->clipLeft;
        box[1] = cut->clipBottom;
        box[2] = cut->clipRight;
        box[3] = cut->clipTop;
    }
    double share = 0;
    if (mode == GL_TRIANGLES) {
        for (int i = 0; i + 2 < n; i += 3) share += visibleShare(at(i), at(i + 1), at(i + 2), box);
    } else if (mode == GL_TRIANGLE_STRIP) {
        // Each vertex after the second closes a triangle, so 5 vertices make 3. The winding
        // alternates along a strip, which does not matter as visibleShare drops the sign.
        for (int i = 0; i + 2 < n; ++i) share += visibleShare(at(i), at(i + 1), at(i + 2), box);
    } else if (mode == GL_TRIANGLE_FAN) {
        for (int i = 1; i + 1 < n; ++i) share += visibleShare(at(0), at(i), at(i + 1), box);
    }
    // Lines and points cover next to nothing.
    coveredScreens_ += share;
    if (blended) blendedScreens_ += share;
}

void FrameCapture::upload() {
    if (!gl::hasCurrentContext()) return;
    // The old context took its buffers with it. Clearing the names makes the code below build them
    // again from the copies kept in each call.
    if (epoch_ != gl::contextEpoch()) {
        for (Call& call : calls_) call.buffer = 0;
        indexBuffer_ = 0;
        epoch_ = gl::contextEpoch();
    }
    int mostQuads = 0;
    for (Call& call : calls_) {
        if (call.quads) mostQuads = std::max(mostQuads, call.vertices / 4);
        if (call.buffer) continue;
        glGenBuffers(1, &call.buffer);
        gl::bindArrayBuffer(call.buffer);
        if (call.quads)
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.quadData.size() * sizeof(Quad)),
                         call.quadData.data(), GL_STATIC_DRAW);
        else
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.data.size() * sizeof(float)), call.data.data(),
                         GL_STATIC_DRAW);
    }
    gl::bindArrayBuffer(0);
    if (indexBuffer_ || mostQuads == 0) return;
    // One index buffer is shared by the quad calls. Each call's vertices start at 0 in its own
    // buffer, so a smaller call just uses the front of the list.
    std::vector<GLushort> indices(static_cast<size_t>(mostQuads) * 6);
    for (int q = 0; q < mostQuads; ++q) {
        // Quad 1 has base 4 and gets the indices 4, 5, 6, 6, 5, 7. Indices of 16 bits end at
        // 65535, which limits a call to 16384 quads.
        GLushort base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[static_cast<size_t>(q) * 6];
        i[0] = base;
        i[1] = i[4] = static_cast<GLushort>(base + 1);
        i[2] = i[3] = static_cast<GLushort>(base + 2);
        i[5] = static_cast<GLushort>(base + 3);
    }
    glGenBuffers(1, &indexBuffer_);
    gl::bindElementBuffer(indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    gl::bindElementBuffer(0);
}

void FrameCapture::replay() {
    // After a change of context nothing is drawn until upload has run again.
    if (!gl::hasCurrentContext() || epoch_ != gl::contextEpoch()) return;
    for (Call& call : calls_) {
        if (!call.buffer || !call.program) continue;
        call.program->setMVP(call.nodeToWorld);
        // Only addArrays records a colour for the whole call.
        if (!call.quads) call.program->setUniformColor(call.color);
        if (call.texture) call.texture->bind();
        if (call.blended) gl::blendFunc(call.blend);
        else gl::disableBlending();
        if (call.cut) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(call.box.x, call.box.y, call.box.width, call.box.height);
        }
        gl::bindArrayBuffer(call.buffer);
        if (call.quads) {
            bindQuadVertexAttribs();
            gl::bindElementBuffer(indexBuffer_);
            // 8 vertices are 2 quads, so 12 indices. The null pointer means offset 0 in the bound
            // index buffer.
            glDrawElements(GL_TRIANGLES, call.vertices / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        } else {
            gl::enableVertexAttribs(gl::kAttribFlagPosition | (call.texCoords ? gl::kAttribFlagTexCoords : 0u));
            glVertexAttribPointer(gl::kAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            // The texture coordinates begin after 2 floats for every vertex: at byte 32 for 4
            // vertices.
            if (call.texCoords)
                glVertexAttribPointer(gl::kAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0,
                                      reinterpret_cast<const void*>(sizeof(float) * 2 * call.vertices));
            glDrawArrays(call.mode, 0, call.vertices);
        }
        // Calls without a box never touch the scissor test, so it must be off again before the
        // next one.
        if (call.cut) glDisable(GL_SCISSOR_TEST);
    }
    // With a buffer left bound, later code that passes a pointer to its own memory would have it
    // read as an offset into that buffer.
    gl::bindArrayBuffer(0);
    gl::bindElementBuffer(0);
}

}  // namespace zv
