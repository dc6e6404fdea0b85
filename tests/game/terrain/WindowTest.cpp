// The visible window of key points, the strip, the edge list and the body.
#include <cmath>
#include <vector>

#include "Classes/HillLine.h"
#include "Classes/PhysicsDebugDraw.h"
#include "Classes/WorldPhysics.h"
#include "tests/game/terrain/TerrainTestSupport.h"

namespace {

using zv::Vec2;
using zv::test::TerrainTest;

/// Last key point whose x is below `limit` (key x grows with the index).
int lastKeyBelow(const terrain* t, float limit) {
    int k = -1;
    while (k + 1 < terrain::kMaxKeyPoints && t->keyPoints[k + 1].x < limit) ++k;
    return k;
}

/// The strip, edges and fixtures agree with the window's key points: each
/// segment contributes its start and hSegments sub-points, one strip quad
/// (four vertices) per sub-point, and one fixture per pair of edge vertices.
/// A build cut short by a capacity ends inside a segment (`complete` false).
/// Returns the number of segments started.
int expectConsistentBuild(const terrain* t, bool complete = true) {
    const int k0 = std::max(t->firstVisibleKey, 0);
    int e = 0;
    int quads = 0;
    int segments = 0;
    for (int k = k0 + 1; k <= t->lastVisibleKey && e < t->edgeVertexCount; ++k) {
        const Vec2 p0 = t->keyPoints[k - 1];
        const Vec2 p1 = t->keyPoints[k];
        const int h = HillSpan(p0, p1).pieces();
        EXPECT_EQ(t->edgeVertices[e], p0) << "segment start " << k;
        const int subs = std::min(h, t->edgeVertexCount - e - 1);
        for (int j = 1; j <= subs; ++j, ++quads) {
            const Vec2 a = t->edgeVertices[e + j - 1];
            const Vec2 b = t->edgeVertices[e + j];
            EXPECT_NEAR(b.x - a.x, (p1.x - p0.x) / h, 1e-2);  // float steps far from 0
            const Vec2* v = t->stripVertices + 4 * quads;
            const Vec2* uv = t->stripTexCoords + 4 * quads;
            // Bottom at y = 0 (v = 1), top on the hill line (v = 0), u = x / 512.
            EXPECT_TRUE(v[0] == Vec2(a.x, 0) && v[1] == Vec2(b.x, 0) && v[2] == a && v[3] == b) << "quad " << quads;
            EXPECT_TRUE(uv[0] == Vec2(a.x / 512, 1) && uv[1] == Vec2(b.x / 512, 1) && uv[2] == Vec2(a.x / 512, 0) &&
                        uv[3] == Vec2(b.x / 512, 0))
                << "quad " << quads;
        }
        if (subs == h) {
            // The last sub-point lands on the key point (within float precision).
            EXPECT_NEAR(t->edgeVertices[e + h].x, p1.x, 1e-2);
            EXPECT_NEAR(t->edgeVertices[e + h].y, p1.y, 1e-2);
        }
        e += subs + 1;
        ++segments;
        if (complete) {
            EXPECT_GE(h, 11);
        }
    }
    EXPECT_EQ(e, t->edgeVertexCount);
    EXPECT_EQ(t->stripVertexCount, 4 * quads);
    if (complete) {
        EXPECT_EQ(segments, t->lastVisibleKey - k0);
    }
    EXPECT_NE(t->groundBody, nullptr);
    if (t->groundBody) {
        EXPECT_EQ(TerrainTest::fixtureCount(t->groundBody), t->edgeVertexCount - 1);
    }
    return segments;
}

TEST_F(TerrainTest, FirstBuildCoversKeyZeroToOneAndThreeQuarterWindows) {
    terrain* t = makeTerrain(0, 300, 1, 11);
    EXPECT_EQ(t->offsetX, 0);
    EXPECT_EQ(t->firstVisibleKey, -1);
    EXPECT_EQ(t->lastVisibleKey, lastKeyBelow(t, 1400));
    EXPECT_EQ(t->getPosition(), Vec2(800.0f / 6, 0));
    EXPECT_EQ(t->getScale(), 1);
    EXPECT_EQ(t->getShaderProgram(), "ShaderPositionTexture");
    EXPECT_EQ(t->rebuildCount, 1);
    expectConsistentBuild(t);
    EXPECT_EQ(t->edgeVertices[0], t->keyPoints[0]);

    b2Body* body = t->groundBody;
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_EQ(body->GetPosition(), b2Vec2(0, 0));
    int i = 0;
    // Box2D prepends fixtures, so the list runs from the last edge to the first.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext(), ++i) {
        ASSERT_EQ(f->GetType(), b2Shape::e_edge);
        auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
        const int e = t->edgeVertexCount - 2 - i;
        const zv::Vec2 a = t->edgeVertices[e], b = t->edgeVertices[e + 1];
        EXPECT_EQ(edge->m_vertex1, b2Vec2(a.x / physics::kPointsPerMetre, a.y / physics::kPointsPerMetre));
        EXPECT_EQ(edge->m_vertex2, b2Vec2(b.x / physics::kPointsPerMetre, b.y / physics::kPointsPerMetre));
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        EXPECT_EQ(f->GetRestitution(), 0);
        EXPECT_EQ(f->GetDensity(), 0);
        EXPECT_FALSE(f->IsSensor());
    }
}

TEST_F(TerrainTest, WindowAfterScrollingToAThousand) {
    terrain* t = makeTerrain(0, 300, 1, 12);
    t->setOffsetX(1000);
    EXPECT_EQ(t->offsetX, 1000);
    EXPECT_EQ(t->firstVisibleKey, lastKeyBelow(t, 1000 - 800.0f / 6));
    EXPECT_EQ(t->lastVisibleKey, lastKeyBelow(t, 2400));
    EXPECT_NEAR(t->getPositionX(), -866.67f, 0.01f);
    EXPECT_EQ(t->getPositionY(), 0);
    EXPECT_EQ(terrain::prevFirstVisibleKey, t->firstVisibleKey);
    EXPECT_EQ(terrain::prevLastVisibleKey, t->lastVisibleKey);
    expectConsistentBuild(t);
    EXPECT_EQ(t->edgeVertices[0], t->keyPoints[t->firstVisibleKey]);
}

TEST_F(TerrainTest, OffsetIsTruncatedTowardZero) {
    terrain* t = makeTerrain(0, 300, 1, 12);
    t->setOffsetX(1234.9f);
    EXPECT_EQ(t->offsetX, 1234);
    t->setOffsetX(-7.9f);
    EXPECT_EQ(t->offsetX, -7);
}

TEST_F(TerrainTest, ZoomedOutWindowWidens) {
    terrain* t = makeTerrain(0, 300, 1, 13);
    t->setScale(0.5f);
    t->setOffsetX(3000);
    EXPECT_EQ(t->firstVisibleKey, lastKeyBelow(t, 3000 - (800.0f / 6) / 0.5f));
    EXPECT_EQ(t->lastVisibleKey, lastKeyBelow(t, 3000 + 1400 / 0.5f));
    EXPECT_NEAR(t->getPositionX(), 800.0f / 6 - 1500, 0.01f);
    expectConsistentBuild(t);
}

TEST_F(TerrainTest, NothingRebuiltWhileTheWindowStands) {
    terrain* t = makeTerrain(0, 300, 1, 14);
    t->setOffsetX(1000);
    const int builds = t->rebuildCount;
    std::vector<b2Fixture*> before;
    for (b2Fixture* f = t->groundBody->GetFixtureList(); f; f = f->GetNext()) before.push_back(f);

    t->resetHillVertices();
    t->resetHillVertices();
    t->setOffsetX(1001);  // not far enough to move either end
    EXPECT_EQ(t->rebuildCount, builds);
    std::vector<b2Fixture*> after;
    for (b2Fixture* f = t->groundBody->GetFixtureList(); f; f = f->GetNext()) after.push_back(f);
    EXPECT_EQ(after, before);

    // Scrolling until the next key point enters rebuilds once, in the same body.
    b2Body* body = t->groundBody;
    const float next = t->keyPoints[t->lastVisibleKey + 1].x;
    t->setOffsetX(next - 1400 + 1);
    EXPECT_EQ(t->rebuildCount, builds + 1);
    EXPECT_EQ(t->groundBody, body);
    expectConsistentBuild(t);
}

TEST_F(TerrainTest, WindowOnlyGrows) {
    terrain* t = makeTerrain(0, 300, 1, 15);
    t->setOffsetX(5000);
    const int first = t->firstVisibleKey;
    const int last = t->lastVisibleKey;
    t->setOffsetX(1000);
    EXPECT_EQ(t->firstVisibleKey, first);
    EXPECT_EQ(t->lastVisibleKey, last);
}

// The window indices of the last rebuild are shared by all terrains; a new
// level must not mistake the previous level's window for its own.
TEST_F(TerrainTest, NewTerrainRebuildsEvenWithThePreviousLevelsWindow) {
    terrain* first = makeTerrain(0, 300, 1, 21);
    const int last = first->lastVisibleKey;
    ground.reset();
    EXPECT_EQ(terrain::prevFirstVisibleKey, -1);
    EXPECT_EQ(terrain::prevLastVisibleKey, last);

    terrain* second = makeTerrain(0, 300, 1, 21);  // the same hills, so the same window
    EXPECT_EQ(second->firstVisibleKey, -1);
    EXPECT_EQ(second->lastVisibleKey, last);
    EXPECT_EQ(second->rebuildCount, 1);
    ASSERT_NE(second->groundBody, nullptr);
    EXPECT_GT(fixtureCount(second->groundBody), 0);
    expectConsistentBuild(second);
}

TEST_F(TerrainTest, ScrollingAWholeLevelKeepsEveryBuildConsistent) {
    terrain* t = makeTerrain(5, 400, 2, 31);
    int builds = t->rebuildCount;
    for (float x = 10; x < 21000; x += 37) {
        t->setOffsetX(x);
        if (t->rebuildCount != builds) {
            builds = t->rebuildCount;
            expectConsistentBuild(t);
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(builds, 100);
    EXPECT_EQ(world->GetBodyCount(), 1);
}

TEST_F(TerrainTest, DestructorRemovesTheGroundBody) {
    makeTerrain(0, 300, 1, 41);
    EXPECT_EQ(world->GetBodyCount(), 1);
    ground.reset();
    EXPECT_EQ(world->GetBodyCount(), 0);
}

// Builds past a capacity stop at it; nothing is written beyond the arrays.
TEST_F(TerrainTest, WindowScanStopsAtTheLastKeyPoint) {
    terrain* t = makeTerrain(0, 300, 1, 51);
    t->setScale(0.001f);  // a window far wider than all 1,000 key points
    t->setOffsetX(100);
    EXPECT_EQ(t->lastVisibleKey, 999);
    EXPECT_EQ(t->stripVertexCount, terrain::kMaxStripVertices);
    EXPECT_LE(t->edgeVertexCount, terrain::kMaxEdgeVertices);
    EXPECT_EQ(fixtureCount(t->groundBody), t->edgeVertexCount - 1);
    // Four strip vertices per sub-point; one edge vertex per sub-point and per started segment.
    const int segments = expectConsistentBuild(t, false);
    EXPECT_EQ(t->stripVertexCount / 4, t->edgeVertexCount - segments);
}

TEST_F(TerrainTest, EdgeCapacityStopsTheBuild) {
    terrain* t = makeTerrain(0, 300, 1, 52);
    // Narrow key points, one sub-segment each: the edge list fills up first.
    for (int k = 0; k < 1000; ++k) t->keyPoints[k] = Vec2(20.0f * k, k % 2 ? 250.0f : 230.0f);
    t->setScale(0.1f);
    t->setOffsetX(200);
    EXPECT_GT(t->lastVisibleKey, 450);
    EXPECT_EQ(t->edgeVertexCount, terrain::kMaxEdgeVertices);
    EXPECT_EQ(t->stripVertexCount, 4 * (terrain::kMaxEdgeVertices / 2));
    EXPECT_EQ(fixtureCount(t->groundBody), terrain::kMaxEdgeVertices - 1);
    expectConsistentBuild(t, false);
}

}  // namespace

namespace {

TEST_F(TerrainTest, DebugDrawOutlinesTheGroundInPoints) {
    terrain* t = makeTerrain(0, 300, 1, 61);
    t->setDebugDraw();
    ASSERT_NE(t->debugDraw, nullptr);
    EXPECT_EQ(t->debugDraw->GetFlags(), static_cast<uint32>(b2Draw::e_shapeBit));
    EXPECT_EQ(t->debugDraw->ratio(), 32);
    world->DebugDraw();
    const auto& lines = t->debugDraw->lines();
    auto close = [](Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; };
    // Every edge fixture is outlined, back in points.
    for (int e = 0; e + 1 < t->edgeVertexCount; ++e) {
        bool found = false;
        for (const auto& line : lines)
            found = found || (close(line.a, t->edgeVertices[e]) && close(line.b, t->edgeVertices[e + 1]));
        ASSERT_TRUE(found) << "edge " << e;
    }

    // The terrain takes its renderer out of the world when it goes.
    ground.reset();
    world->DebugDraw();
}

}  // namespace
