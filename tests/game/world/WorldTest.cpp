// The car on the hills in a real Box2D world, driven the way the gameplay
// scene drives it: input, limits, pick-ups, a fixed 1/60 s step with 3
// velocity and 2 position iterations and ClearForces, the sprite update,
// the zoom and the terrain scrolled to the car.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "Classes/Hero.h"
#include "Classes/LevelManager.h"
#include "Classes/terrain.h"
#include "tests/game/support/GameTestSupport.h"

namespace {

using zv::RefPtr;

constexpr float kH = 480;
constexpr float kRadius = 10;     // the car's circle, points
constexpr float kTolerance = 2;   // allowed overlap with the hill line, points

class WorldTest : public zv::test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        world = std::make_unique<b2World>(b2Vec2(0, -7));
        world->SetAllowSleeping(true);
    }
    void TearDown() override {
        hero.reset();
        ground.reset();
        world.reset();
        GameTest::TearDown();
    }

    void makeLevel(int level, int length, int items, long seed) {
        LevelManager::sharedLevelManager()->setCurLevel(level);
        srand48(seed);
        ground = RefPtr<terrain>::adopt(terrain::create(world.get(), false));
        ground->setLevel(length, items);
        hero = RefPtr<Hero>::adopt(new Hero());
        ASSERT_TRUE(hero->initWithWorld(world.get()));
        ground->itemBatch->addChild(hero.get(), 1);
    }

    /// One frame of the scene's update, with the finger down or not.
    /// Returns the number of physics steps taken.
    int frame(bool touching) {
        if (touching) {
            if (!hero->awake) {
                hero->wake();
            } else {
                hero->dive();
                hero->diving = true;
            }
        } else {
            hero->diving = false;
        }
        hero->limitVelocity();
        hero->setPower(ground->getPowers());
        const zv::Rect car = box(hero.get());
        for (const auto& block : *ground->getBlocks()) {
            if (block->isVisible() && box(block.get()).intersectsRect(car)) {
                hero->blockCollide();
                block->setTag(terrain::kHitBlockTag);
                ground->explodeBlock();
                block->setVisible(false);
            }
        }
        const double step = static_cast<float>(1.0 / 60);
        accumulator += static_cast<float>(1.0 / 60);
        if (accumulator > 5 * step) accumulator = step;
        int steps = 0;
        while (accumulator >= step) {
            accumulator -= step;
            world->Step(static_cast<float>(step), 3, 2);
            world->ClearForces();
            ++steps;
        }
        hero->update();
        const float zoom = std::min(1.0f, (3 * kH / 4) / hero->getPositionY());
        ground->setScale(zoom);
        cameraX = hero->getPositionX();
        if (cameraX != 0) ground->setOffsetX(cameraX);
        return steps;
    }

    static zv::Rect box(const zv::Node* n) {
        const zv::Size s = n->getContentSize();
        return zv::Rect(n->getPositionX() - s.width / 2, n->getPositionY() - s.height / 2, s.width, s.height);
    }

    /// The hill line's height at x, from the edges of the current window.
    float hillAt(float x) const {
        const zv::Vec2* e = ground->edgeVertices;
        for (int i = 0; i + 1 < ground->edgeVertexCount; ++i) {
            if (e[i].x <= x && x <= e[i + 1].x && e[i + 1].x > e[i].x)
                return e[i].y + (e[i + 1].y - e[i].y) * (x - e[i].x) / (e[i + 1].x - e[i].x);
        }
        ADD_FAILURE() << "x " << x << " is outside the built window";
        return 0;
    }

    /// Lowest the car's centre may be: on a chord between sub-points the
    /// circle can sit a little below the straight line, never by much.
    float clearance() const { return hero->getPositionY() - hillAt(hero->getPositionX()); }

    std::unique_ptr<b2World> world;
    RefPtr<terrain> ground;
    RefPtr<Hero> hero;
    double accumulator = 0;
    float cameraX = 0;
};

TEST_F(WorldTest, WokenCarRollsDownTheFirstSlope) {
    makeLevel(0, 300, 1, 7);
    for (int n = 0; n < 30; ++n) frame(false);
    EXPECT_FLOAT_EQ(hero->getPositionX(), 10);  // asleep, waiting
    frame(true);                                  // the touch wakes it
    ASSERT_TRUE(hero->awake);

    const zv::Vec2 valley = ground->keyPoints[2];
    bool touched = false;
    float lastX = hero->getPositionX();
    float lowest = 1e9f;
    for (int n = 0; n < 600 && hero->getPositionX() < valley.x; ++n) {
        frame(false);
        touched = touched || hero->body->GetContactList() != nullptr;
        EXPECT_GT(hero->getPositionX(), lastX);
        lastX = hero->getPositionX();
        lowest = std::min(lowest, hero->getPositionY());
        ASSERT_GT(clearance(), kRadius - kTolerance) << "frame " << n;
    }
    EXPECT_TRUE(touched);
    EXPECT_GE(hero->getPositionX(), valley.x);
    // It came down to the valley floor (and kept a little of its speed).
    EXPECT_NEAR(lowest, valley.y + kRadius, 12);
}

struct LevelRun {
    int level;
    int length;
    int items;
    long seed;
};

class LongRunTest : public WorldTest, public ::testing::WithParamInterface<LevelRun> {};

// Ten thousand frames of diving and flying: the car never passes through
// the ground, whatever its speed, and always moves forward.
TEST_P(LongRunTest, CarStaysOnTheHillsForTenThousandFrames) {
    const LevelRun run = GetParam();
    makeLevel(run.level, run.length, run.items, run.seed);
    frame(true);
    float lastX = hero->getPositionX();
    float furthest = lastX;
    float cycleStart = lastX;
    float minClearance = 1e9f;
    float maxHeight = 0;
    float minVy = 0;
    float maxVx = 0;
    int airborne = 0;
    int builds = ground->rebuildCount;
    for (int n = 0; n < 10000; ++n) {
        const b2Vec2 v = hero->body->GetLinearVelocity();
        // A player who holds on the way down and lets go on the way up, with
        // long holds and long flights now and then.
        const int phase = n % 1200;
        const bool touching = phase < 120 ? true : phase < 240 ? false : v.y < 0;
        frame(touching);
        const float x = hero->getPositionX();
        // A car diving into a steep up-slope can slide back a little within a
        // step (the contact keeps only the velocity along the slope) and it
        // stalls in a valley while the finger pushes it down; it never rolls
        // far back, and every cycle of play takes it well forward.
        furthest = std::max(furthest, x);
        ASSERT_GT(x, furthest - 30) << "frame " << n;
        if (phase == 1199) {
            EXPECT_GT(x, cycleStart + 1500) << "cycle ending at frame " << n;
            cycleStart = x;
        }
        lastX = x;
        const float c = clearance();
        minClearance = std::min(minClearance, c);
        ASSERT_GT(c, kRadius - kTolerance) << "frame " << n << " at x " << x;
        maxHeight = std::max(maxHeight, hero->getPositionY());
        minVy = std::min(minVy, v.y);
        maxVx = std::max(maxVx, v.x);
        if (!hero->body->GetContactList()) ++airborne;
    }
    EXPECT_GT(ground->rebuildCount - builds, 100);
    EXPECT_GT(airborne, 500);  // it flew ...
    EXPECT_LT(airborne, 9500);  // ... and drove
    EXPECT_GT(lastX, 20000);
    RecordProperty("final_x", static_cast<int>(lastX));
    RecordProperty("max_height", static_cast<int>(maxHeight));
    RecordProperty("min_vy", static_cast<int>(minVy));
    RecordProperty("max_vx", static_cast<int>(maxVx));
    RecordProperty("min_clearance", static_cast<int>(minClearance * 100));
}

INSTANTIATE_TEST_SUITE_P(Levels, LongRunTest,
                         ::testing::Values(LevelRun{0, 300, 1, 1}, LevelRun{3, 400, 2, 2}, LevelRun{8, 400, 2, 3},
                                           LevelRun{29, 1000, 4, 4}),
                         [](const ::testing::TestParamInfo<LevelRun>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// Falling at the vertical limit with a fast forward speed onto every kind of
// slope: Box2D's continuous collision keeps the car above the edges.
TEST_F(WorldTest, NoFallingThroughAtTheSpeedLimits) {
    makeLevel(8, 400, 2, 9);
    frame(true);
    for (int drop = 0; drop < 40; ++drop) {
        // The window never scrolls back, so each drop lies ahead of the last.
        const float x = hero->getPositionX() + 57 + drop * 13;
        hero->body->SetTransform(b2Vec2(x / 32, 1100.0f / 32), 0);
        for (int n = 0; n < 90; ++n) {
            hero->body->SetLinearVelocity(b2Vec2(40, -80));
            frame(true);
            ASSERT_GT(clearance(), kRadius - kTolerance) << "drop " << drop << " frame " << n;
        }
    }
}

}  // namespace
