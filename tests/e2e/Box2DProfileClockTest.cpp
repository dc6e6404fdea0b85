// The executable's gettimeofday: Box2D's step timers read the coarse clock,
// every other caller still gets the exact time; and the shipped executable
// really defines it, for every caller, a null time value included.
#include <sys/time.h>
#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "tests/e2e/support/Process.h"

namespace {

double monotonicMicros() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void spinMicros(double micros) {
    const double until = monotonicMicros() + micros;
    while (monotonicMicros() < until) {
    }
}

double tickMillis() {
    timespec tick;
    clock_getres(CLOCK_REALTIME_COARSE, &tick);
    return tick.tv_sec * 1e3 + tick.tv_nsec / 1e6;
}

TEST(Box2DProfileClockTest, OtherCallersSeeTheTimeToTheMicrosecond) {
    // Two readings 100 µs apart differ by far less than the coarse clock's tick.
    timeval before, after;
    gettimeofday(&before, nullptr);
    spinMicros(100);
    gettimeofday(&after, nullptr);
    const double apart = (after.tv_sec - before.tv_sec) * 1e6 + (after.tv_usec - before.tv_usec);
    EXPECT_GE(apart, 100);
    EXPECT_LT(apart, 1000 * tickMillis() / 2) << "a tick is " << tickMillis() << " ms";

    // And the wall clock it reads is the real one.
    timespec real;
    clock_gettime(CLOCK_REALTIME, &real);
    EXPECT_NEAR(after.tv_sec + after.tv_usec / 1e6, real.tv_sec + real.tv_nsec / 1e9, 0.05);
}

TEST(Box2DProfileClockTest, Box2DTimersReadWholeTicks) {
    // 100 µs on a Box2D timer: nothing, or a whole tick when one went by.
    ASSERT_GE(tickMillis(), 0.5) << "this kernel's coarse clock is too fine to tell the clocks apart";
    std::vector<float> readings;
    for (int i = 0; i < 20; ++i) {
        b2Timer timer;
        spinMicros(100);
        readings.push_back(timer.GetMilliseconds());
    }
    for (float ms : readings) EXPECT_TRUE(ms == 0 || ms >= 0.9 * tickMillis()) << ms << " ms";
}

TEST(Box2DProfileClockTest, TheShippedExecutableDefinesItForEveryCaller) {
    e2e::TempDir dir;
    // Only a definition in the executable's own dynamic symbols comes before libc's.
    process::Outcome symbols = process::run({ZV_NM, "-D", "--defined-only", ZV_GAME_EXE}, process::environment({}),
                                            dir.path() + "/nm", 30);
    ASSERT_EQ(symbols.status, 0) << symbols.err;
    EXPECT_NE(symbols.out.find(" T gettimeofday\n"), std::string::npos) << "zoomvale exports no gettimeofday";

    // The probe runs inside the executable, before main, and calls what every caller there gets.
    const char* preloaded = std::getenv("LD_PRELOAD");
    std::string preload = std::string(preloaded ? preloaded : "") + (preloaded ? " " : "") + ZV_CLOCK_PROBE;
    process::Outcome o = process::run({ZV_GAME_EXE, "--version"}, process::environment({{"LD_PRELOAD", preload}}),
                                      dir.path() + "/game", 30);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("clock probe: the executable's own; null time value: 0, zone 0 0; time value: 0, now\n"),
              std::string::npos)
        << o.err;
}

}  // namespace
