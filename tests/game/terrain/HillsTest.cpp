// Key-point generation: the shape rules and the exact sequence of random draws.
#include <cmath>

#include "tests/game/terrain/TerrainTestSupport.h"

namespace {

using zv::Vec2;
using zv::test::kProfiles;
using zv::test::Profile;
using zv::test::TerrainTest;

constexpr float kH = 480;

/// The hills as the rules describe them, drawn from the caller's lrand48
/// sequence: one horizontal draw per step, then one vertical draw per attempt
/// until the point lies strictly inside the 20-point margins; one horizontal
/// draw per step past the end.
struct Replay {
    Vec2 points[1000];
    bool boundaryRejected = false;  // some attempt landed exactly on 20 or H - 20
};

Replay replay(const Profile& p, int levelLength) {
    Replay r;
    float x = -p.minStepX;
    float y = kH / 2 - p.minRise;
    int d = 1;
    bool ended = false;
    for (int i = 0; i < 1000; ++i) {
        r.points[i] = Vec2(x, y);
        if (i == 0) {
            x = 0;
            y = kH / 2;
        } else if (ended) {
            x += p.minStepX + static_cast<float>(lrand48() % p.stepXRange);
            y = kH / 2 + 10 * d;
        } else {
            x += p.minStepX + static_cast<float>(lrand48() % p.stepXRange);
            for (;;) {
                float candidate = y + d * (p.minRise + static_cast<float>(lrand48() % p.riseRange));
                if (candidate == 20 || candidate == kH - 20) r.boundaryRejected = true;
                if (candidate > 20 && candidate < kH - 20) {
                    y = candidate;
                    break;
                }
            }
            if (static_cast<int>(x) / 50 >= levelLength) {
                y = kH / 2;
                ended = true;
            }
        }
        d = -d;
    }
    return r;
}

class HillsTest : public TerrainTest, public ::testing::WithParamInterface<int> {};

TEST_P(HillsTest, ShapeOfTheProfileRow) {
    const int level = GetParam();
    const Profile& p = kProfiles[level % 10];
    const int length = 300 + 100 * (level % 3);
    terrain* t = makeTerrain(level, length, 1, 1000 + level);
    const Vec2* k = t->keyPoints;

    EXPECT_EQ(k[0], Vec2(-p.minStepX, kH / 2 - p.minRise));
    EXPECT_EQ(k[1], Vec2(0, kH / 2));
    const int end = endKey(t, length);
    ASSERT_GT(end, 2);
    for (int i = 2; i <= end; ++i) {
        const float step = k[i].x - k[i - 1].x;
        EXPECT_GE(step, p.minStepX) << i;
        EXPECT_LE(step, p.minStepX + p.stepXRange - 1) << i;
        EXPECT_GT(k[i].y, 20) << i;
        EXPECT_LT(k[i].y, kH - 20) << i;
        if (i == end) break;
        // Even key points are valleys, odd ones crests, by the profile's rise.
        const float rise = (i % 2 == 1 ? 1 : -1) * (k[i].y - k[i - 1].y);
        EXPECT_GE(rise, p.minRise) << i;
        EXPECT_LE(rise, p.minRise + p.riseRange - 1) << i;
    }
    EXPECT_LT(static_cast<int>(k[end - 1].x) / 50, length);
    EXPECT_EQ(k[end].y, kH / 2);
    for (int i = end + 1; i < 1000; ++i) {
        EXPECT_EQ(k[i].y, kH / 2 + (i % 2 == 1 ? 10 : -10)) << i;
        EXPECT_GE(k[i].x - k[i - 1].x, p.minStepX) << i;
    }
    EXPECT_GT(k[999].x, 219000);
}

// Replaying the draws with the same seed gives every key point bit for bit,
// and leaves the generator where the terrain left it (same number of draws,
// none made by the first rebuild).
TEST_P(HillsTest, DrawsInTheSpecifiedOrder) {
    const int level = GetParam();
    const int length = 400;
    terrain* t = makeTerrain(level, length, 2, 77 + level);
    const long nextAfterTerrain = lrand48();

    srand48(77 + level);
    const Replay r = replay(kProfiles[level % 10], length);
    const long nextAfterReplay = lrand48();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(t->keyPoints[i].x, r.points[i].x) << "key point " << i;
        ASSERT_EQ(t->keyPoints[i].y, r.points[i].y) << "key point " << i;
    }
    EXPECT_EQ(nextAfterTerrain, nextAfterReplay);
}

INSTANTIATE_TEST_SUITE_P(ProfileRows, HillsTest, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 29));

TEST_F(TerrainTest, LevelZeroStartsAsDescribed) {
    terrain* t = makeTerrain(0, 300, 1, 5);
    EXPECT_EQ(t->keyPoints[0], Vec2(-250, 120));
    EXPECT_EQ(t->keyPoints[1], Vec2(0, 240));
    EXPECT_GE(t->keyPoints[2].x, 250);
    EXPECT_LE(t->keyPoints[2].x, 289);
    EXPECT_GE(t->keyPoints[2].y, 66);
    EXPECT_LE(t->keyPoints[2].y, 120);
}

TEST_F(TerrainTest, ChaptersShareTheProfileTable) {
    Vec2 first[1000];
    for (int level : {3, 13, 23}) {
        terrain* t = makeTerrain(level, 650, 3, 4242);
        if (level == 3) {
            std::copy(t->keyPoints, t->keyPoints + 1000, first);
            continue;
        }
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(t->keyPoints[i], first[i]) << "level " << level << " point " << i;
    }
    // ... and a different row gives different hills from the same draws.
    terrain* other = makeTerrain(4, 650, 3, 4242);
    EXPECT_NE(other->keyPoints[2], first[2]);
}

// A vertical draw landing exactly on a margin is drawn again. Level 8's rises
// are whole numbers from a wide range, so some seed soon hits a margin.
TEST_F(TerrainTest, PointOnTheMarginIsDrawnAgain) {
    long seed = 0;
    for (long s = 1; s < 5000 && !seed; ++s) {
        srand48(s);
        if (replay(kProfiles[8], 1000).boundaryRejected) seed = s;
    }
    ASSERT_NE(seed, 0) << "no seed below 5000 puts a level 8 point on a margin";
    terrain* t = makeTerrain(8, 1000, 4, seed);
    srand48(seed);
    const Replay r = replay(kProfiles[8], 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(t->keyPoints[i], r.points[i]) << "seed " << seed << " point " << i;
}

}  // namespace
