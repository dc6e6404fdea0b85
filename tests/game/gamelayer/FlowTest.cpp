// Touches through the engine's touch input: the story, the villain's run,
// the tutorial, "Tap To start" and the dive.

#include "Classes/terrain.h"
#include "engine/nodes/SpriteBatch.h"
#include "tests/game/gamelayer/GameLayerTestSupport.h"
#include "tests/game/support/GameLayerProbe.h"

namespace zv::test {
namespace {

using FlowTest = GameLayerTest;

bool hasTapLabels(GameLayer* layer) {
    return layer->getChildByTag(GameLayer::kTapLabelTag) && layer->getChildByTag(GameLayer::kTapLabelFrontTag);
}

TEST_F(FlowTest, FirstLevelStartsWithTheThirdTouch) {
    GameLayer* layer = startLevel(0);
    clearEvents();

    // 1st touch: the story goes and the villain starts its run.
    tap();
    EXPECT_FALSE(layer->isStoryShown());
    EXPECT_EQ(layer->getChildByTag(GameLayer::kStoryTag), nullptr);
    EXPECT_TRUE(layer->villainActive());
    EXPECT_FLOAT_EQ(layer->getScale(), 1.4f);
    EXPECT_EQ(effectsPlayed("levelstart.mp3").size(), 1u);
    ASSERT_TRUE(GameLayerProbe(layer).villainFlag());
    EXPECT_EQ(GameLayerProbe(layer).villainFlag()->getParent(), layer->getGround()->itemBatch);
    EXPECT_EQ(GameLayerProbe(layer).villainFlag()->getAnchorPoint(), Vec2(0.75f, 0.5f));

    // Touches during the run change nothing.
    frames(30);
    touchDown();
    EXPECT_FALSE(layer->touching());
    frames(5);
    touchUp();
    EXPECT_TRUE(layer->villainActive());
    EXPECT_FALSE(layer->getHero()->awake);

    ASSERT_TRUE(finishLevelStart(layer));
    EXPECT_EQ(GameLayerProbe(layer).villainBody(), nullptr);
    EXPECT_EQ(GameLayerProbe(layer).villainFlag(), nullptr);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
    EXPECT_TRUE(hasTapLabels(layer));
    ASSERT_TRUE(GameLayerProbe(layer).tutorialLayer());
    EXPECT_EQ(GameLayerProbe(layer).tutorialLayer()->getZOrder(), 10);

    // 2nd touch: only the tutorial goes.
    tap();
    EXPECT_EQ(GameLayerProbe(layer).tutorialLayer(), nullptr);
    EXPECT_FALSE(layer->isTutorialDue());
    EXPECT_TRUE(hasTapLabels(layer));
    EXPECT_FALSE(timerScheduled(layer));
    frame();
    EXPECT_FALSE(layer->getHero()->awake);

    // 3rd touch: "Tap To start" goes, the timer starts, the car wakes next frame.
    touchDown();
    EXPECT_FALSE(hasTapLabels(layer));
    EXPECT_TRUE(timerScheduled(layer));
    EXPECT_TRUE(layer->touching());
    frame();
    EXPECT_TRUE(layer->getHero()->awake);
    EXPECT_FALSE(layer->getHero()->diving);
    frame();
    EXPECT_TRUE(layer->getHero()->diving);
    touchUp();
    frame();
    EXPECT_FALSE(layer->getHero()->diving);
}

TEST_F(FlowTest, LaterLevelsStartWithOneTouchAfterTheRun) {
    GameLayer* layer = startLevel(5);
    EXPECT_TRUE(layer->villainActive());
    EXPECT_FLOAT_EQ(layer->getScale(), 1.4f);
    // The run eases the zoom back and keeps the villain rolling right.
    frames(20);
    EXPECT_LT(layer->getScale(), 1.4f);
    EXPECT_GE(GameLayerProbe(layer).villainBody()->GetLinearVelocity().x, 6.0f);
    ASSERT_TRUE(finishLevelStart(layer));
    EXPECT_EQ(GameLayerProbe(layer).tutorialLayer(), nullptr);
    EXPECT_TRUE(hasTapLabels(layer));

    touchDown();
    EXPECT_FALSE(hasTapLabels(layer));
    EXPECT_TRUE(timerScheduled(layer));
    frame();
    EXPECT_TRUE(layer->getHero()->awake);
    touchUp();
}

TEST_F(FlowTest, FingersAndCancelledTouches) {
    GameLayer* layer = startLevel(6);
    ASSERT_TRUE(finishLevelStart(layer));
    touchDown(1);
    frames(3);
    // A second finger changes nothing; lifting either ends the dive.
    touchDown(2);
    EXPECT_TRUE(layer->touching());
    touchUp(2);
    EXPECT_FALSE(layer->touching());
    frame();
    EXPECT_FALSE(layer->getHero()->diving);
    touchUp(1);

    // A touch the system cancels (the app paused, the mouse left the
    // window) ends the dive as a lift does, not at some later touch.
    touchDown(3);
    frames(2);
    EXPECT_TRUE(layer->getHero()->diving);
    touchCancel(3);
    EXPECT_FALSE(layer->touching());
    frame();
    EXPECT_FALSE(layer->getHero()->diving);
}

}  // namespace
}  // namespace zv::test
