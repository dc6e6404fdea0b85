#pragma once

#include <cstdlib>
#include <memory>

#include <box2d/box2d.h>

#include "Classes/LevelManager.h"
#include "Classes/WorldPhysics.h"
#include "Classes/terrain.h"
#include "tests/game/support/GameTestSupport.h"

namespace zv::test {

/// One row of the hill profile table, by level mod 10.
struct Profile {
    float minStepX;
    float minRise;
    int stepXRange;
    int riseRange;
};
inline constexpr Profile kProfiles[10] = {
    {250, 120, 40, 55},  {250, 100, 65, 95},   {300, 160, 76, 100},  {250, 150, 140, 120},
    {300, 160, 300, 200}, {300, 100, 100, 250}, {300, 200, 100, 100}, {250, 200, 400, 200},
    {220, 200, 200, 500}, {250, 150, 150, 400},
};

/// A terrain in a real world, for the current level `level`, generated from
/// lrand48 seeded with `seed`.
class TerrainTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        world = std::make_unique<b2World>(b2Vec2(0, physics::kGravityY));
    }
    void TearDown() override {
        ground.reset();
        world.reset();
        GameTest::TearDown();
    }

    terrain* makeTerrain(int level, int length, int items, long seed) {
        LevelManager::sharedLevelManager()->setCurLevel(level);
        srand48(seed);
        ground = RefPtr<terrain>::adopt(terrain::create(world.get(), false));
        ground->setLevel(length, items);
        return ground.get();
    }

public:
    static int fixtureCount(b2Body* body) {
        int n = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }

    /// Index of the key point whose (int) x / 50 first reaches `length`.
protected:
    static int endKey(const terrain* t, int length) {
        for (int k = 1; k < terrain::kMaxKeyPoints; ++k)
            if (static_cast<int>(t->keyPoints[k].x) / 50 >= length) return k;
        return -1;
    }

    std::unique_ptr<b2World> world;
    RefPtr<terrain> ground;
};

}  // namespace zv::test
