#pragma once

// The level select and the results screen drawn by the real renderer with
// the generated artwork of the "ipad" set, on a fresh progress store. Each
// picture is also written next to the test program for people to look at.

#include <functional>
#include <string>

#include "engine/nodes/Node.h"
#include "tests/render/support/GameArtRenderTest.h"

namespace zv::test {

/// The node's rectangle in window points (whole pixels at scale 1).
inline Rect box(const Node* node) {
    Size s = node->getContentSize();
    return node->nodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
}
/// Inside the 800 x 480 window.
inline bool insideWindow(const Rect& r) {
    return r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= 800 && r.maxY() <= 480;
}
/// Share of the pixels of a rectangle that `test` accepts.
inline double coverage(const Frame& frame, const Rect& r, const std::function<bool(Rgb)>& test) {
    return frame.coverage(static_cast<int>(r.minX()), static_cast<int>(r.minY()), static_cast<int>(r.maxX()),
                          static_cast<int>(r.maxY()), test);
}

class ScreensRenderTest : public GameArtRenderTest {
protected:
    void SetUp() override {
        GameArtRenderTest::SetUp();
        if (IsSkipped()) return;
        SpriteFrameCache::shared().addSpriteFramesWithFile("main.plist");
        ASSERT_TRUE(SpriteFrameCache::shared().spriteFrameByName("starfill.png"));
    }

    static LevelManager* levels() { return LevelManager::sharedLevelManager(); }
    /// Lets `seconds` of game time run in frames of 1/60 s.
    static void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            Director::shared().mainLoop(1.0f / 60);
            AutoreleasePool::shared().drain();
        }
    }
    /// Draws the running scene and writes it as `name`.png beside the test program.
    static Frame picture(const std::string& name) {
        Frame frame = draw();
        std::string error;
        EXPECT_TRUE(writePNG(name + ".png", frame.image, &error)) << error;
        return frame;
    }
};

inline bool isStarGold(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 90; }
inline bool isWhite(Rgb c) { return c.r > 215 && c.g > 215 && c.b > 215; }

}  // namespace zv::test
