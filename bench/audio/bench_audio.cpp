// Cost on the render thread of starting and stopping a decoded effect (the
// coin sound is started, and the previous one stopped, for every coin).
// Runs on SDL's dummy audio driver unless SDL_AUDIODRIVER says otherwise.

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

}  // namespace

BENCHMARK_MAIN();
