// The car on the hills of a real level, driven by the gameplay scene's own
// frame update through the director: touches through the engine's input, the
// fixed physics step, the car's rules, the camera and the terrain scrolled to
// it. The car never passes through the ground and always gets on.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <box2d/box2d.h>

#include "Classes/WorldPhysics.h"
#include "Classes/terrain.h"
#include "tests/game/gamelayer/GameLayerTestSupport.h"
#include "tests/game/support/GameLayerProbe.h"

namespace zv::test {
namespace {

constexpr float kRadius = 10;    // the car's circle, points
constexpr float kTolerance = 2;  // allowed overlap with the hill line, points

class WorldTest : public GameLayerTest {
protected:
    /// Level `index` on hills from `seed`, past its story, villain's run and
    /// tutorial, the car waiting for the first touch.
    void startPlaying(int index, long seed) {
        srand48(seed);
        layer = startLevel(index);
        ASSERT_NE(layer, nullptr);
        if (layer->isStoryShown()) tap();
        ASSERT_TRUE(finishLevelStart(layer));
        if (layer->isTutorialDue()) tap();
        hero = layer->getHero();
        ground = layer->getGround();
    }

    /// One frame of the game with the finger down or not.
    void play(bool touching) {
        if (touching != fingerDown) touching ? touchDown() : touchUp();
        fingerDown = touching;
        frame();
    }

    /// The hill line's height at x, from the edges of the current window.
    float hillAt(float x) const {
        const Vec2* e = ground->edgeVertices;
        for (int i = 0; i + 1 < ground->edgeVertexCount; ++i) {
            if (e[i].x <= x && x <= e[i + 1].x && e[i + 1].x > e[i].x)
                return e[i].y + (e[i + 1].y - e[i].y) * (x - e[i].x) / (e[i + 1].x - e[i].x);
        }
        ADD_FAILURE() << "x " << x << " is outside the built window";
        return 0;
    }

    /// Height of the car's centre over the ground: on a chord between
    /// sub-points the circle can sit a little below the straight line, never by much.
    float clearance() const { return hero->getPositionY() - hillAt(hero->getPositionX()); }

    GameLayer* layer = nullptr;
    Hero* hero = nullptr;
    terrain* ground = nullptr;
    bool fingerDown = false;
};

TEST_F(WorldTest, WokenCarRollsDownTheFirstSlope) {
    startPlaying(0, 7);
    for (int n = 0; n < 30; ++n) play(false);
    EXPECT_FLOAT_EQ(hero->getPositionX(), 10);  // asleep, waiting
    play(true);                                   // the touch wakes it
    ASSERT_TRUE(hero->awake);

    const Vec2 valley = ground->keyPoints[2];
    bool touched = false;
    float lastX = hero->getPositionX();
    float lowest = 1e9f;
    for (int n = 0; n < 600 && hero->getPositionX() < valley.x; ++n) {
        play(false);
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
    long seed;
};

class WholeLevelTest : public WorldTest, public ::testing::WithParamInterface<LevelRun> {};

// A whole level of diving and flying, until the car stops after the flag or
// the clock runs out: the car never passes through the ground, whatever its
// speed, and always moves forward.
TEST_P(WholeLevelTest, CarStaysOnTheHillsToTheEnd) {
    const LevelRun run = GetParam();
    startPlaying(run.level, run.seed);
    play(true);
    float furthest = hero->getPositionX();
    float cycleStart = furthest;
    float minClearance = 1e9f;
    float maxHeight = 0;
    int airborne = 0;
    const int builds = ground->rebuildCount;
    int n = 0;
    // The clock's end replaces the scene a second later: stop before that.
    for (; n < 20000 && !GameLayerProbe(layer).finished() && layer->getTimeLeft() > 0; ++n) {
        const b2Vec2 v = hero->body->GetLinearVelocity();
        // A player who holds on the way down and lets go on the way up, with
        // long holds and long flights now and then.
        const int phase = n % 1200;
        play(phase < 120 ? true : phase < 240 ? false : v.y < 0);
        const float x = hero->getPositionX();
        // A car diving into a steep up-slope can slide back a little within a
        // step (the contact keeps only the velocity along the slope) and it
        // stalls in a valley while the finger pushes it down; it never rolls
        // far back, and every cycle of play before the flag takes it well forward.
        furthest = std::max(furthest, x);
        ASSERT_GT(x, furthest - 30) << "frame " << n;
        if (phase == 1199 && !layer->levelOver()) {
            EXPECT_GT(x, cycleStart + 1500) << "cycle ending at frame " << n;
            cycleStart = x;
        }
        const float c = clearance();
        minClearance = std::min(minClearance, c);
        ASSERT_GT(c, kRadius - kTolerance) << "frame " << n << " at x " << x;
        maxHeight = std::max(maxHeight, hero->getPositionY());
        if (!hero->body->GetContactList()) ++airborne;
    }
    const bool finished = GameLayerProbe(layer).finished();
    ASSERT_TRUE(finished || layer->getTimeLeft() <= 0) << "still playing after " << n << " frames";
    if (finished) {
        EXPECT_GE(layer->getDistance(), layer->getLevelLength());
    }
    EXPECT_GT(furthest, std::min(20000, layer->getLevelLength() * terrain::kUnit));
    EXPECT_GT(ground->rebuildCount - builds, n / 100);
    EXPECT_GT(airborne, n / 20);      // it flew ...
    EXPECT_LT(airborne, n - n / 20);  // ... and drove
    RecordProperty("frames", n);
    RecordProperty("cleared", finished ? 1 : 0);
    RecordProperty("max_height", static_cast<int>(maxHeight));
    RecordProperty("min_clearance", static_cast<int>(minClearance * 100));
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeLevelTest,
                         ::testing::Values(LevelRun{0, 1}, LevelRun{3, 2}, LevelRun{8, 3}, LevelRun{29, 4}),
                         [](const ::testing::TestParamInfo<LevelRun>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// Falling at the vertical limit with a fast forward speed onto every kind of
// slope: Box2D's continuous collision keeps the car above the edges.
TEST_F(WorldTest, NoFallingThroughAtTheSpeedLimits) {
    startPlaying(29, 9);
    play(true);
    for (int drop = 0; drop < 30; ++drop) {
        // The window never scrolls back, so each drop lies ahead of the last.
        const float x = hero->getPositionX() + 57 + drop * 13;
        hero->body->SetTransform(b2Vec2(x / physics::kPointsPerMetre, 1100.0f / physics::kPointsPerMetre), 0);
        for (int n = 0; n < 60; ++n) {
            hero->body->SetLinearVelocity(b2Vec2(40, -80));
            play(true);
            ASSERT_GT(clearance(), kRadius - kTolerance) << "drop " << drop << " frame " << n;
        }
    }
    EXPECT_FALSE(layer->levelOver());  // every drop fell on the level's own hills
}

}  // namespace
}  // namespace zv::test
