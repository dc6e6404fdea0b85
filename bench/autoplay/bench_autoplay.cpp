// The autoplay driver's own cost, apart from the game's: the look-ahead
// decisions of one simulated second of play on a level's hills.
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "Classes/WorldPhysics.h"
#include "app/LevelPlayer.h"
#include "app/LookAhead.h"

namespace {

using physics::kPointsPerMetre;

/// Hills as the terrain makes them for the tallest profile: steps of 220 to
/// 420 points, rises of 200 points or more, within the window's height.
std::vector<zv::Vec2> hills() {
    srand48(20);
    std::vector<zv::Vec2> points{{-220, 40}, {0, 240}};
    float y = 240;
    int d = -1;
    for (int i = 2; i < 1000; ++i) {
        float next;
        do next = y + d * float(200 + lrand48() % 500);
        while (!(next > 20 && next < 460));
        y = next;
        points.emplace_back(points.back().x + float(220 + lrand48() % 200), y);
        d = -d;
    }
    return points;
}

/// Coins every 40 points along the way, as a coin group lies on a slope.
std::vector<LookAheadItem> coins(const std::vector<zv::Vec2>& hill, float from, float to) {
    std::vector<LookAheadItem> items;
    for (size_t k = 1; k < hill.size() && hill[k].x < to; ++k)
        if (hill[k].x > from) items.push_back({LookAheadItem::Kind::Coin, zv::Rect(hill[k].x - 10, hill[k].y, 20, 20)});
    return items;
}

// One simulated second: a decision every few frames, each playing the next
// second twice (held first and lifted first), the car moving on at 12 m/s.
// The time of one iteration is the driver's cost per simulated second.
void BM_DriverPerSimulatedSecond(benchmark::State& state) {
    std::vector<zv::Vec2> hill = hills();
    LookAhead lookAhead;
    lookAhead.setHills(hill.data(), int(hill.size()));
    const int decisions = 60 / LevelPlayer::kDecisionFrames;
    const zv::Size car(60, 30);
    float x = 2000;
    for (auto _ : state) {
        if (x > 40000) x = 2000;
        std::vector<LookAheadItem> items = coins(hill, x, x + 1800);
        for (int i = 0; i < decisions; ++i) {
            CarState start{b2Vec2(x / kPointsPerMetre, 400 / kPointsPerMetre), b2Vec2(12, -2)};
            for (bool held : {true, false})
                benchmark::DoNotOptimize(lookAhead.play(start, car, items, TouchPlan{held, LevelPlayer::kFirstFrames},
                                                        LevelPlayer::kLookAheadFrames));
            x += 12 * kPointsPerMetre * LevelPlayer::kDecisionFrames / 60;
        }
    }
    state.counters["steps_per_simulated_s"] = double(lookAhead.stepsTaken()) / double(state.iterations());
}
BENCHMARK(BM_DriverPerSimulatedSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
