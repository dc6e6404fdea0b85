// Costs of the gameplay scene: one GameLayer update on a running level (no
// drawing), one full headless frame (update and draw), and a whole level
// simulated without drawing, as a multiple of real time.
//
// The levels measured are one of each kind: day (5), day with rain (3),
// night (7), night with rain (29). Google Benchmark's CPU time is the render
// thread's alone (Mesa's rasteriser threads are not counted), which is what
// decides a phone's battery and frame rate; the real time includes waiting
// for the rasteriser. The median and 99th percentile of the per-frame wall
// times are counters (median_us, p99_us). With ZV_ASSETS pointing at the
// generated assets the real sprite sheet and images are used, otherwise
// texture-less frames of the same sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include <box2d/box2d.h>

#include "Classes/GameLayer.h"
#include "Classes/Hero.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelMenu.h"
#include "Classes/LevelManager.h"
#include "Classes/terrain.h"
#include "app/Autoplay.h"
#include "app/GhostCar.h"
#include "bench/support/ThreadCpu.h"
#include "bench/support/TouchDriverInput.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/EngineConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "bench/support/HeadlessSurface.h"
#include "engine/platform/desktop/GLSurface.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = float(zv::kDefaultAnimationInterval);

struct FrameSize {
    const char* name;
    float width, height;
};
constexpr FrameSize kFrames[] = {
    {"car_00.png", 60, 36}, {"car_01.png", 60, 36},       {"car_02.png", 60, 36},     {"car_03.png", 60, 36},
    {"car_04.png", 60, 36}, {"coinfront.png", 24, 24},    {"x.png", 20, 20},          {"flag.png", 40, 60},
    {"bar.png", 140, 12},   {"rocket.png", 36, 36},       {"block_stone.png", 44, 44}, {"standbreak.png", 22, 22},
    {"stonebreak.png", 16, 16}, {"blockdust.png", 40, 30},
};

void setUp() {
    Director& d = Director::shared();
    d.purge();
    d.setFrameSize(zv::kDesignWidth, zv::kDesignHeight);
    d.setDesignResolutionSize(zv::kDesignWidth, zv::kDesignHeight);
    d.setContentScaleFactor(1);
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    if (cache.spriteFrameByName("car_00.png")) return;
    if (const char* assets = std::getenv("ZV_ASSETS")) {
        FileUtils::shared().setAssetRoot(assets);
        FileUtils::shared().setResourceDirectory("ipad");
        cache.addSpriteFramesWithFile("main.plist");
    }
    for (const FrameSize& f : kFrames)
        if (!cache.spriteFrameByName(f.name))
            cache.addSpriteFrame(SpriteFrame::create(nullptr, Rect(0, 0, f.width, f.height)), f.name);
}

GameLayer* runningLayer() {
    Scene* scene = Director::shared().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<GameLayer*>(scene->getChildren().front().get());
}

/// Holds on the way down, lets go on the way up, as a decent player does.
void drive(GameLayer* layer) {
    Hero* car = layer->getHero();
    if (!car || !car->body) return;
    bool down = car->body->GetLinearVelocity().y < 0;
    TouchSet none;
    if (down && !layer->touching()) layer->touchesBegan(none);
    if (!down && layer->touching()) layer->touchesEnded(none);
}

/// Starts level `index` and plays it to the point where the car runs.
GameLayer* startRunning(int index) {
    Director::shared().purge();
    LevelManager::sharedLevelManager()->setCurLevel(index);
    Director::shared().runWithScene(GameLayer::scene());
    AutoreleasePool::shared().drain();
    GameLayer* layer = runningLayer();
    TouchSet none;
    for (int i = 0; i < 5000 && (layer->villainActive() || layer->isStoryShown()); ++i) {
        if (layer->isStoryShown()) layer->touchesBegan(none);
        Director::shared().mainLoop(kFrame);
        AutoreleasePool::shared().drain();
    }
    if (layer->isTutorialDue()) layer->touchesBegan(none);
    layer->touchesBegan(none);
    for (int i = 0; i < 60; ++i) {
        Director::shared().mainLoop(kFrame);
        AutoreleasePool::shared().drain();
    }
    return layer;
}

void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// One GameLayer update, called directly: the rules, the physics step, the
// terrain scroll and rebuilds, and the item scans.
void BM_GameLayerUpdate(benchmark::State& state) {
    setUp();
    int level = static_cast<int>(state.range(0));
    GameLayer* layer = startRunning(level);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    unsigned frames = 0;
    for (auto _ : state) {
        if (layer->levelOver()) {
            state.PauseTiming();
            layer = startRunning(level);
            state.ResumeTiming();
        }
        drive(layer);
        auto start = Clock::now();
        layer->update(kFrame);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (++frames % 64 == 0) AutoreleasePool::shared().drain();
    }
    reportPercentiles(state, micros);
    Director::shared().purge();
    AudioEngine::shared().stopAllEffects();
}
// Day, day with rain, night, night with rain.
void levelKinds(benchmark::internal::Benchmark* b) {
    for (int level : {5, 3, 7, 29}) b->Arg(level);
}

BENCHMARK(BM_GameLayerUpdate)->Apply(levelKinds)->Unit(benchmark::kMicrosecond);

// The director's tick of a running level (the game's update, its actions, no
// drawing), with the caches warm (second argument 0) or after a sweep through
// that many KiB outside the timing. Between two frames Mesa's software
// rasteriser reads and writes megabytes of textures and framebuffer on the
// same cores, so a drawn frame's tick runs on caches swept like this; a GPU
// would leave them alone. A fixed count of frames from the level's start, so
// both arguments measure the same stretch of play.
void BM_GameTickAfterSweep(benchmark::State& state) {
    setUp();
    const int level = static_cast<int>(state.range(0));
    std::vector<char> sweep(static_cast<size_t>(state.range(1)) * 1024);
    GameLayer* layer = startRunning(level);
    Director& director = Director::shared();
    director.setFrameDrawing(false);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<char>(sweep[i] + 1);
        if (layer->levelOver()) layer = startRunning(level);
        drive(layer);
        state.ResumeTiming();
        director.mainLoop(kFrame);
        AutoreleasePool::shared().drain();
    }
    director.setFrameDrawing(true);
    Director::shared().purge();
    AudioEngine::shared().stopAllEffects();
}
BENCHMARK(BM_GameTickAfterSweep)->Args({29, 0})->Args({29, 64 * 1024})->Iterations(1000)->Unit(benchmark::kMicrosecond);

#if ZV_BENCH_HEADLESS_FRAME
/// A headless GL surface with a renderer in the director, for the frame benchmarks.
struct HeadlessDrawing {
    GLSurface surface;
    Renderer renderer;
    /// The benchmarks' set-up, then the surface; false (the benchmark skipped) without a GL driver.
    bool open(benchmark::State& state) {
        setUp();
        if (!bench::openHeadlessSurface(surface, state)) return false;
        Director::shared().setRenderer(&renderer);
        return true;
    }
};

/// One more frame of the running scene, with every draw call recorded.
void captureFrame(Renderer& renderer, FrameCapture& capture) {
    renderer.setCapture(&capture);
    Director::shared().mainLoop(kFrame);
    renderer.setCapture(nullptr);
    AutoreleasePool::shared().drain();
}

/// Waits for Mesa's software rasteriser, which defers its work: a one-pixel
/// read-back makes each frame pay for its own drawing.
void waitForDrawing() {
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

/// One frame of the running scene, drawn to the end.
void drawFrame() {
    Director::shared().mainLoop(kFrame);
    waitForDrawing();
}

/// The captured frame drawn again from its buffers, to the end.
void drawFloor(FrameCapture& capture) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    capture.replay();
    waitForDrawing();
}

/// `layer`, or level `level` started again when it has ended (outside the timing).
GameLayer* keepRunning(benchmark::State& state, GameLayer* layer, int level) {
    if (runningLayer() && !layer->levelOver()) return layer;
    state.PauseTiming();
    layer = startRunning(level);
    state.ResumeTiming();
    return layer;
}

void endFrameBenchmark() {
    Director::shared().purge();
    Director::shared().setRenderer(nullptr);
    AudioEngine::shared().stopAllEffects();
}

// One full headless frame: the director's tick (update, timer, actions) and
// the drawing of the whole scene, without the buffer swap.
void BM_FullFrameHeadless(benchmark::State& state) {
    HeadlessDrawing drawing;
    if (!drawing.open(state)) return;
    int level = static_cast<int>(state.range(0));
    GameLayer* layer = startRunning(level);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        layer = keepRunning(state, layer, level);
        drive(layer);
        auto start = Clock::now();
        drawFrame();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        AutoreleasePool::shared().drain();
    }
    reportPercentiles(state, micros);
    state.counters["draw_calls"] = drawing.renderer.drawCallsLastFrame();
    state.counters["fewest_draw_calls"] = drawing.renderer.fewestDrawCallsLastFrame();
    state.counters["quads"] = drawing.renderer.quadsLastFrame();
    endFrameBenchmark();
}
BENCHMARK(BM_FullFrameHeadless)->Apply(levelKinds)->Unit(benchmark::kMicrosecond);

// The pixels a gameplay frame draws, in screens (1.0: every pixel of the
// window once), and the part of them drawn with blending: the mean over
// ten seconds of play from the car's start, the hills drawn from a fixed
// seed, so the figure is the same in every run. max_overdraw is the worst
// frame of those.
void BM_GameplayOverdraw(benchmark::State& state) {
    HeadlessDrawing drawing;
    if (!drawing.open(state)) return;
    const int level = static_cast<int>(state.range(0));
    constexpr int kFrames = 600;
    double sum = 0, blended = 0, worst = 0;
    for (auto _ : state) {
        srand48(29);
        GameLayer* layer = startRunning(level);
        sum = blended = worst = 0;
        for (int i = 0; i < kFrames; ++i) {
            if (!runningLayer() || layer->levelOver()) break;
            drive(layer);
            FrameCapture capture;
            captureFrame(drawing.renderer, capture);
            sum += capture.overdraw();
            blended += capture.blendedOverdraw();
            worst = std::max(worst, capture.overdraw());
        }
    }
    state.counters["overdraw"] = sum / kFrames;
    state.counters["blended_overdraw"] = blended / kFrames;
    state.counters["max_overdraw"] = worst;
    endFrameBenchmark();
}
BENCHMARK(BM_GameplayOverdraw)->Apply(levelKinds)->Iterations(1)->Unit(benchmark::kMillisecond);

// The pixels a frame of the home screen (range 0, once its artwork has
// loaded) and of the level select (1) draws, in screens, with the blended part.
void BM_ScreenOverdraw(benchmark::State& state) {
    HeadlessDrawing drawing;
    if (!drawing.open(state)) return;
    Director& director = Director::shared();
    auto settle = [&] {
        for (int i = 0; i < 5000 && (i < 120 || TextureCache::shared().pendingAsyncCount() > 0); ++i) {
            director.mainLoop(kFrame);
            AutoreleasePool::shared().drain();
            if (TextureCache::shared().pendingAsyncCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    FrameCapture capture;
    for (auto _ : state) {
        director.purge();
        director.runWithScene(HomeLayer::scene());
        settle();
        if (state.range(0) == 1) {
            director.replaceScene(LevelMenu::scene());
            settle();
        }
        captureFrame(drawing.renderer, capture);
    }
    state.counters["overdraw"] = capture.overdraw();
    state.counters["blended_overdraw"] = capture.blendedOverdraw();
    endFrameBenchmark();
}
BENCHMARK(BM_ScreenOverdraw)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor of a gameplay frame's drawing: the same frame's draw calls,
// captured once, drawn again from one pre-built buffer each with the same
// state changes, and nothing else (no update, no visit, no batching).
void BM_FullFrameFloor(benchmark::State& state) {
    HeadlessDrawing drawing;
    if (!drawing.open(state)) return;
    startRunning(static_cast<int>(state.range(0)));
    FrameCapture capture;
    captureFrame(drawing.renderer, capture);
    capture.upload();
    for (auto _ : state) drawFloor(capture);
    state.counters["draw_calls"] = capture.drawCalls();
    endFrameBenchmark();
}
BENCHMARK(BM_FullFrameFloor)->Apply(levelKinds)->Unit(benchmark::kMicrosecond);

// A gameplay frame and its floor in turns: one frame of the running level,
// then one replay of the frame captured at its start. Both halves see the
// machine in the same state, so the ratio of their render-thread CPU
// (frame_to_floor) holds steadier than that of the two benchmarks above,
// whose figures drift apart when this machine's speed changes between them.
// Counters: frame_us, floor_us (medians of the halves' CPU), frame_to_floor
// (the median of the per-turn ratios), and the frame's tick and drawing apart
// (update_us, draw_us).
void BM_FrameBesideItsFloor(benchmark::State& state) {
    HeadlessDrawing drawing;
    if (!drawing.open(state)) return;
    int level = static_cast<int>(state.range(0));
    GameLayer* layer = startRunning(level);
    FrameCapture capture;
    captureFrame(drawing.renderer, capture);
    capture.upload();
    std::vector<double> frames, updates, draws, floors, ratios;
    Director& director = Director::shared();
    for (auto _ : state) {
        layer = keepRunning(state, layer, level);
        drive(layer);
        // The director's frame in its two halves: the tick, then the drawing.
        double start = bench::threadCpuMicros();
        director.setFrameDrawing(false);
        director.mainLoop(kFrame);
        director.setFrameDrawing(true);
        double ticked = bench::threadCpuMicros();
        director.drawScene();
        waitForDrawing();
        double between = bench::threadCpuMicros();
        drawFloor(capture);
        double end = bench::threadCpuMicros();
        frames.push_back(between - start);
        updates.push_back(ticked - start);
        draws.push_back(between - ticked);
        floors.push_back(end - between);
        if (end > between) ratios.push_back((between - start) / (end - between));
        AutoreleasePool::shared().drain();
    }
    state.counters["frame_us"] = bench::median(frames);
    state.counters["update_us"] = bench::median(updates);
    state.counters["draw_us"] = bench::median(draws);
    state.counters["floor_us"] = bench::median(floors);
    state.counters["frame_to_floor"] = bench::median(ratios);
    endFrameBenchmark();
}
BENCHMARK(BM_FrameBesideItsFloor)->Apply(levelKinds)->Unit(benchmark::kMicrosecond);

// A race's frame: the same running level drawn with the ghost car and
// without it, in turns, so that both halves see the machine alike. The ghost
// is moved to its pose (interpolated between two path samples, as in a race)
// and drawn as one more quad of the hills' batch. Counters: frame_us and
// ghost_frame_us (medians of the halves' render-thread CPU), ghost_us (the
// median of the per-turn differences: the ghost's own cost, within the
// noise, so it may come out below zero on a short run), ghost_to_frame (the
// median of the per-turn ratios).
void BM_FrameWithRaceGhost(benchmark::State& state) {
    HeadlessDrawing drawing;
    if (!drawing.open(state)) return;
    int level = static_cast<int>(state.range(0));
    GameLayer* layer = startRunning(level);
    // Two samples a path apart, just ahead of the car, so the ghost is on screen.
    std::vector<Replay::Pose> path(2);
    auto ghost = std::make_unique<GhostCar>(*layer, path);
    std::vector<double> plain, ghosted, extra, ratios;
    uint32_t frame = 0;
    for (auto _ : state) {
        GameLayer* now = keepRunning(state, layer, level);
        if (now != layer) {
            layer = now;
            ghost = std::make_unique<GhostCar>(*layer, path);
        }
        drive(layer);
        Hero* car = layer->getHero();
        path[0] = {car->getPositionX() + 60, car->getPositionY() + 10, car->getRotation()};
        path[1] = {path[0].x + 30, path[0].y, path[0].rotation};
        double start = bench::threadCpuMicros();
        ghost->sprite()->setVisible(false);
        drawFrame();
        double between = bench::threadCpuMicros();
        ghost->sprite()->setVisible(true);
        ghost->showFrame(frame++ % Replay::kPathEvery);
        drawFrame();
        double end = bench::threadCpuMicros();
        plain.push_back(between - start);
        ghosted.push_back(end - between);
        extra.push_back((end - between) - (between - start));
        if (between > start) ratios.push_back((end - between) / (between - start));
        AutoreleasePool::shared().drain();
    }
    ghost.reset();
    state.counters["frame_us"] = bench::median(plain);
    state.counters["ghost_frame_us"] = bench::median(ghosted);
    state.counters["ghost_us"] = bench::median(extra);
    state.counters["ghost_to_frame"] = bench::median(ratios);
    endFrameBenchmark();
}
BENCHMARK(BM_FrameWithRaceGhost)->Arg(3)->Arg(29)->Unit(benchmark::kMicrosecond);

// The floor any frame pays on this GL driver: a clear and the one-pixel
// read-back, nothing drawn.
void BM_EmptyFrame(benchmark::State& state) {
    GLSurface surface;
    if (!bench::openHeadlessSurface(surface, state)) return;
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        waitForDrawing();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
#endif

/// The driver's touches, kept with the frame they came before, so the same
/// play can run again without the driver.
class RecordingInput : public bench::TouchDriverInput {
public:
    struct Event {
        unsigned frame;
        bool down;
        int id;
        float x, y;
    };
    void touchDown(int id, float x, float y) override {
        events.push_back({frame, true, id, x, y});
        TouchDriverInput::touchDown(id, x, y);
    }
    void touchUp(int id, float x, float y) override {
        events.push_back({frame, false, id, x, y});
        TouchDriverInput::touchUp(id, x, y);
    }
    unsigned frame = 0;
    std::vector<Event> events;
};

struct LevelRun {
    unsigned frames = 0;
    double wallSeconds = 0, driverSeconds = 0;
    int distance = 0;
    bool cleared = false;
};

/// Level `level` from its set-up to the results screen (at most ten
/// simulated minutes) through the director without drawing, as the fast
/// headless mode runs it. With `driver`, its touches are recorded into
/// `input`; without, the recorded ones are played back at their frames.
LevelRun playLevel(int level, AutoplayDriver* driver, RecordingInput& input) {
    LevelRun run;
    srand48(29);  // the same hills for the recorded run and its replay
    auto start = Clock::now();
    LevelManager::sharedLevelManager()->setCurLevel(level);
    Director::shared().runWithScene(GameLayer::scene());
    AutoreleasePool::shared().drain();
    size_t next = 0;
    for (; run.frames < 36000; ++run.frames) {
        GameLayer* layer = runningLayer();
        Scene* scene = Director::shared().getRunningScene();
        if (!layer && scene && !scene->getChildren().empty() &&
            std::string(scene->getChildren().front()->className()) == "GameOver")
            break;
        if (layer) run.distance = layer->getDistance();
        if (driver) {
            input.frame = run.frames;
            auto driverStart = Clock::now();
            driver->step(input, kFrame);
            run.driverSeconds += std::chrono::duration<double>(Clock::now() - driverStart).count();
        } else {
            for (; next < input.events.size() && input.events[next].frame == run.frames; ++next) {
                const RecordingInput::Event& e = input.events[next];
                if (e.down) input.TouchDriverInput::touchDown(e.id, e.x, e.y);
                else input.TouchDriverInput::touchUp(e.id, e.x, e.y);
            }
        }
        Director::shared().mainLoop(kFrame);
        AutoreleasePool::shared().drain();
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cleared = LevelManager::sharedLevelManager()->getCurLevelStatus();
    Director::shared().purge();
    AudioEngine::shared().stopAllEffects();
    return run;
}

// A whole level played by the autoplay driver, then the same play again
// from its recorded touches without the driver: the game alone. Counters:
// x_realtime (simulated over wall time, driver included), x_realtime_game
// (the replay), driver_us (the driver's time a frame), replay_same (1 when
// the replay ran as many frames and as far as the recorded run),
// cleared, distance_units, simulated_s.
void BM_WholeLevel(benchmark::State& state) {
    setUp();
    int level = static_cast<int>(state.range(0));
    double simulated = 0, wall = 0, replayWall = 0, driving = 0, distance = 0;
    int cleared = 0, runs = 0, same = 0;
    std::unique_ptr<AutoplayDriver> driver = createAutoplayDriver();
    for (auto _ : state) {
        RecordingInput input;
        LevelRun recorded = playLevel(level, driver.get(), input);
        LevelRun replay = playLevel(level, nullptr, input);
        simulated += recorded.frames * static_cast<double>(kFrame);
        wall += recorded.wallSeconds;
        replayWall += replay.wallSeconds * recorded.frames / std::max(1u, replay.frames);
        driving += recorded.driverSeconds;
        distance += recorded.distance;
        cleared += recorded.cleared;
        same += replay.frames == recorded.frames && replay.distance == recorded.distance;
        ++runs;
    }
    double frames = simulated / static_cast<double>(kFrame);
    state.counters["simulated_s"] = runs ? simulated / runs : 0;
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
    state.counters["x_realtime_game"] = replayWall > 0 ? simulated / replayWall : 0;
    state.counters["driver_us"] = frames > 0 ? driving / frames * 1e6 : 0;
    state.counters["replay_same"] = runs ? static_cast<double>(same) / runs : 0;
    state.counters["distance_units"] = runs ? distance / runs : 0;
    state.counters["cleared"] = runs ? static_cast<double>(cleared) / runs : 0;
}
BENCHMARK(BM_WholeLevel)->Arg(29)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
