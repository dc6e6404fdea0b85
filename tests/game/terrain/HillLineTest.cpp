// The hill line between two key points, worked by hand: how many pieces a
// span gets, where they end on the half cosine, and the height along them.
#include <gtest/gtest.h>

#include "Classes/HillLine.h"

namespace {

using zv::Vec2;

TEST(HillLineTest, PiecesAreAtLeastTwentyPointsWide) {
    const struct {
        float width;
        int pieces;
    } cases[] = {
        {19.9f, 0},  // too close: no ground between them
        {20, 1},
        {39.9f, 1},
        {40, 2},
        {250, 12},  // the shortest step of most hill profiles
        {649, 32},  // the longest of any profile
    };
    for (const auto& c : cases)
        EXPECT_EQ(HillSpan(Vec2(100, 200), Vec2(100 + c.width, 50)).pieces(), c.pieces) << "width " << c.width;
}

TEST(HillLineTest, PiecesEndOnHalfACosineFromKeyPointToKeyPoint) {
    // Falling from 100 to 0 over 80 points: four pieces, a quarter of the wave each.
    const HillSpan falling(Vec2(0, 100), Vec2(80, 0));
    ASSERT_EQ(falling.pieces(), 4);
    EXPECT_EQ(falling.from(), Vec2(0, 100));
    const Vec2 expected[] = {{20, 85.3553f}, {40, 50}, {60, 14.6447f}, {80, 0}};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_FLOAT_EQ(falling.point(j).x, expected[j - 1].x) << j;
        EXPECT_NEAR(falling.point(j).y, expected[j - 1].y, 1e-4) << j;
    }
    // Rising from 0 to 100 over 40 points: the middle of the wave, then the crest.
    const HillSpan rising(Vec2(0, 0), Vec2(40, 100));
    EXPECT_NEAR(rising.point(1).y, 50, 1e-4);
    EXPECT_NEAR(rising.point(2).y, 100, 1e-4);
}

TEST(HillLineTest, HeightRunsAlongTheStraightPieces) {
    const HillSpan falling(Vec2(0, 100), Vec2(80, 0));
    EXPECT_FLOAT_EQ(falling.heightAt(0), 100);
    EXPECT_NEAR(falling.heightAt(10), (100 + 85.3553f) / 2, 1e-3);  // on the chord, not the curve
    EXPECT_NEAR(falling.heightAt(40), 50, 1e-4);
    EXPECT_NEAR(falling.heightAt(70), (14.6447f + 0) / 2, 1e-3);
    // Outside the span, the nearer end.
    EXPECT_FLOAT_EQ(falling.heightAt(-5), 100);
    EXPECT_NEAR(falling.heightAt(90), 0, 1e-4);
}

}  // namespace
