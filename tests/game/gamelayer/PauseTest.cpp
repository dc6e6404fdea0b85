// The pause overlay, retry, home and the back key.

#include <functional>

#include "engine/director/TransitionScene.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "tests/game/gamelayer/GameLayerTestSupport.h"
#include "tests/game/support/GameLayerProbe.h"

namespace zv::test {
namespace {

// Drives the pause, retry, home and back-key paths on a live level and checks the HUD, the sounds
// and the scene changes they cause. Pausing has two stages: the press swaps the HUD and sets the
// layer's paused state at once, while the director stops only after a 0.2 s delay. Much of the
// code here therefore turns on how many frames run between two inputs. Tests reach a known state
// first, call clearEvents(), then act, so the recorded lists hold just what that action caused.
class PauseTest : public GameLayerTest {
protected:
    /// Taps a HUD item the way the menu does.
    static void press(GameLayer* layer, int tag) {
        auto* item = dynamic_cast<MenuItem*>(GameLayerProbe(layer).hudMenu()->getChildByTag(tag));
        ASSERT_TRUE(item);
        // activate() is called directly, without a touch, so a hidden item has to be ruled out
        // here.
        ASSERT_TRUE(item->isVisible());
        item->activate();
    }
    // Returns the file shown by the pause item and expects its normal and selected images to share
    // it, so a swap that changes just one of them is caught.
    static std::string pauseImage(GameLayer* layer) {
        zv::Menu* hud = GameLayerProbe(layer).hudMenu();
        auto* item = dynamic_cast<MenuItemImage*>(hud->getChildByTag(GameLayer::kPauseItemTag));
        auto* normal = dynamic_cast<Sprite*>(item->getNormalImage());
        auto* selected = dynamic_cast<Sprite*>(item->getSelectedImage());
        EXPECT_EQ(normal->getResourceName(), selected->getResourceName());
        return normal->getResourceName();
    }
    // The coin icon is the reference: label and shadow must match it, retry and home must be its
    // opposite. A half-swapped HUD thus fails here, even if the caller looks only at the result.
    static bool coinDisplayShown(GameLayer* layer) {
        bool icon = layer->getChildByTag(GameLayer::kCoinIconTag)->isVisible();
        EXPECT_EQ(layer->getChildByTag(GameLayer::kCoinLabelTag)->isVisible(), icon);
        EXPECT_EQ(layer->getChildByTag(GameLayer::kCoinLabelShadowTag)->isVisible(), icon);
        Menu* menu = GameLayerProbe(layer).hudMenu();
        EXPECT_NE(menu->getChildByTag(GameLayer::kRetryItemTag)->isVisible(), icon);
        EXPECT_NE(menu->getChildByTag(GameLayer::kHomeItemTag)->isVisible(), icon);
        return icon;
    }
    /// A level of index 5 running, the car awake.
    GameLayer* runningLevel() {
        GameLayer* layer = startLevel(5);
        EXPECT_TRUE(finishLevelStart(layer));
        // The finger stays down for one whole frame so that a frame update sees it held; the ten
        // frames after it let the level get going before a test acts.
        touchDown();
        frame();
        touchUp();
        frames(10);
        return layer;
    }
};

TEST_F(PauseTest, PauseSwapsTheHudAndStopsTheDirectorAfterTheFade) {
    GameLayer* layer = runningLevel();
    std::string pauseFile = pauseImage(layer);
    EXPECT_TRUE(coinDisplayShown(layer));
    clearEvents();

    press(layer, GameLayer::kPauseItemTag);
    EXPECT_TRUE(layer->paused());
    EXPECT_FALSE(coinDisplayShown(layer));
    EXPECT_EQ(pauseImage(layer), "Menu/playhud.png");
    // Holding a reference keeps the overlay alive after the layer lets go of it on resume, so its
    // missing parent can still be checked then.
    RefPtr<LayerColor> overlay(GameLayerProbe(layer).pauseLayer());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getParent(), layer);
    EXPECT_EQ(overlay->getZOrder(), 3);
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_EQ(overlay->boundingBox(), Rect(0, 0, 800, 480));
    EXPECT_EQ(overlay->getChildrenCount(), 2u);
    std::vector<std::string> bridge;
    for (const Event& e : eventsOf("bridge")) bridge.push_back(e["method"]);
    // Whole lists are compared here and for the sounds, so an extra call or a changed order fails
    // too.
    EXPECT_EQ(bridge, std::vector<std::string>{"ChartBoostLoadMore"});
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"pauseAllEffects", "pauseMusic"}));
    EXPECT_FALSE(Director::shared().isPaused());

    int timeLeft = layer->getTimeLeft();
    frames(6);  // 0.1 s: still running
    EXPECT_FALSE(Director::shared().isPaused());
    // Thirteen frames in all make about 0.217 s, just past the 0.2 s delay; the six before made
    // 0.1 s.
    frames(7);
    EXPECT_TRUE(Director::shared().isPaused());
    EXPECT_EQ(overlay->getOpacity(), 200);
    EXPECT_EQ(eventsOf("director", "pause").size(), 1u);

    // Paused: no updates, no timer, but menus still work.
    long steps = GameLayerProbe(layer).physicsSteps();
    // Two seconds of frames are enough for physics steps and a timer tick to show up if the
    // director were not really stopped.
    frames(120);
    EXPECT_EQ(GameLayerProbe(layer).physicsSteps(), steps);
    EXPECT_EQ(layer->getTimeLeft(), timeLeft);

    clearEvents();
    press(layer, GameLayer::kPauseItemTag);
    EXPECT_FALSE(layer->paused());
    EXPECT_TRUE(coinDisplayShown(layer));
    EXPECT_EQ(pauseImage(layer), pauseFile);
    EXPECT_EQ(GameLayerProbe(layer).pauseLayer(), nullptr);
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_FALSE(Director::shared().isPaused());
    // The music goes on; paused effects stay paused.
    EXPECT_EQ(soundLog(), std::vector<std::string>{"resumeMusic"});
    frame();
    EXPECT_GT(GameLayerProbe(layer).physicsSteps(), steps);
}

TEST_F(PauseTest, ALetterboxedWindowOfAnyShapeShowsThePauseButtonAndItTakesTheClick) {
    struct Case {
        float width, height;  // surface pixels
        ViewFit fit;
        bool wholeButtonShown;
    };
    // For an 800x480 window, letterbox scales 1024x768 by the smaller ratio, 1.28, and everything
    // fits. No border takes the larger, 1.6, which makes the picture 1280 pixels wide on a
    // 1024-pixel surface.
    const Case cases[] = {
        {1024, 768, ViewFit::Letterbox, true},
        {480, 800, ViewFit::Letterbox, true},
        {1024, 768, ViewFit::NoBorder, false},  // the device's policy cuts the sides of a 4:3 surface
    };
    Director& d = Director::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height
                                        << (c.fit == ViewFit::Letterbox ? " letterbox" : " no border"));
        d.purge();  // each surface starts its own level as the first scene
        d.setViewFit(c.fit);
        d.setFrameSize(c.width, c.height);
        GameLayer* layer = runningLevel();
        Node* item = GameLayerProbe(layer).hudMenu()->getChildByTag(GameLayer::kPauseItemTag);
        ASSERT_TRUE(item);
        Rect box = item->boundingBox();
        ASSERT_GT(box.size.width, 0);
        bool inside = true;
        // Two opposite corners are enough for an upright box. boundingBox() is in the parent's
        // coordinates, so the parent, not the item, converts them to world space.
        for (Vec2 corner : {Vec2(box.minX(), box.minY()), Vec2(box.maxX(), box.maxY())}) {
            Vec2 pixel = d.getViewPolicy().pointToPixel(item->getParent()->convertToWorldSpace(corner));
            inside = inside && pixel.x >= 0 && pixel.x <= c.width && pixel.y >= 0 && pixel.y <= c.height;
        }
        EXPECT_EQ(inside, c.wholeButtonShown);
        if (!c.wholeButtonShown) continue;
        // A click on the middle of the button, in surface pixels, pauses the level.
        Vec2 centre = d.getViewPolicy().pointToPixel(item->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
        // Unlike press(), this sends a real touch in surface pixels, so the mapping back to points
        // and the menu's hit test are covered as well.
        TouchInput::shared().began({{7, centre.x, centre.y}});
        TouchInput::shared().ended({{7, centre.x, centre.y}});
        EXPECT_TRUE(layer->paused());
    }
    // The director is shared, so the usual fit and size are put back; other tests count on an
    // 800x480 window.
    d.setViewFit(ViewFit::NoBorder);
    d.setFrameSize(800, 480);
}

TEST_F(PauseTest, AQuickResumeCancelsThePendingPause) {
    GameLayer* layer = runningLevel();
    press(layer, GameLayer::kPauseItemTag);
    // Three frames are 0.05 s, so the second press comes while the pause is still pending. The 60
    // frames after it run well past the delay, and the empty event list also rules out a short
    // pause that was undone.
    frames(3);
    press(layer, GameLayer::kPauseItemTag);
    frames(60);
    EXPECT_FALSE(Director::shared().isPaused());
    EXPECT_TRUE(eventsOf("director", "pause").empty());
}

TEST_F(PauseTest, RetryWhilePausedStartsTheLevelAfresh) {
    // Index 0 shows the story at its start, which later proves that retry began from the
    // beginning. The analytics text counts levels from one, hence "Level 1".
    GameLayer* layer = startLevel(0);
    press(layer, GameLayer::kPauseItemTag);
    frames(15);
    ASSERT_TRUE(Director::shared().isPaused());
    clearEvents();

    press(layer, GameLayer::kRetryItemTag);
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"Level 1 Tryagain"});
    // Checked before any frame runs: the press itself must resume the director.
    EXPECT_FALSE(Director::shared().isPaused());
    std::vector<std::string> log = soundLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "stopAllEffects");
    // The new scene stops every effect and starts the music; then the tap
    // sounds and the music is turned up to full.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "playEffect tap.mp3");
    EXPECT_EQ(log.back(), "musicVolume");
    EXPECT_DOUBLE_EQ(std::stod(eventsOf("sound", "musicVolume").back()["volume"]), 1.0);

    frame();
    GameLayer* fresh = runningLayer();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, layer);
    EXPECT_TRUE(fresh->isStoryShown());
    EXPECT_FALSE(fresh->paused());
    auto scenes = eventsOf("scene");
    ASSERT_EQ(scenes.size(), 1u);
    // The recorder writes a null field as "null", meaning the scene was replaced without a
    // transition.
    EXPECT_EQ(scenes[0]["transition"], "null");
}

TEST_F(PauseTest, HomeWhilePausedGoesToLevelSelect) {
    GameLayer* layer = startLevel(0);
    press(layer, GameLayer::kPauseItemTag);
    frames(15);
    clearEvents();

    press(layer, GameLayer::kHomeItemTag);
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"Level 1 Home"});
    EXPECT_FALSE(Director::shared().isPaused());
    // The looping sound has to start after stopAllEffects, which would otherwise cut it off.
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"stopAllEffects", "stopMusic", "playEffect backloop.mp3",
                                                    "playEffect tap.mp3"}));
    EXPECT_EQ(effectsPlayed("backloop.mp3")[0]["loop"], "true");
    frame();
    EXPECT_EQ(runningScreen(), "LevelMenu");
    auto scenes = eventsOf("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["transition"], "null");
}

TEST_F(PauseTest, BackKeyWhilePausedResumesAndCrossFadesHome) {
    GameLayer* layer = runningLevel();
    press(layer, GameLayer::kPauseItemTag);
    frames(15);
    ASSERT_TRUE(Director::shared().isPaused());
    clearEvents();

    Director::shared().getKeypadDispatcher().dispatchBack();
    EXPECT_FALSE(Director::shared().isPaused());
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"playEffect backloop.mp3", "stopMusic"}));
    EXPECT_EQ(effectsPlayed("backloop.mp3")[0]["loop"], "true");
    // The scene event is already there before the next frame, with the transition's details.
    auto scenes = eventsOf("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "HomeLayer");
    EXPECT_EQ(scenes[0]["transition"], "crossfade");
    EXPECT_NEAR(std::stod(scenes[0]["duration"]), 0.7, 1e-6);
    // The 0.7 s cross-fade takes 42 frames, so 60 see it through to the home screen.
    frames(60);
    EXPECT_EQ(runningScreen(), "HomeLayer");
}

TEST_F(PauseTest, ADoublePressOfTheBackKeyLandsOnHomeAndTheGameGoesOn) {
    // The second press comes before any frame, after the first frame, or about 0.33 s into the 0.7
    // s cross-fade. In each case it must not end the director.
    for (int framesBetween : {0, 1, 20}) {
        SCOPED_TRACE(std::to_string(framesBetween) + " frames between the presses");
        Director::shared().purge();
        endFrame();
        runningLevel();
        Director::shared().getKeypadDispatcher().dispatchBack();
        frames(framesBetween);
        Director::shared().getKeypadDispatcher().dispatchBack();
        frames(60);
        EXPECT_EQ(runningScreen(), "HomeLayer");
        EXPECT_FALSE(Director::shared().isEnded());
    }
}

TEST_F(PauseTest, LeavingRightAfterThePauseButtonDoesNotLeaveTheGamePaused) {
    // The pending pause must not fire while the next scene takes over (the
    // level keeps running through a cross-fade, which it would freeze).
    struct Case {
        const char* path;
        std::function<void(GameLayer*)> leave;
        const char* screen;
    };
    const Case cases[] = {
        {"back key", [](GameLayer*) { Director::shared().getKeypadDispatcher().dispatchBack(); }, "HomeLayer"},
        {"retry", [](GameLayer* layer) { press(layer, GameLayer::kRetryItemTag); }, "GameLayer"},
        {"home", [](GameLayer* layer) { press(layer, GameLayer::kHomeItemTag); }, "LevelMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Director::shared().purge();
        endFrame();
        GameLayer* layer = runningLevel();
        press(layer, GameLayer::kPauseItemTag);
        // Two frames are about 0.03 s, so the 0.2 s pause is still pending when the level is left.
        // The 60 frames that follow outlast both that delay and the back key's cross-fade.
        frames(2);
        c.leave(layer);
        frames(60);
        EXPECT_FALSE(Director::shared().isPaused());
        EXPECT_EQ(runningScreen(), c.screen);
    }
}

TEST_F(PauseTest, APauseEndingInTheFrameOfTheLastTimerTickDoesNotFreezeTheResults) {
    GameLayer* layer = runningLevel();
    // One-second frames run the countdown quickly. The loop waits for -1, not 0, because the level
    // is still on at 0; the guard stops a countdown that never gets there from hanging the test.
    for (int guard = 0; layer->getTimeLeft() != -1 && guard < 200; ++guard) frame(1.0f);
    // The countdown has run out; the next tick opens the results.
    ASSERT_EQ(layer->getTimeLeft(), -1);
    ASSERT_EQ(runningScreen(), "GameLayer");
    press(layer, GameLayer::kPauseItemTag);
    frame(1.0f);  // the last tick and the end of the 0.2 s delay, in one frame
    frame();
    EXPECT_EQ(runningScreen(), "GameOver");
    // A pause that fired after the hand-over would leave the results on screen with the director
    // stopped, so the screen alone is not enough to check.
    EXPECT_FALSE(Director::shared().isPaused());
}

}  // namespace
}  // namespace zv::test
