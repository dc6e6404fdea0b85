/*
 * Advances the Box2D world by one fixed step and turns point lines into ground edges.
 */
#include "Classes/WorldPhysics.h"

#include <box2d/box2d.h>

namespace physics {

void step(b2World& world) {
    world.Step(static_cast<float>(kStep), kVelocityIterations, kPositionIterations);
    world.ClearForces();
}

void setEdges(b2Body& body, const zv::Vec2* points, int count) {
    for (b2Fixture* f = body.GetFixtureList(); f;) {
        // Read before DestroyFixture frees the fixture holding the link.
        b2Fixture* next = f->GetNext();
        body.DestroyFixture(f);
        f = next;
    }
    // Three points give two edges; fewer than two leave no fixtures.
    for (int i = 0; i < count - 1; ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(points[i].x / kPointsPerMetre, points[i].y / kPointsPerMetre),
                         b2Vec2(points[i + 1].x / kPointsPerMetre, points[i + 1].y / kPointsPerMetre));
        b2FixtureDef fixture;
        fixture.shape = &edge;
        // Box2D clones the shape, so a local edge suffices.
        body.CreateFixture(&fixture);
    }
}

}  // namespace physics
