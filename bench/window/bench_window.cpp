// The game in a real window, measured on the whole process: the CPU of all
// its threads (the render thread and Mesa's rasteriser threads alike), from
// wait4, on an X server of its own (Xvfb, started once, with Mesa drawing in
// software as on this machine's real desktop). The window keeps to 60 frames
// a second as it does for a player.
//
// A gameplay frame: from a data directory where every level is cleared (a
// fresh one would leave all but the first locked, and the level select would
// start that one), the autoplay driver starts the level kind and plays it
// for two runs of different lengths; the CPU they differ by over the frames
// they differ by leaves out start-up, the menus and the level's set-up. The
// trace of the longer run must show that level started before the shorter
// run ended, or the row fails. At 800 x 480 and
// 1920 x 1080 (which picks the largest asset set). The home screen at rest:
// the process pinned to one core, the share of that core it takes over ten
// seconds, again from two runs.
//
// Each figure runs once whatever the repetitions asked for (the runs last
// seconds of real time); ./run bench --against gives one a round. With
// ZV_BENCH_SMOKE set (the suite's smoke run) the runs are a second long.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ChildPaths.h"
#include "engine/storage/KeyValueStore.h"

#ifndef ZV_XVFB
#define ZV_XVFB "Xvfb"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool smokeRun() { return std::getenv("ZV_BENCH_SMOKE") != nullptr; }

using bench::assetRoot;

/// An X server for the benchmarks' windows, stopped when the program ends.
class XServer {
public:
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    /// The display name (":N"), starting the server on first use; empty, with `why`, when it cannot start.
    const std::string& display(std::string& why) {
        if (!display_.empty() || !why_.empty()) {
            why = why_;
            return display_;
        }
        start();
        why = why_;
        return display_;
    }
    const std::string& dir() const { return dir_; }

private:
    void start() {
        if (std::string(ZV_XVFB).find("NOTFOUND") != std::string::npos) {
            why_ = "Xvfb is not installed (./run installs it)";
            return;
        }
        dir_ = (fs::temp_directory_path() / ("zv-bench-window-" + std::to_string(::getpid()))).string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        int fds[2];
        if (::pipe(fds) != 0) {
            why_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // -displayfd: the server picks a free display number and writes it here.
            ::dup2(fds[1], 3);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execl(ZV_XVFB, ZV_XVFB, "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                    "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number;
    }

    pid_t pid_ = -1;
    std::string dir_, display_, why_;
};

XServer& xServer() {
    static XServer server;
    return server;
}

struct ProcessRun {
    bool ok = false;
    std::string error;
    double cpuSeconds = 0;   // user and system, all threads
    double wallSeconds = 0;
};

/// Every level cleared with three stars, as a player who has finished the game.
void clearEveryLevel(const std::string& dataDir) {
    zv::KeyValueStore store;
    store.open(dataDir);
    store.setIntegerForKey("LevelsCleared", 30);
    for (int i = 0; i < 30; ++i) store.setIntegerForKey("Level" + std::to_string(i), 3);
    store.close();
}

/// The number (from 1) of the first level the trace shows started and the
/// frame it started on, or 0 for none.
std::pair<int, long> firstLevelStarted(const std::string& tracePath) {
    std::ifstream trace(tracePath);
    std::string line;
    long frame = -1;
    auto number = [&](const std::string& key) {
        size_t at = line.find(key);
        return at == std::string::npos ? -1L : std::strtol(line.c_str() + at + key.size(), nullptr, 10);
    };
    while (std::getline(trace, line)) {
        if (frame < 0 && line.find("\"class\":\"GameLayer\"") != std::string::npos) frame = number("\"frame\":");
        // The level's first analytics event is its number.
        if (frame >= 0 && line.find("\"method\":\"Analytics\"") != std::string::npos)
            return {static_cast<int>(number("\"text\":\"")), frame};
    }
    return {0, frame};
}

/// The game with `args` in a window on the benchmarks' X server, from a fresh
/// home (so no window state or progress carries over, but every level cleared
/// when `cleared`), its trace in `trace` when given; pinned to `core` unless it is -1.
ProcessRun runGame(const std::vector<std::string>& args, int core, bool cleared = false,
                   const std::string& trace = "") {
    ProcessRun run;
    std::string why;
    const std::string display = xServer().display(why);
    if (display.empty()) {
        run.error = why;
        return run;
    }
    static int serial = 0;
    const std::string home = xServer().dir() + "/home-" + std::to_string(++serial);
    fs::create_directories(home);
    if (cleared) clearEveryLevel(home + "/data");
    std::vector<std::string> argv{ZV_ZOOMVALE, "--assets", assetRoot(), "--data-dir", home + "/data"};
    if (!trace.empty()) argv.insert(argv.end(), {"--trace", trace});
    argv.insert(argv.end(), args.begin(), args.end());
    auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (core >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(core, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> cargs;
        for (const std::string& a : argv) cargs.push_back(const_cast<char*>(a.c_str()));
        cargs.push_back(nullptr);
        ::execv(cargs[0], cargs.data());
        ::_exit(127);
    }
    if (pid < 0) {
        run.error = std::string("fork: ") + std::strerror(errno);
        return run;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        run.error = std::string("wait4: ") + std::strerror(errno);
        return run;
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove_all(home);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = std::string(ZV_ZOOMVALE) + " failed (status " + std::to_string(status) + ")";
        return run;
    }
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.ok = true;
    return run;
}

/// The game run for `shortFrames` and for `longFrames`: what the frames between cost.
struct Difference {
    bool ok = false;
    std::string error;
    double cpuSeconds = 0, wallSeconds = 0;
};
/// With `level` (an index) not -1, every level is cleared and the longer run
/// must have started that level before `shortFrames`.
Difference framesBetween(std::vector<std::string> args, int shortFrames, int longFrames, int core, int level = -1) {
    Difference d;
    const std::string trace = level >= 0 ? xServer().dir() + "/level-trace.jsonl" : "";
    auto with = [&](int frames, const std::string& tracePath) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--frames", std::to_string(frames)});
        return runGame(a, core, level >= 0, tracePath);
    };
    ProcessRun shortRun = with(shortFrames, ""), longRun = with(longFrames, trace);
    if (!shortRun.ok || !longRun.ok) {
        d.error = shortRun.ok ? longRun.error : shortRun.error;
        return d;
    }
    if (level >= 0) {
        auto [started, frame] = firstLevelStarted(trace);
        fs::remove(trace);
        if (started != level + 1 || frame < 0 || frame > shortFrames) {
            d.error = "the game started level " + std::to_string(started) + " at frame " + std::to_string(frame) +
                      ", not level " + std::to_string(level + 1) + " within the first " + std::to_string(shortFrames) +
                      " frames: the frames measured would not be that level's";
            return d;
        }
    }
    d.cpuSeconds = longRun.cpuSeconds - shortRun.cpuSeconds;
    d.wallSeconds = longRun.wallSeconds - shortRun.wallSeconds;
    d.ok = true;
    return d;
}

// Process CPU (all threads) a gameplay frame in a window: level range(0), surface height range(1) (480: 800 x
// 480, 1080: 1920 x 1080). Counters: cpu_ms_per_frame, fps (the frames over their wall time).
void BM_WindowGameplayFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::string size = state.range(1) == 1080 ? "1920x1080" : "800x480";
    // The menus and the level's start are over by the short run's end (the
    // level starts about 200 frames in); the smoke run is too short for that.
    const int kShort = smokeRun() ? 30 : 300, kLong = smokeRun() ? 60 : 600;
    for (auto _ : state) {
        Difference d = framesBetween({"--level", std::to_string(level), "--autoplay", "--size", size}, kShort, kLong, -1,
                                     smokeRun() ? -1 : level);
        if (!d.ok) return state.SkipWithError(d.error.c_str());
        state.SetIterationTime(d.wallSeconds);
        state.counters["cpu_ms_per_frame"] = d.cpuSeconds / (kLong - kShort) * 1e3;
        state.counters["fps"] = d.wallSeconds > 0 ? (kLong - kShort) / d.wallSeconds : 0;
    }
}
void windowSizesAndKinds(benchmark::internal::Benchmark* b) {
    for (int height : {480, 1080})
        for (int level : {5, 3, 7, 29}) b->Args({level, height});
}
BENCHMARK(BM_WindowGameplayFrame)->Apply(windowSizesAndKinds)->UseManualTime()->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// The home screen at rest in an 800 x 480 window, the process pinned to one
// core: the share of that core it takes over 10 s (counter core_percent).
void BM_WindowHomeAtRest(benchmark::State& state) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    int core = 0;
    if (sched_getaffinity(0, sizeof mine, &mine) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &mine)) {
                core = c;
                break;
            }
    for (auto _ : state) {
        Difference d = framesBetween({"--size", "800x480"}, smokeRun() ? 30 : 60, smokeRun() ? 60 : 660, core);
        if (!d.ok) return state.SkipWithError(d.error.c_str());
        state.SetIterationTime(d.wallSeconds);
        // A still screen costs so little that the two runs' start-ups can differ by more.
        state.counters["core_percent"] = d.wallSeconds > 0 ? std::max(0.0, 100 * d.cpuSeconds / d.wallSeconds) : 0;
    }
}
BENCHMARK(BM_WindowHomeAtRest)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
