// Pictures of the home screen drawn by the real renderer with the generated
// artwork, checked by their properties: the loading frame and the menu on a
// return, the badges lit and black, the credits inside the window.

#include <unistd.h>

#include <string>

#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "engine/input/TouchInput.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/render/support/GameArtRenderTest.h"

namespace zv::test {
namespace {

class HomeRenderTest : public GameArtRenderTest {
protected:
    void TearDown() override {
        while (TextureCache::shared().pendingAsyncCount() > 0) TextureCache::shared().processAsyncCompletions();
        GameArtRenderTest::TearDown();
    }

    static HomeLayer* layerOf(Scene* scene) { return dynamic_cast<HomeLayer*>(scene->getChildren().front().get()); }
    /// Frames of 1/60 s until every image request has completed.
    static void finishLoading() {
        for (int i = 0; i < 5000 && TextureCache::shared().pendingAsyncCount() > 0; ++i) {
            Director::shared().mainLoop(1.0f / 60);
            usleep(1000);
        }
        AutoreleasePool::shared().drain();
    }
    static void tapAt(float x, float y) {
        TouchInput::shared().began({{3, x, kHeight - y}});
        TouchInput::shared().ended({{3, x, kHeight - y}});
    }
};

bool isDark(Rgb c) { return c.r < 90 && c.g < 90 && c.b < 90; }

TEST_F(HomeRenderTest, TheFirstFrameLoadsAndAReturnsFirstFrameShowsTheMenu) {
    Frame loading = draw(HomeLayer::scene());
    finishLoading();
    Frame menu = draw();
    Frame back = draw(HomeLayer::scene());

    // The play tile (the left part of its image) stands where the picture
    // showed sky and hills.
    const int px0 = 632, py0 = 225, px1 = 704, py1 = 285;
    auto green = [](Rgb c) { return c.g > c.r + 40 && c.g > c.b + 20; };
    EXPECT_LT(loading.coverage(px0, py0, px1, py1, green), 0.2);
    EXPECT_GT(menu.coverage(px0, py0, px1, py1, green), 0.4);
    EXPECT_GT(back.coverage(px0, py0, px1, py1, green), 0.4) << "no menu in the return's first frame";
    // "Loading..." darkens the light clearing under it in the loading frame only.
    int darker = 0, inBox = 0;
    for (int y = 28; y < 52; ++y)
        for (int x = 320; x < 480; ++x, ++inBox) {
            Rgb l = loading.at(x, y), b = back.at(x, y);
            if (l.r + l.g + l.b + 120 < b.r + b.g + b.b) ++darker;
        }
    EXPECT_GT(darker, inBox / 20);
    // The title picture is the same behind it all.
    int same = 0, total = 0;
    for (int y = 330; y < 420; y += 3)
        for (int x = 60; x < 300; x += 3, ++total)
            if (near(loading.at(x, y), back.at(x, y), 6)) ++same;
    EXPECT_GT(same, total * 95 / 100);
}

TEST_F(HomeRenderTest, ThreeBadgesShowTheirColoursAndTheOtherThreeAreBlack) {
    KeyValueStore::shared().setIntegerForKey("Promotion", 3);
    KeyValueStore::shared().flush();
    LevelManager::purgeSharedLevelManager();
    draw(HomeLayer::scene());
    finishLoading();
    tapAt(238, 65);
    FrameCapture capture;
    renderer().setCapture(&capture);
    Frame frame = draw();
    renderer().setCapture(nullptr);
    // The view's backdrop covers the screen: the home picture and menu under
    // it are not drawn at all, only the backdrop and what lies on it.
    EXPECT_LT(capture.overdraw(), 1.5);
    const int centres[][2] = {{200, 360}, {400, 360}, {600, 360}, {200, 150}, {400, 150}, {600, 150}};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("badge " + std::to_string(k + 1));
        const int x = centres[k][0], y = centres[k][1];
        double black = frame.coverage(x - 20, y - 20, x + 20, y + 20, isBlack);
        if (k < 3) EXPECT_LT(black, 0.1);
        else EXPECT_GT(black, 0.9);
    }
    // The back button's red inside the window, under the fourth badge.
    auto red = [](Rgb c) { return c.r > 150 && c.g < 110 && c.b < 110; };
    EXPECT_GT(frame.coverage(205, 55, 275, 85, red), 0.3);
}

TEST_F(HomeRenderTest, TheCreditsAreDarkTextInsideTheWindow) {
    draw(HomeLayer::scene());
    finishLoading();
    tapAt(657, 444);
    // Halfway up, every line is on the screen.
    for (int i = 0; i < 10; ++i) Director::shared().mainLoop(1.0f);
    FrameCapture capture;
    renderer().setCapture(&capture);
    Frame frame = draw();
    renderer().setCapture(nullptr);
    EXPECT_LT(capture.overdraw(), 1.5) << "the home screen under the credits was drawn";
    // Text rows between the back button and the bottom, none at the sides.
    EXPECT_GT(frame.coverage(100, 60, 700, 400, isDark), 0.01);
    EXPECT_EQ(frame.coverage(0, 0, 60, 480, isDark), 0);
    EXPECT_EQ(frame.coverage(740, 0, 800, 480, isDark), 0);
}

}  // namespace
}  // namespace zv::test
