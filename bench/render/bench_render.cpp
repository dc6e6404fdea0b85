// 5,000 sprites of one atlas per frame, headless (SDL offscreen, EGL on
// Mesa): through one SpriteBatch of the engine, and side by side in the same
// run the same 5,000 textured quads through SDL2's own SDL_Renderer on its
// OpenGL ES 2 backend. Every measured frame on both sides ends with a
// one-pixel read-back, because Mesa defers the drawing until something
// needs its result. A third side draws the same quads from one vertex buffer
// built once, with one call: the most any renderer could get from the
// driver. Google Benchmark's CPU time is the render thread's alone (Mesa's
// rasteriser threads are not counted), the time column is wall time, which
// on software rendering is mostly the rasteriser's. ./run bench
// (bench/report.py) runs it with repetitions, interleaved, and gives the
// ratios of the three sides in its table.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/EngineConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"
#include "bench/support/HeadlessSurface.h"
#include "bench/support/ThreadCpu.h"
#include "engine/platform/desktop/GLSurface.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/GLState.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"

namespace {

using namespace zv;

constexpr int kWidth = int(zv::kDesignWidth);
constexpr int kHeight = int(zv::kDesignHeight);
constexpr int kSpriteSize = 24;  // points = pixels at content scale 1
constexpr int kAtlasFrames = 4;  // frames along each side of the atlas

struct Placement {
    float x, y, degrees;
    int frame;
};

// The same pseudo-random placements for both sides.
std::vector<Placement> placements(int count) {
    std::vector<Placement> out;
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFF; };
    for (int i = 0; i < count; ++i)
        out.push_back({static_cast<float>(next() % kWidth), static_cast<float>(next() % kHeight),
                       static_cast<float>(next() % 360), static_cast<int>(next() % (kAtlasFrames * kAtlasFrames))});
    return out;
}

// A 96 x 96 atlas of sixteen 24-pixel discs in different colours, with soft edges.
const std::string& atlasPath() {
    static std::string path = [] {
        char dir[] = "/tmp/zv-bench-render-XXXXXX";
        std::string folder = mkdtemp(dir) ? dir : "/tmp";
        Image atlas;
        atlas.width = atlas.height = kSpriteSize * kAtlasFrames;
        atlas.hasAlpha = true;
        atlas.pixels.resize(static_cast<size_t>(atlas.width) * atlas.height * 4);
        for (int y = 0; y < atlas.height; ++y)
            for (int x = 0; x < atlas.width; ++x) {
                int frame = (y / kSpriteSize) * kAtlasFrames + x / kSpriteSize;
                float dx = x % kSpriteSize - 11.5f, dy = y % kSpriteSize - 11.5f;
                float edge = std::fmin(1.0f, std::fmax(0.0f, 12.0f - std::sqrt(dx * dx + dy * dy)));
                uint8_t* p = &atlas.pixels[(static_cast<size_t>(y) * atlas.width + x) * 4];
                p[0] = static_cast<uint8_t>(60 + frame * 12);
                p[1] = static_cast<uint8_t>(255 - frame * 10);
                p[2] = static_cast<uint8_t>(frame * 16);
                p[3] = static_cast<uint8_t>(255 * edge);
            }
        std::string file = folder + "/atlas.png";
        std::string error;
        if (!writePNG(file, atlas, &error)) std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return file;
    }();
    return path;
}

/// The design window as large as the surface, at content scale 1.
Director& setUpDirector() {
    Director& director = Director::shared();
    director.purge();
    director.setContentScaleFactor(1);
    director.setDesignResolutionSize(kWidth, kHeight);
    director.setFrameSize(kWidth, kHeight);
    return director;
}

// The engine's side, drawn through `renderer`: one SpriteBatch of `count`
// sprites of the atlas, running. Returns the atlas; null (the benchmark
// skipped) when it cannot be loaded.
Texture2D* startSpriteScene(benchmark::State& state, Renderer& renderer, int count) {
    Director& director = setUpDirector();
    director.setRenderer(&renderer);
    TextureCache::shared().removeAllTextures();
    Texture2D* atlas = TextureCache::shared().addImage(atlasPath());
    if (!atlas) {
        state.SkipWithError("no atlas");
        return nullptr;
    }
    Scene* scene = Scene::create();
    SpriteBatch* batch = SpriteBatch::createWithTexture(atlas);
    scene->addChild(batch);
    for (const Placement& p : placements(count)) {
        Rect rect(static_cast<float>(p.frame % kAtlasFrames * kSpriteSize),
                  static_cast<float>(p.frame / kAtlasFrames * kSpriteSize), kSpriteSize, kSpriteSize);
        Sprite* sprite = Sprite::createWithTexture(atlas, rect);
        sprite->setPosition(p.x, p.y);
        sprite->setRotation(p.degrees);
        batch->addChild(sprite);
    }
    director.runWithScene(scene);
    AutoreleasePool::shared().drain();
    return atlas;
}

void endSpriteScene() {
    Director& director = Director::shared();
    director.purge();
    director.setRenderer(nullptr);
    TextureCache::shared().removeAllTextures();
    AutoreleasePool::shared().drain();
}

void BM_SpriteBatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    GLSurface surface;
    if (!bench::openHeadlessSurface(surface, state, kWidth, kHeight)) return;
    Renderer renderer;
    if (!startSpriteScene(state, renderer, count)) return;
    Director& director = Director::shared();
    unsigned char pixel[4];
    for (auto _ : state) {
        director.drawScene();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        surface.swap();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer.drawCallsLastFrame();
    state.counters["quads"] = renderer.quadsLastFrame();
    endSpriteScene();
}

void BM_SdlRenderer(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_Texture* atlas = sdl ? IMG_LoadTexture(sdl, atlasPath().c_str()) : nullptr;
    SDL_RendererInfo info{};
    if (sdl) SDL_GetRendererInfo(sdl, &info);
    if (!atlas || std::string(info.name) != "opengles2") {
        state.SkipWithError((std::string("no opengles2 SDL_Renderer: ") + SDL_GetError()).c_str());
    } else {
        SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
        std::vector<Placement> places = placements(count);
        unsigned char pixel[4];
        SDL_Rect one{0, 0, 1, 1};
        for (auto _ : state) {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            for (const Placement& p : places) {
                SDL_Rect src{p.frame % kAtlasFrames * kSpriteSize, p.frame / kAtlasFrames * kSpriteSize, kSpriteSize,
                             kSpriteSize};
                // SDL counts y from the top; the engine from the bottom.
                SDL_FRect dst{p.x - kSpriteSize / 2.0f, kHeight - p.y - kSpriteSize / 2.0f, kSpriteSize, kSpriteSize};
                SDL_RenderCopyExF(sdl, atlas, &src, &dst, p.degrees, nullptr, SDL_FLIP_NONE);
            }
            SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
            SDL_RenderPresent(sdl);
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    if (atlas) SDL_DestroyTexture(atlas);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The same quads built once into one vertex buffer, drawn with one call.
class OneVertexBuffer {
public:
    explicit OneVertexBuffer(int count) : count_(count) {
        std::vector<Quad> quads;
        const float half = kSpriteSize / 2.0f, side = 1.0f / kAtlasFrames;
        for (const Placement& p : placements(count)) {
            // Clockwise degrees, as the sprites turn.
            float c = std::cos(-p.degrees * static_cast<float>(M_PI) / 180),
                  sn = std::sin(-p.degrees * static_cast<float>(M_PI) / 180);
            auto corner = [&](float dx, float dy, float u, float v) {
                QuadVertex q;
                q.x = p.x + dx * c - dy * sn;
                q.y = p.y + dx * sn + dy * c;
                q.u = (p.frame % kAtlasFrames + u) * side;
                q.v = (p.frame / kAtlasFrames + v) * side;
                return q;
            };
            quads.push_back({corner(-half, -half, 0, 1), corner(half, -half, 1, 1), corner(-half, half, 0, 0),
                             corner(half, half, 1, 0)});
        }
        std::vector<GLushort> indices;
        for (int q = 0; q < count; ++q)
            for (int i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<GLushort>(q * 4 + i));
        glGenBuffers(2, buffers_);
        gl::bindArrayBuffer(buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Quad)), quads.data(),
                     GL_STATIC_DRAW);
        gl::bindElementBuffer(buffers_[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
    }
    ~OneVertexBuffer() {
        gl::bindArrayBuffer(0);
        gl::bindElementBuffer(0);
        glDeleteBuffers(2, buffers_);
    }
    /// The state of the one call: viewport, projection, program, texture, blend, buffers.
    void bind(GLProgram* program, Texture2D* atlas) {
        glViewport(0, 0, kWidth, kHeight);
        gl::setOrthoProjection(kWidth, kHeight);
        program->setMVP(AffineTransform::identity());
        atlas->bind();
        gl::blendFunc(BlendFunc::alphaNonPremultiplied());
        gl::bindArrayBuffer(buffers_[0]);
        gl::bindElementBuffer(buffers_[1]);
        bindQuadVertexAttribs();
    }
    /// A cleared frame with the quads drawn (not yet waited for).
    void draw() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, count_ * 6, GL_UNSIGNED_SHORT, nullptr);
    }

private:
    int count_;
    GLuint buffers_[2];
};

// The upper bound on the same driver: the same 5,000 quads built once into
// one vertex buffer and drawn with one call a frame, nothing rebuilt.
void BM_OneVertexBuffer(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    GLSurface surface;
    if (!bench::openHeadlessSurface(surface, state, kWidth, kHeight)) return;
    setUpDirector();
    TextureCache::shared().removeAllTextures();
    Texture2D* atlas = TextureCache::shared().addImage(atlasPath());
    GLProgram* program = ShaderCache::shared().program(kShaderPositionTextureColor);
    if (!atlas || !program) {
        state.SkipWithError("no atlas or program");
        return;
    }
    OneVertexBuffer buffer(count);
    buffer.bind(program, atlas);
    unsigned char pixel[4];
    for (auto _ : state) {
        buffer.draw();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        surface.swap();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    TextureCache::shared().removeAllTextures();
    AutoreleasePool::shared().drain();
}


// The engine's frame and the one pre-built buffer's in turns in one GL
// context, so both see the machine in the same state: their separate
// benchmarks above drift apart as this machine's speed changes between them.
// Counters: engine_ms and buffer_ms (medians of the render thread's CPU),
// engine_to_buffer (the median of the per-turn ratios).
void BM_SpriteBatchBesideOneBuffer(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    GLSurface surface;
    if (!bench::openHeadlessSurface(surface, state, kWidth, kHeight)) return;
    Renderer renderer;
    Texture2D* atlas = startSpriteScene(state, renderer, count);
    GLProgram* program = ShaderCache::shared().program(kShaderPositionTextureColor);
    if (!atlas || !program) {
        if (atlas) state.SkipWithError("no program");
        endSpriteScene();
        return;
    }
    Director& director = Director::shared();
    std::vector<double> engine, buffer, ratios;
    {
        OneVertexBuffer quads(count);
        unsigned char pixel[4];
        for (auto _ : state) {
            const double start = bench::threadCpuMicros() / 1e3;
            director.drawScene();
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            const double between = bench::threadCpuMicros() / 1e3;
            // The renderer leaves its own state behind: the buffer's call sets all of its own.
            quads.bind(program, atlas);
            quads.draw();
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            const double end = bench::threadCpuMicros() / 1e3;
            surface.swap();
            engine.push_back(between - start);
            buffer.push_back(end - between);
            if (end > between) ratios.push_back((between - start) / (end - between));
        }
    }
    state.counters["engine_ms"] = bench::median(engine);
    state.counters["buffer_ms"] = bench::median(buffer);
    state.counters["engine_to_buffer"] = bench::median(ratios);
    endSpriteScene();
}

BENCHMARK(BM_SpriteBatch)->Arg(5000)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneVertexBuffer)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpriteBatchBesideOneBuffer)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlRenderer)->Arg(5000)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
