#pragma once

#include <vector>

#include <box2d/box2d.h>

#include "engine/math/AffineTransform.h"
#include "engine/math/Vec2.h"

namespace zv {
class Renderer;
}

/// A Box2D debug renderer that outlines the physics shapes. `b2World::DebugDraw`
/// fills a list of line segments (in points, `ratio` points per metre); `render`
/// then draws them with the engine's "ShaderPosition_uColor" program and empties
/// the list. The game installs it only through `terrain::setDebugDraw`.
class PhysicsDebugDraw : public b2Draw {
public:
    /// `ratio`: points per metre (the game passes physics::kPointsPerMetre).
    explicit PhysicsDebugDraw(float ratio);

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    /// One outline segment, in points, with its colour (0..1 each).
    struct Line {
        zv::Vec2 a;
        zv::Vec2 b;
        b2Color color;
    };
    /// Segments recorded since the last `render`.
    const std::vector<Line>& lines() const { return lines_; }
    /// Draws the recorded segments with `nodeToWorld` (the node whose
    /// coordinates the physics positions are in) and clears them.
    void render(zv::Renderer& renderer, const zv::AffineTransform& nodeToWorld);
    float ratio() const { return ratio_; }

private:
    void addLine(const b2Vec2& a, const b2Vec2& b, const b2Color& color);

    float ratio_;
    std::vector<Line> lines_;
};
