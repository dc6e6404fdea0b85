// Scene-graph costs per frame: a scheduler tick that steps 1,000 running
// actions, and a visit of a 2,000-node tree (transforms and draw calls of
// plain nodes, which submit no geometry).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/EngineConfig.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "bench/support/HeadlessSurface.h"
#include "engine/platform/desktop/GLSurface.h"
#include "engine/render/Renderer.h"

namespace {

using namespace zv;

// Purging first keeps a scene left in the shared director out of the next benchmark's figures.
void setUpDirector() {
    Director& d = Director::shared();
    d.purge();
    d.setFrameSize(zv::kDesignWidth, zv::kDesignHeight);
    d.setDesignResolutionSize(zv::kDesignWidth, zv::kDesignHeight);
}

void BM_TickWith1000Actions(benchmark::State& state) {
    setUpDirector();
    Scene* scene = Scene::create();
    Director::shared().runWithScene(scene);
    // Two actions on each of 500 nodes make the 1,000; repeating forever, they don't run out
    // however many iterations are timed.
    for (int i = 0; i < 500; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        n->runAction(RepeatForever::create(MoveBy::create(1.0f, {10, 0})));
    }
    // The set-up's autoreleased objects go before the timing starts, once the director has the
    // scene.
    AutoreleasePool::shared().drain();
    Director& d = Director::shared();
    for (auto _ : state) {
        d.getScheduler().tick(float(zv::kDefaultAnimationInterval));
        d.getActionManager().update(float(zv::kDefaultAnimationInterval));
    }
    // Read before the purge, while the actions still run.
    state.counters["actions"] = static_cast<double>(d.getActionManager().totalRunningActions());
    d.purge();
}
BENCHMARK(BM_TickWith1000Actions)->Unit(benchmark::kMicrosecond);

// Fills depth first, with one budget shared by the whole recursion. With depth 3 and fanout 8, a
// full branch holds 1 + 8 + 64 + 512 = 585 nodes, so a budget of 2000 gives the parent three full
// branches and a fourth of 245.
void addTree(Node* parent, int depth, int fanout, int* budget) {
    for (int i = 0; i < fanout && *budget > 0; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i), static_cast<float>(depth));
        n->setRotation(static_cast<float>(i * 7));
        n->setScale(1.01f);
        parent->addChild(n, i % 3);
        --*budget;
        if (depth > 0) addTree(n, depth - 1, fanout, budget);
    }
}

void BM_Visit2000Nodes(benchmark::State& state) {
    setUpDirector();
    // Declared before the renderer, so it is destroyed after it.
    GLSurface surface;
    if (!bench::openHeadlessSurface(surface, state)) return;
    Renderer renderer;
    Scene* scene = Scene::create();
    // One call could add 4,680 nodes, so the first pass already uses up the budget.
    int budget = 2000;
    while (budget > 0) addTree(scene, 3, 8, &budget);
    Director::shared().runWithScene(scene);
    AutoreleasePool::shared().drain();
    for (auto _ : state) scene->visit(renderer, AffineTransform::identity());
    Director::shared().purge();
}
BENCHMARK(BM_Visit2000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
