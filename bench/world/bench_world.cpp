// Costs of the game world: a level's hills with their first build, one
// rebuild of the visible window (strip, edges, ground body), one frame of a
// block burst; and, side by side, the floor that Box2D alone sets for the
// body part of a rebuild: the same number of edge fixtures made (and the old
// ones destroyed) on a static body.
//
// Run with --benchmark_repetitions=N to get medians. The world is stepped
// (untimed) between rebuilds, as the game does, so that Box2D's broad-phase
// move buffer holds only one rebuild's proxies, as in play.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "Classes/LevelManager.h"
#include "Classes/WorldPhysics.h"
#include "Classes/terrain.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/EngineConfig.h"
#include "engine/director/Director.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

using namespace zv;

struct FrameSize {
    const char* name;
    float width, height;
};
constexpr FrameSize kFrames[] = {
    {"car_00.png", 60, 36},   {"coinfront.png", 24, 24},  {"flag.png", 40, 60},     {"rocket.png", 36, 36},
    {"block_stone.png", 44, 44}, {"standbreak.png", 22, 22}, {"stonebreak.png", 16, 16}, {"blockdust.png", 40, 30},
};

void setUp() {
    Director& d = Director::shared();
    d.setFrameSize(zv::kDesignWidth, zv::kDesignHeight);
    d.setDesignResolutionSize(zv::kDesignWidth, zv::kDesignHeight);
    d.setContentScaleFactor(1);
    for (const FrameSize& f : kFrames)
        if (!SpriteFrameCache::shared().spriteFrameByName(f.name))
            SpriteFrameCache::shared().addSpriteFrame(SpriteFrame::create(nullptr, Rect(0, 0, f.width, f.height)),
                                                      f.name);
    LevelManager::sharedLevelManager()->setCurLevel(4);
}

/// A level-4 terrain scrolled to x = 8,000 at the given zoom.
struct Level {
    explicit Level(float zoom) : world(b2Vec2(0, physics::kGravityY)) {
        srand48(1);
        ground = RefPtr<terrain>::adopt(terrain::create(&world, false));
        ground->setLevel(400, 2);
        ground->setScale(zoom);
        ground->setOffsetX(8000);
        physics::step(world);
    }
    b2World world;
    RefPtr<terrain> ground;
};

void BM_GenerateHillsWithFirstBuild(benchmark::State& state) {
    setUp();
    b2World world(b2Vec2(0, physics::kGravityY));
    long seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        srand48(seed++);
        RefPtr<terrain> t = RefPtr<terrain>::adopt(terrain::create(&world, false));
        state.ResumeTiming();
        t->setLevel(400, 2);
        state.PauseTiming();
        t.reset();
        AutoreleasePool::shared().drain();
        physics::step(world);  // empties the broad-phase move buffer, as play does
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateHillsWithFirstBuild)->Unit(benchmark::kMicrosecond);

// Arg: zoom in percent (100: the normal window; 30: about the widest the game
// reaches; 25: a window of more than 320 edges).
void BM_WindowRebuild(benchmark::State& state) {
    setUp();
    Level level(state.range(0) / 100.0f);
    terrain* t = level.ground.get();
    for (auto _ : state) {
        state.PauseTiming();
        physics::step(level.world);
        terrain::prevFirstVisibleKey = -2;  // the window "moved": rebuild it
        state.ResumeTiming();
        t->resetHillVertices();
    }
    state.counters["edges"] = t->edgeVertexCount - 1;
    state.counters["strip_vertices"] = t->stripVertexCount;
}
BENCHMARK(BM_WindowRebuild)->Arg(100)->Arg(30)->Arg(25)->Unit(benchmark::kMicrosecond);

/// The edge vertices of a level-4 window at the given zoom, in metres.
std::vector<b2Vec2> edgesAt(float zoom) {
    Level level(zoom);
    std::vector<b2Vec2> v;
    for (int i = 0; i < level.ground->edgeVertexCount; ++i)
        v.emplace_back(level.ground->edgeVertices[i].x / physics::kPointsPerMetre,
                       level.ground->edgeVertices[i].y / physics::kPointsPerMetre);
    return v;
}

void addEdges(b2Body* body, const std::vector<b2Vec2>& v) {
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(v[i], v[i + 1]);
        b2FixtureDef def;
        def.shape = &edge;
        body->CreateFixture(&def);
    }
}

// Box2D alone, the same work as the body part of a rebuild: destroy the old
// fixtures, make the new edges.
void BM_Box2DReplaceEdges(benchmark::State& state) {
    setUp();
    const std::vector<b2Vec2> v = edgesAt(state.range(0) / 100.0f);
    b2World world(b2Vec2(0, physics::kGravityY));
    b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    addEdges(body, v);
    for (auto _ : state) {
        state.PauseTiming();
        physics::step(world);
        state.ResumeTiming();
        for (b2Fixture* f = body->GetFixtureList(); f;) {
            b2Fixture* next = f->GetNext();
            body->DestroyFixture(f);
            f = next;
        }
        addEdges(body, v);
    }
    state.counters["edges"] = static_cast<double>(v.size() - 1);
}
BENCHMARK(BM_Box2DReplaceEdges)->Arg(100)->Arg(30)->Arg(25)->Unit(benchmark::kMicrosecond);

// Box2D alone, creation only: the edges made on a fresh static body.
void BM_Box2DCreateEdges(benchmark::State& state) {
    setUp();
    const std::vector<b2Vec2> v = edgesAt(state.range(0) / 100.0f);
    b2World world(b2Vec2(0, physics::kGravityY));
    b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    for (auto _ : state) {
        state.PauseTiming();
        world.DestroyBody(body);
        body = world.CreateBody(&def);
        physics::step(world);
        state.ResumeTiming();
        addEdges(body, v);
    }
    state.counters["edges"] = static_cast<double>(v.size() - 1);
}
BENCHMARK(BM_Box2DCreateEdges)->Arg(100)->Arg(30)->Arg(25)->Unit(benchmark::kMicrosecond);

void BM_BurstStep(benchmark::State& state) {
    setUp();
    Level level(1);
    terrain* t = level.ground.get();
    RefPtr<Sprite> block = t->getBlocks()->at(0);
    auto explode = [&] {
        if (!block->getParent()) t->itemBatch->addChild(block.get(), 0, terrain::kHitBlockTag);
        block->setTag(terrain::kHitBlockTag);
        t->explodeBlock();
    };
    explode();
    long frames = 0;
    for (auto _ : state) {
        if (!t->exploding) {
            state.PauseTiming();
            AutoreleasePool::shared().drain();
            explode();
            state.ResumeTiming();
        }
        t->burstStep();
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_BurstStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
