/*
 * Checks how the director changes scenes: a plain replacement, a timed transition, and shutdown.
 * Each scene holds one layer that counts the touches and back keys it receives and reports its own
 * destruction through a counter. The tests queue a scene, step frames, and then compare the
 * running scene with those counters. The layers are held as raw pointers, so one may be read only
 * while its scene is still alive.
 */
#include "engine/director/TransitionScene.h"
#include "engine/input/TouchInput.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace zv {
namespace {

using test::Tracked;

class TouchCounter : public Tracked<Layer> {
public:
    using Tracked::Tracked;
    void touchesBegan(const TouchSet&) override { ++touches; }
    void keyBackClicked() override { ++backs; }
    int touches = 0;
    int backs = 0;
};

class SceneTest : public test::EngineTest {
protected:
    // A scene holding one touch-enabled layer; `destroyed` counts the layer's end.
    Scene* makeScene(int* destroyed, TouchCounter** layerOut) {
        Scene* scene = Scene::create();
        auto* layer = new TouchCounter(destroyed);
        // Cancels the count from new once the pool drains, leaving the scene as the owner; the
        // layer then dies with its scene and the counter can stand for both.
        layer->autorelease();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        *layerOut = layer;
        return scene;
    }
    // Counters outlive the test body: the director frees the last scene in TearDown.
    int oldDestroyed = 0;
    int newDestroyed = 0;
    int destroyed = 0;

    static void touch() {
        // Pixel (10, 10), finger 0. The matching end matters: a finger left down would make the
        // next began with the same id a repeat, which is ignored.
        TouchInput::shared().began({{0, 10, 10}});
        TouchInput::shared().ended({{0, 10, 10}});
    }
};

TEST_F(SceneTest, ReplaceSceneIsQueuedUntilTheNextFrameAndFreesTheOldScene) {
    TouchCounter *oldLayer, *newLayer;
    Director::shared().runWithScene(makeScene(&oldDestroyed, &oldLayer));
    frame(0.016f);
    Scene* next = makeScene(&newDestroyed, &newLayer);
    Director::shared().replaceScene(next);
    EXPECT_NE(Director::shared().getRunningScene(), next);
    frame(0.016f);
    EXPECT_EQ(Director::shared().getRunningScene(), next);
    // The old scene is gone by the end of the very frame that made the switch.
    EXPECT_EQ(oldDestroyed, 1);
    touch();
    EXPECT_EQ(newLayer->touches, 1);
}

TEST_F(SceneTest, TransitionLastsItsDurationTakesNoTouchesAndFreesTheOldSceneAfterwards) {
    TouchCounter *oldLayer, *newLayer;
    Director::shared().runWithScene(makeScene(&oldDestroyed, &oldLayer));
    Scene* next = makeScene(&newDestroyed, &newLayer);
    auto* fade = TransitionScene::create(TransitionKind::CrossFade, 0.7f, next);
    Director::shared().replaceScene(fade);
    frame(0.1f);  // the transition starts at the end of this frame
    EXPECT_TRUE(Director::shared().isInTransition());
    double started = Director::shared().getTotalTime();
    // The limit on total time ends the loop even if the transition never finishes, so a failure
    // shows up in the checks below instead of as a hang.
    while (Director::shared().isInTransition() && Director::shared().getTotalTime() < 5) {
        touch();
        Director::shared().getKeypadDispatcher().dispatchBack();
        // The old layer may already be freed here, so its counter is read only while oldDestroyed
        // is 0.
        if (oldDestroyed == 0) {
            EXPECT_EQ(oldLayer->backs, 0);
        }
        frame(0.1f);
        // Frames end at 0.1, 0.2 and so on up to 0.7 s. Stopping at 0.65 checks the first six and
        // keeps rounding in the summed steps from mattering at the handover.
        if (Director::shared().getTotalTime() - started < 0.65) {
            EXPECT_EQ(oldDestroyed, 0);
        }
    }
    double lasted = Director::shared().getTotalTime() - started;
    EXPECT_NEAR(lasted, 0.7, 1e-3);  // handed over in the frame that reaches 0.7 s
    EXPECT_EQ(oldDestroyed, 1);
    EXPECT_EQ(Director::shared().getRunningScene(), next);
    EXPECT_EQ(newLayer->touches, 0);
    EXPECT_EQ(newLayer->backs, 0);
    touch();
    Director::shared().getKeypadDispatcher().dispatchBack();
    EXPECT_EQ(newLayer->touches, 1);
    EXPECT_EQ(newLayer->backs, 1);
    EXPECT_EQ(newDestroyed, 0);
}

TEST_F(SceneTest, EndThenPurgeReleasesTheRunningScene) {
    TouchCounter* layer;
    Director::shared().runWithScene(makeScene(&destroyed, &layer));
    frame(0.016f);
    Director::shared().end();
    EXPECT_TRUE(Director::shared().isEnded());
    // Having ended is only a state; the test expects the scene to be released, and the running
    // scene to be null, after purge().
    Director::shared().purge();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Director::shared().getRunningScene(), nullptr);
}

}  // namespace
}  // namespace zv
