#include "engine/director/ViewPolicy.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

struct PolicyCase {
    float frameW, frameH;
    float scale;
    float cutTopPoints;   // design points cut off at the top (and as many at the bottom)
    float cutSidePoints;  // design points cut off at the left (and as many at the right)
};

TEST(ViewPolicyTest, NoBorderScalesByTheLargerRatioAndCutsTheOverflowEvenly) {
    const PolicyCase cases[] = {
        {800, 480, 1.0f, 0, 0},
        {1280, 720, 1.6f, 15, 0},           // 24 pixels cut at the top and the bottom
        {854, 480, 1.0675f, 15.1756f, 0},  // 16.2 pixels, about 15.2 points
        {1024, 768, 1.6f, 0, 80},           // a 4:3 surface cuts the sides instead
        {480, 320, 2.0f / 3, 0, 40},
    };
    for (const PolicyCase& c : cases) {
        ViewPolicy p = ViewPolicy::noBorder({c.frameW, c.frameH}, {800, 480});
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
        EXPECT_NEAR(p.scale, c.scale, 1e-4);
        Rect visible = p.visibleRect();
        EXPECT_NEAR(visible.minY(), c.cutTopPoints, 1e-3);
        EXPECT_NEAR(480 - visible.maxY(), c.cutTopPoints, 1e-3);
        EXPECT_NEAR(visible.minX(), c.cutSidePoints, 1e-3);
        EXPECT_NEAR(800 - visible.maxX(), c.cutSidePoints, 1e-3);
    }
    ViewPolicy hd = ViewPolicy::noBorder({1280, 720}, {800, 480});
    EXPECT_NEAR(hd.viewport.origin.y, -24, 1e-4);
    EXPECT_NEAR(hd.viewport.size.height, 768, 1e-3);
}

}  // namespace
}  // namespace zv
