#include "engine/base/Scheduler.h"

#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace zv {
namespace {

class Ticker : public Node {
public:
    void onSecond(float) { fired.push_back(Director::shared().getTotalTime()); }
    void update(float dt) override {
        ++updates;
        if (onUpdate) onUpdate(this);
    }
    void stopSelf(float) {
        ++stops;
        unschedule(&Ticker::stopSelf);
        unscheduleUpdate();
    }
    std::vector<double> fired;
    int updates = 0;
    int stops = 0;
    std::function<void(Ticker*)> onUpdate;
};

class SchedulerTest : public test::RunningSceneTest {};

TEST_F(SchedulerTest, IntervalFiresOncePerAccumulatedSecondUnderUnevenFrames) {
    auto* t = new Ticker();
    t->autorelease();
    scene->addChild(t);
    t->schedule(&Ticker::onSecond, 1.0f);
    // 0.3 + 0.9 + 0.05 + 0.75 + 0.4 + 0.6 = 3.0 s of frames in uneven pieces.
    for (float dt : {0.3f, 0.9f, 0.05f, 0.75f, 0.4f, 0.6f, 0.001f}) frame(dt);
    ASSERT_EQ(t->fired.size(), 3u);
    // Each entry is the game time at the start of the frame that crossed
    // 1 s, 2 s and 3 s of accumulated frame time.
    EXPECT_NEAR(t->fired[0], 0.3, 1e-4);
    EXPECT_NEAR(t->fired[1], 1.25, 1e-4);
    EXPECT_NEAR(t->fired[2], 2.4, 1e-4);
}

TEST_F(SchedulerTest, UnschedulingFromInsideCallbacksKeepsTheWalkIntact) {
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 4; ++i) {
        auto* t = new Ticker();
        t->autorelease();
        scene->addChild(t);
        t->scheduleUpdate();
        tickers.push_back(t);
    }
    // The first one removes the second from the tree (with clean-up) and
    // unschedules itself; the others must still run, the removed one not.
    tickers[0]->onUpdate = [&](Ticker* self) {
        tickers[1]->removeFromParentAndCleanup(true);
        self->unscheduleUpdate();
    };
    RefPtr<Ticker> keepSecond(tickers[1]);
    frame(0.016f);
    frame(0.016f);
    EXPECT_EQ(tickers[0]->updates, 1);
    EXPECT_EQ(tickers[1]->updates, 0);
    EXPECT_EQ(tickers[2]->updates, 2);
    EXPECT_EQ(tickers[3]->updates, 2);
}

TEST_F(SchedulerTest, TimerThatUnschedulesItselfRunsOnce) {
    auto* t = new Ticker();
    t->autorelease();
    scene->addChild(t);
    t->schedule(&Ticker::stopSelf, 0.0f);
    t->scheduleUpdate();
    for (int i = 0; i < 5; ++i) frame(0.016f);
    EXPECT_EQ(t->stops, 1);
    EXPECT_EQ(t->updates, 1);  // the update of the first frame ran before the timer
}

TEST_F(SchedulerTest, NodeOutsideARunningSceneIsNotTicked) {
    RefPtr<Ticker> t(new Ticker());
    t->release();
    t->scheduleUpdate();
    frame(0.016f);
    EXPECT_EQ(t->updates, 0);
    scene->addChild(t);
    frame(0.016f);
    EXPECT_EQ(t->updates, 1);
    t->removeFromParentAndCleanup(false);  // paused, still scheduled
    frame(0.016f);
    EXPECT_EQ(t->updates, 1);
}

TEST_F(SchedulerTest, FreedTargetLeavesTheScheduler) {
    Scheduler& s = Director::shared().getScheduler();
    size_t before = s.entryCount();
    {
        RefPtr<Ticker> t(new Ticker());
        t->release();
        t->scheduleUpdate();
        t->schedule(&Ticker::onSecond, 1.0f);
        EXPECT_EQ(s.entryCount(), before + 2);
    }
    EXPECT_EQ(s.entryCount(), before);
    frame(2.0f);  // would touch a dangling target if any were left
}

}  // namespace
}  // namespace zv
