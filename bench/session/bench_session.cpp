// What a player feels of a whole session, each figure from fresh processes:
// start-up (process start to the first drawn frame and to the home menu
// being built, headless, on a warm file cache), peak resident memory of a
// run through home, level select and a night level with rain on each asset
// set with the texture cache's bytes, and the resident memory of long
// headless runs of the real executable.
//
// The measured processes are this program started again (SessionChild.h)
// or the zoomvale executable; their figures come back on a pipe and through
// wait4's resource usage. Times are manual (the child's, not this process's).
// The memory figures run once whatever the repetitions asked for: they
// barely vary, and the asset set "HD" alone takes half a minute.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/session/SessionChild.h"
#include "bench/support/ChildPaths.h"


extern char** environ;

namespace {

namespace fs = std::filesystem;

using bench::assetRoot;

/// A fresh data directory for each process, so no run sees another's progress.
std::string freshDataDir() {
    static int serial = 0;
    fs::path dir = fs::temp_directory_path() / ("zv-bench-session-" + std::to_string(::getpid()) + "-" +
                                                std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

long long monotonicNanos() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct ChildRun {
    bool ok = false;
    std::string error;
    long long startedNs = 0;            // just before the process was started
    std::map<std::string, double> out;  // its "key value" lines
    double peakRssMb = 0;               // from wait4
};

/// Starts `argv`, collects its standard output and waits for it.
ChildRun runProcess(const std::vector<std::string>& argv) {
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0) {
        run.error = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    run.startedNs = monotonicNanos();
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        run.error = argv[0] + ": " + std::strerror(spawned);
        return run;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        run.error = std::string("wait4: ") + std::strerror(errno);
        return run;
    }
    run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = argv[0] + " failed (status " + std::to_string(status) + ")";
        return run;
    }
    std::istringstream lines(text);
    std::string key;
    double value = 0;
    while (lines >> key >> value) run.out[key] = value;
    run.ok = true;
    return run;
}

/// `dataDir` empty: a fresh one (a first launch).
ChildRun runChild(const std::string& kind, const std::string& dataDir = "") {
    return runProcess(
        {"/proc/self/exe", session::kChildFlag + kind, assetRoot(), dataDir.empty() ? freshDataDir() : dataDir});
}

double millisSinceStart(const ChildRun& run, const char* key) {
    auto it = run.out.find(key);
    return it == run.out.end() ? -1 : (it->second - static_cast<double>(run.startedNs)) / 1e6;
}

// Start-up of a bare GL surface, one cleared frame: what any start pays for
// the process, SDL, EGL and Mesa (the anchor of the start-up figures).
void BM_StartupBareSurface(benchmark::State& state) {
    runChild("bare");  // warms the file cache
    double sum = 0, cpu = 0;
    for (auto _ : state) {
        ChildRun run = runChild("bare");
        if (!run.ok) return state.SkipWithError(run.error.c_str());
        double ms = millisSinceStart(run, "first_frame_ns");
        state.SetIterationTime(ms / 1000);
        sum += ms;
        cpu += run.out["first_frame_cpu_ms"];
        state.counters["peak_rss_mb"] = run.peakRssMb;
    }
    state.counters["first_frame_ms"] = sum / static_cast<double>(state.iterations());
    state.counters["first_frame_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartupBareSurface)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The game's start-up, as the executable launches it, as a player's second
// and later launches are (the progress store exists): the time is to the
// home menu being built; first_frame_ms is to the first drawn frame,
// surface_ms and launched_ms to the GL surface and to the launch's end.
void BM_Startup(benchmark::State& state) {
    const std::string dataDir = freshDataDir();
    runChild("startup", dataDir);  // the first launch, and a warm file cache
    double surface = 0, launched = 0, first = 0, menu = 0, cpu = 0;
    bool menuSeen = true;
    for (auto _ : state) {
        ChildRun run = runChild("startup", dataDir);
        if (!run.ok) return state.SkipWithError(run.error.c_str());
        surface += millisSinceStart(run, "surface_ns");
        cpu += run.out["first_frame_cpu_ms"];
        launched += millisSinceStart(run, "launched_ns");
        double f = millisSinceStart(run, "first_frame_ns");
        double m = millisSinceStart(run, "home_menu_ns");
        if (m < 0) menuSeen = false;
        state.SetIterationTime((m < 0 ? f : m) / 1000);
        first += f;
        menu += m;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["surface_ms"] = surface / n;
    state.counters["launched_ms"] = launched / n;
    state.counters["first_frame_ms"] = first / n;
    // Every thread's CPU time to the first frame: what the start-up costs whatever else runs.
    state.counters["first_frame_cpu_ms"] = cpu / n;
    // -1: the home screen built no menu within ten seconds.
    state.counters["home_menu_ms"] = menuSeen ? menu / n : -1;
}
BENCHMARK(BM_Startup)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

const char* const kAssetSets[] = {"iphone", "ipad", "ipadhd", "HD"};

// Home, level select and five seconds of level 29 (night, rain) played by
// the autoplay driver, on the surface size that picks each asset set.
void BM_SessionMemory(benchmark::State& state) {
    const std::string set = kAssetSets[state.range(0)];
    state.SetLabel(set);
    for (auto _ : state) {
        ChildRun run = runChild("memory:" + set);
        if (!run.ok) return state.SkipWithError(run.error.c_str());
        state.SetIterationTime((monotonicNanos() - run.startedNs) / 1e9);
        state.counters["peak_rss_mb"] = run.peakRssMb;
        state.counters["texture_cache_mb"] = run.out["texture_cache_mb"];
        state.counters["textures"] = run.out["textures"];
    }
}
BENCHMARK(BM_SessionMemory)->DenseRange(0, 3)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The executable itself, headless on the home screen for N frames: resident
// memory must not grow with the frames drawn.
void BM_HeadlessRunMemory(benchmark::State& state) {
    const std::string frames = std::to_string(state.range(0));
    for (auto _ : state) {
        ChildRun run = runProcess({ZV_ZOOMVALE, "--headless", "--frames", frames, "--assets", assetRoot(),
                                   "--data-dir", freshDataDir()});
        if (!run.ok) return state.SkipWithError(run.error.c_str());
        state.SetIterationTime((monotonicNanos() - run.startedNs) / 1e9);
        state.counters["peak_rss_mb"] = run.peakRssMb;
    }
}
BENCHMARK(BM_HeadlessRunMemory)->Arg(600)->Arg(10000)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strncmp(argv[1], session::kChildFlag, std::strlen(session::kChildFlag)) == 0)
        return session::runChild(argv[1] + std::strlen(session::kChildFlag), argc > 2 ? argv[2] : "",
                                 argc > 3 ? argv[3] : "");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ignored))
        if (entry.path().filename().string().rfind("zv-bench-session-" + std::to_string(::getpid()) + "-", 0) == 0)
            fs::remove_all(entry.path(), ignored);
    return 0;
}
