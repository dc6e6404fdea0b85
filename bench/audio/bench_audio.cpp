// Cost on the render thread of starting and stopping a decoded effect (the
// coin sound is started, and the previous one stopped, for every coin), and
// of an effect's first play, which decodes it (the frame it starts in waits
// for that). Runs on SDL's dummy audio driver unless SDL_AUDIODRIVER says
// otherwise.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "tests/engine/audio/SoundFiles.h"

namespace {

namespace fs = std::filesystem;

void BM_PlayAndStopCachedEffect(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::path dir = fs::temp_directory_path() / ("zv-bench-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    zv::test::writeWav((dir / "coin.wav").string(), 300);
    zv::FileUtils::shared().setAssetRoot(dir.string());
    zv::AudioEngine& audio = zv::AudioEngine::shared();
    audio.stopEffect(audio.playEffect("coin.wav"));  // opens the device and decodes once
    for (auto _ : state) {
        unsigned id = audio.playEffect("coin.wav");
        audio.stopEffect(id);
        benchmark::DoNotOptimize(id);
    }
    audio.end();
    fs::remove_all(dir);
}
BENCHMARK(BM_PlayAndStopCachedEffect)->Unit(benchmark::kMicrosecond);

#ifndef ZV_DEFAULT_ASSETS
#define ZV_DEFAULT_ASSETS "assets"
#endif

// The first play of one of the game's sounds, from a device opened afresh
// with nothing decoded: the largest effect played once ("failed.mp3"), and
// the home screen's loop, played looping as the game does and, for
// comparison, played once (decoded whole, as any non-looping effect is).
void BM_FirstPlay(benchmark::State& state, const char* file, bool loop) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* env = std::getenv("ZV_ASSETS");
    zv::FileUtils::shared().setAssetRoot(env && *env ? env : ZV_DEFAULT_ASSETS);
    zv::AudioEngine& audio = zv::AudioEngine::shared();
    for (auto _ : state) {
        state.PauseTiming();
        audio.end();
        audio.stopEffect(audio.playEffect("tap.mp3"));  // the device open, not timed
        state.ResumeTiming();
        unsigned id = audio.playEffect(file, loop);
        state.PauseTiming();
        if (id == 0) state.SkipWithError((std::string("cannot play ") + file).c_str());
        audio.stopEffect(id);
        state.ResumeTiming();
    }
    audio.end();
}
BENCHMARK_CAPTURE(BM_FirstPlay, largest_effect, "failed.mp3", false)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPlay, home_loop, "backloop.mp3", true)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstPlay, home_loop_decoded_whole, "backloop.mp3", false)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
