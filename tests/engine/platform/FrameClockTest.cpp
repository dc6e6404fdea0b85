#include "engine/platform/FrameClock.h"

#include <vector>

#include "engine/nodes/Node.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace zv {
namespace {

TEST(FrameClock, MeasuresFramesAndHandsOnAStallAsAQuarterSecond) {
    FrameClock clock;
    struct Step {
        double now;     // seconds
        bool restart;   // before this tick
        double dt;      // expected
    };
    const Step steps[] = {
        {100.0, false, 0},          // the first frame plays no time
        {100.016, false, 0.016},
        {100.266, false, 0.25},
        {107.0, false, 0.25},       // a stall of 6.7 s
        {107.01, false, 0.01},
        {200.0, true, 0},           // back from the background
        {199.0, false, 0},          // a clock that went back
        {199.02, false, 0.02},
    };
    for (const Step& s : steps) {
        if (s.restart) clock.restart();
        EXPECT_NEAR(clock.tick(s.now), s.dt, 1e-9) << "at " << s.now;
    }
}

class Countdown : public Node {
public:
    void onSecond(float) { ++ticks; }
    int ticks = 0;
};

class FrameClockStall : public test::RunningSceneTest {};

TEST_F(FrameClockStall, TheCountdownDoesNotDropSecondsInABurstAfterAStall) {
    auto* countdown = new Countdown();
    countdown->autorelease();
    scene->addChild(countdown);
    countdown->schedule(&Countdown::onSecond, 1.0f);
    FrameClock clock;
    double now = 50;
    auto hostFrame = [&](double seconds) {
        now += seconds;
        frame(float(clock.tick(now)));
    };
    hostFrame(0);
    for (int i = 0; i < 90; ++i) hostFrame(1.0 / 60);
    ASSERT_EQ(countdown->ticks, 1);
    // 0.5 s into the next second, the process stands still in a debugger for
    // 8 s; it plays on as if 0.25 s had passed.
    hostFrame(8.0);
    for (int i = 0; i < 30; ++i) hostFrame(1.0 / 60);
    EXPECT_EQ(countdown->ticks, 2) << "the timer caught up with the stall";
    for (int i = 0; i < 60; ++i) hostFrame(1.0 / 60);
    EXPECT_EQ(countdown->ticks, 3);
}

}  // namespace
}  // namespace zv
