/*
 * Runs actions on nodes of a live scene and advances time by calling frame() with chosen step
 * lengths, so each expected value follows from the sum of the steps. The steps are picked to land
 * inside an action, past its end or across a loop's seam, where leftover time must be carried on.
 * Callbacks leave their traces in a node that notes the director's time.
 */
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace zv {
namespace {

// A callback target: each call of mark() appends the director's total time, so the vector gives
// both the number of calls and when they came.
class Recorder : public Node {
public:
    void mark() { at.push_back(Director::shared().getTotalTime()); }
    std::vector<double> at;
};

class ActionTest : public test::RunningSceneTest {};

TEST_F(ActionTest, ThreeDelaysWithCallbacksFireAtTheirAccumulatedTimes) {
    auto* r = new Recorder();
    r->autorelease();
    scene->addChild(r);
    auto mark = [&] { return CallFunc::create(r, &Recorder::mark); };
    r->runAction(Sequence::create({DelayTime::create(0.7f), mark(), DelayTime::create(0.7f), mark(),
                                   DelayTime::create(0.7f), mark()}));
    // 200 frames make 3.33 s, well past the last due time of 2.1 s.
    for (int i = 0; i < 200; ++i) frame(1.0f / 60);
    ASSERT_EQ(r->at.size(), 3u);
    // The recorded time is the start of the frame in which each delay ran out.
    const double frameLength = 1.0 / 60;
    for (int k = 0; k < 3; ++k) {
        double due = 0.7 * (k + 1);
        EXPECT_LE(r->at[k], due) << k;
        // 0.7 s is 42 whole frames, so a callback in the frame starting at 41/60 gives 0.6833 +
        // 0.0167, the due time itself; the 1e-6 keeps rounding from failing the strict comparison.
        EXPECT_GT(r->at[k] + frameLength + 1e-6, due) << k;
    }
    EXPECT_EQ(r->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, IntervalActionsReachTheirEndValuesExactly) {
    Node* n = Node::create();
    scene->addChild(n);
    n->setOpacity(255);
    n->runAction(MoveBy::create(0.5f, {100, -50}));
    n->runAction(RotateBy::create(0.5f, 45));
    n->runAction(FadeTo::create(0.5f, 55));
    Node* appearing = Node::create();
    scene->addChild(appearing);
    appearing->runAction(FadeIn::create(1.0f));  // from 0, though the node starts opaque
    frame(0.25f);
    // A quarter of the one-second fade: 255 / 4 = 63.75.
    EXPECT_NEAR(appearing->getOpacity(), 64, 1);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(n->getRotation(), 22.5, 1e-3);
    // Elapsed time goes 0.25, 0.45, 0.65 and on to 1.25 s: no step ends at 0.5 s, so the end
    // values hold only if the last step is cut to the action's length.
    for (int i = 0; i < 5; ++i) frame(0.2f);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(n->getPositionY(), -50, 1e-3);
    EXPECT_NEAR(n->getRotation(), 45, 1e-3);
    EXPECT_EQ(n->getOpacity(), 55);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(appearing->getOpacity(), 255);
}

TEST_F(ActionTest, RepeatForeverCarriesTheOvershootAndStopsOnRequest) {
    Node* n = Node::create();
    scene->addChild(n);
    Action* spin = n->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
    for (int i = 0; i < 5; ++i) frame(0.5f);  // 2.5 s: one turn and a quarter
    // 450 degrees in all; fmod accepts the angle whether or not it was wrapped at 360.
    EXPECT_NEAR(std::fmod(n->getRotation(), 360.0f), 90, 1e-2);
    n->stopAction(spin);
    // Still running, the spin would add 90 degrees here.
    frame(0.5f);
    EXPECT_NEAR(std::fmod(n->getRotation(), 360.0f), 90, 1e-2);
}

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelayAndLoops) {
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) {
        SpriteFrame* f = SpriteFrame::create(nullptr, Rect(i * 10.0f, 0, 10, 10));
        f->setName("f" + std::to_string(i));
        frames.push_back(f);
    }
    Sprite* s = Sprite::create();
    scene->addChild(s);
    s->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.08f))));
    std::vector<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        // The steps do not divide the 0.08 s delay: 0.07 s is still f0, 0.105 s is f1, and 0.315 s
        // is still f3.
        frame(0.035f);
        seen.push_back(s->getResourceName());
    }
    // 0.32 s a loop; the tenth frame carries 0.03 s into the second loop.
    EXPECT_EQ(seen, (std::vector<std::string>{"f0", "f0", "f1", "f1", "f2", "f2", "f3", "f3", "f3", "f0"}));
}

TEST_F(ActionTest, StopAllFromInsideACallbackEndsTheSequence) {
    auto* r = new Recorder();
    r->autorelease();
    scene->addChild(r);
    struct Stopper : Recorder {
        void stopAll() { stopAllActions(); }
    };
    auto* s = new Stopper();
    s->autorelease();
    scene->addChild(s);
    // The delay ends after two frames of 0.05 s; without the stop, mark() would follow at once.
    // The cast gives the target the class that &Recorder::mark names.
    s->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create(s, &Stopper::stopAll),
                                   CallFunc::create(static_cast<Recorder*>(s), &Recorder::mark)}));
    for (int i = 0; i < 10; ++i) frame(0.05f);
    EXPECT_TRUE(s->at.empty());
}

}  // namespace
}  // namespace zv
