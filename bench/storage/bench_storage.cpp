// The progress store's costs: opening it at launch, and one durable write
// (set + flush, as the game does at launch, on a clear and on a promotion).
// The store lives in ZV_BENCH_DIR (default: the system's temporary directory),
// so the figure is that file system's fsync.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

fs::path benchDirectory(const char* name) {
    const char* base = std::getenv("ZV_BENCH_DIR");
    fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) /
                   ("zv-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    return dir;
}

// One key written and committed with synchronous=FULL.
void BM_SetAndFlush(benchmark::State& state) {
    fs::path dir = benchDirectory("flush");
    zv::KeyValueStore store;
    store.open(dir.string());
    int value = 0;
    for (auto _ : state) {
        store.setIntegerForKey("Launched", ++value);
        benchmark::DoNotOptimize(store.flush());
    }
    store.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_SetAndFlush)->Unit(benchmark::kMillisecond);

// Opening a store that holds a full game's keys (33), as at launch.
void BM_OpenFullStore(benchmark::State& state) {
    fs::path dir = benchDirectory("open");
    {
        zv::KeyValueStore store;
        store.open(dir.string());
        store.setIntegerForKey("LevelsCleared", 30);
        store.setIntegerForKey("Promotion", 6);
        store.setIntegerForKey("Launched", 99);
        for (int i = 0; i < 30; ++i) store.setIntegerForKey("Level" + std::to_string(i), 3);
        store.flush();
    }
    for (auto _ : state) {
        zv::KeyValueStore store;
        store.open(dir.string());
        benchmark::DoNotOptimize(store.getIntegerForKey("Level29", 0));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenFullStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
