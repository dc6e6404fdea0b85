/*
 * Turns Box2D's debug-draw callbacks into coloured line segments and draws them later in one pass.
 * Each shape callback ends in `addLine`, which scales from physics units by `ratio_` and appends
 * to `lines_`. `render` then draws the collected segments and empties the list, so it has to
 * follow the callbacks of each frame; without it the list would keep growing.
 */
#include "Classes/PhysicsDebugDraw.h"

#include <cmath>

#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"

using namespace zv;

namespace {
constexpr int kCircleSegments = 16;
}

PhysicsDebugDraw::PhysicsDebugDraw(float ratio) : ratio_(ratio) {}

void PhysicsDebugDraw::addLine(const b2Vec2& a, const b2Vec2& b, const b2Color& color) {
    lines_.push_back({Vec2(a.x * ratio_, a.y * ratio_), Vec2(b.x * ratio_, b.y * ratio_), color});
}

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    // The modulo joins the last vertex back to the first; a count of 0 adds nothing.
    for (int32 i = 0; i < vertexCount; ++i) addLine(vertices[i], vertices[(i + 1) % vertexCount], color);
}

void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    DrawPolygon(vertices, vertexCount, color);
}

void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    b2Vec2 previous = center + b2Vec2(radius, 0);
    // Sixteen chords of 22.5 degrees each; the last ends at the full turn, which closes the
    // outline.
    for (int i = 1; i <= kCircleSegments; ++i) {
        const float a = 2 * b2_pi * i / kCircleSegments;
        const b2Vec2 next = center + b2Vec2(radius * std::cos(a), radius * std::sin(a));
        addLine(previous, next, color);
        previous = next;
    }
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    DrawCircle(center, radius, color);
    // The spoke from centre to rim makes the body's rotation visible.
    addLine(center, center + radius * axis, color);
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    addLine(p1, p2, color);
}

void PhysicsDebugDraw::DrawTransform(const b2Transform& xf) {
    const float axis = 0.4f;  // metres
    addLine(xf.p, xf.p + axis * xf.q.GetXAxis(), b2Color(1, 0, 0));
    addLine(xf.p, xf.p + axis * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    // `size` is in drawn units, so it is divided by the ratio that `addLine` multiplies back in.
    // With size 8 and ratio 32, half is 0.125 and the cross spans 8 units.
    const float half = size / 2 / ratio_;
    addLine(p - b2Vec2(half, 0), p + b2Vec2(half, 0), color);
    addLine(p - b2Vec2(0, half), p + b2Vec2(0, half), color);
}

void PhysicsDebugDraw::render(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // One draw call per run of segments of the same colour.
    std::vector<float> run;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        run.insert(run.end(), {line.a.x, line.a.y, line.b.x, line.b.y});
        const bool last = i + 1 == lines_.size();
        const b2Color& c = line.color;
        // `last` is tested first so that `lines_[i + 1]` is not read past the end.
        if (last || lines_[i + 1].color.r != c.r || lines_[i + 1].color.g != c.g || lines_[i + 1].color.b != c.b ||
            lines_[i + 1].color.a != c.a) {
            // Each vertex is two floats, hence the halved count: two segments give 8 floats and 4
            // vertices.
            renderer.drawVertexArrays(kShaderPositionUColor, nodeToWorld, GL_LINES, run.data(), nullptr,
                                      static_cast<int>(run.size() / 2), nullptr, Color4F{c.r, c.g, c.b, c.a});
            run.clear();
        }
    }
    lines_.clear();
}
