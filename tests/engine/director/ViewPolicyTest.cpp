#include "engine/render/ViewPolicy.h"

#include "engine/director/Director.h"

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

TEST(ViewPolicyTest, LetterboxShowsTheWholeDesignAreaCentredWithBars) {
    struct LetterboxCase {
        float frameW, frameH;
        float scale;
        float barX, barY;  // pixels of bar at the left (and right) and at the bottom (and top)
    };
    const LetterboxCase cases[] = {
        {800, 480, 1.0f, 0, 0},
        {1024, 768, 1.28f, 0, 76.8f},     // 4:3: bars above and below
        {480, 800, 0.6f, 0, 256},         // portrait: a strip across the middle
        {1280, 720, 1.5f, 40, 0},         // wider than 5:3: bars at the sides
        {2560, 1080, 2.25f, 380, 0},
    };
    for (const LetterboxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
        ViewPolicy p = ViewPolicy::make(ViewFit::Letterbox, {c.frameW, c.frameH}, {800, 480});
        EXPECT_NEAR(p.scale, c.scale, 1e-4);
        EXPECT_NEAR(p.viewport.origin.x, c.barX, 1e-3);
        EXPECT_NEAR(p.viewport.origin.y, c.barY, 1e-3);
        EXPECT_NEAR(p.viewport.maxX() + c.barX, c.frameW, 1e-3);
        EXPECT_NEAR(p.viewport.maxY() + c.barY, c.frameH, 1e-3);
        // Every corner of the design area is on the surface, and maps back to itself.
        for (Vec2 corner : {Vec2(0, 0), Vec2(800, 0), Vec2(0, 480), Vec2(800, 480), Vec2(400, 240)}) {
            Vec2 pixel = p.pointToPixel(corner);
            EXPECT_GE(pixel.x, -1e-3);
            EXPECT_LE(pixel.x, c.frameW + 1e-3);
            EXPECT_GE(pixel.y, -1e-3);
            EXPECT_LE(pixel.y, c.frameH + 1e-3);
            Vec2 back = p.pixelToPoint(pixel);
            EXPECT_NEAR(back.x, corner.x, 1e-3);
            EXPECT_NEAR(back.y, corner.y, 1e-3);
        }
    }
}

TEST(ViewPolicyTest, TheDirectorKeepsTheHostsFitForEveryNewFrameSize) {
    Director& d = Director::shared();
    d.setFrameSize(1024, 768);
    d.setDesignResolutionSize(800, 480);
    EXPECT_NEAR(d.getViewPolicy().scale, 1.6f, 1e-4) << "no border unless a host asks";
    d.setViewFit(ViewFit::Letterbox);
    EXPECT_NEAR(d.getViewPolicy().scale, 1.28f, 1e-4);
    d.setFrameSize(480, 800);  // the window is resized
    EXPECT_NEAR(d.getViewPolicy().scale, 0.6f, 1e-4);
    EXPECT_EQ(d.getWinSize(), Size(800, 480));
    d.setViewFit(ViewFit::NoBorder);
    EXPECT_NEAR(d.getViewPolicy().scale, 800.0f / 480, 1e-4);
    d.setFrameSize(800, 480);
}

}  // namespace
}  // namespace zv
