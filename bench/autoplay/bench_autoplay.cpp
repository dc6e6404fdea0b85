// The autoplay driver's own cost, apart from the game's: the look-ahead
// decisions of one simulated second of play on a level's hills; and the CPU
// of a whole fast-mode game played by it, in the real executable.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Classes/WorldPhysics.h"
#include "app/LevelPlayer.h"
#include "app/LookAhead.h"

// ZV_ZOOMVALE (the executable) and ZV_DEFAULT_ASSETS (its generated assets) come from the build.
extern char** environ;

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
// second twice side by side (held first and lifted first), as the driver
// does, the car moving on at 12 m/s.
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
            benchmark::DoNotOptimize(lookAhead.playSideBySide(
                start, car, items,
                {TouchPlan{true, LevelPlayer::kFirstFrames}, TouchPlan{false, LevelPlayer::kFirstFrames}},
                LevelPlayer::kLookAheadFrames));
            x += 12 * kPointsPerMetre * LevelPlayer::kDecisionFrames / 60;
        }
    }
    state.counters["steps_per_simulated_s"] = double(lookAhead.stepsTaken()) / double(state.iterations());
}
BENCHMARK(BM_DriverPerSimulatedSecond)->Unit(benchmark::kMillisecond);

/// The last line of a text file, or "" (a failed run's reason).
std::string lastLine(const std::string& path) {
    std::ifstream in(path);
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) last = line;
    return last;
}

/// The levels a fast-mode trace shows cleared.
int levelsCleared(const std::string& trace) {
    std::ifstream in(trace);
    int cleared = 0;
    for (std::string line; std::getline(in, line);)
        cleared += line.find("\"op\":\"level\"") != std::string::npos &&
                   line.find("\"cleared\":true") != std::string::npos;
    return cleared;
}

// All thirty levels in the fast mode (no drawing) from a fresh data directory,
// as `zoomvale --headless --no-render --autoplay --seed N` plays them: the
// process's user and system CPU (the iteration time), and the levels cleared,
// so that a driver that gives up early cannot look cheap.
void BM_WholeFastModeGame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zv-bench-autoplay-" + std::to_string(::getpid()));
    const std::string trace = (dir / "trace.jsonl").string(), errors = (dir / "stderr.txt").string();
    const char* assetsEnv = std::getenv("ZV_ASSETS");
    const std::string assets = assetsEnv && *assetsEnv ? assetsEnv : ZV_DEFAULT_ASSETS;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::vector<std::string> argv{ZV_ZOOMVALE, "--headless", "--no-render", "--autoplay", "--seed",
                                      std::to_string(state.range(0)), "--assets", assets, "--data-dir",
                                      (dir / "data").string(), "--trace", trace, "--frames", "200000"};
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) return state.SkipWithError((argv[0] + ": " + std::strerror(spawned)).c_str());
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid) return state.SkipWithError("wait4 failed");
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return state.SkipWithError(
                (argv[0] + (WIFEXITED(status) ? " exited with status " + std::to_string(WEXITSTATUS(status))
                                              : " was killed by signal " + std::to_string(WTERMSIG(status))) +
                 ": " + lastLine(errors))
                    .c_str());
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        state.counters["levels_cleared"] = levelsCleared(trace);
    }
    fs::remove_all(dir);
}
// About five seconds a game: a few runs of one seed, whatever the repetitions asked for.
BENCHMARK(BM_WholeFastModeGame)->Arg(17)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
