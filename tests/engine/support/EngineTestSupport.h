#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"

namespace zv::test {

/// A fresh director with an 800 x 480 design window and no renderer, and an
/// empty autorelease pool, before and after every test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director& d = Director::shared();
        d.purge();
        d.setFrameSize(800, 480);
        d.setDesignResolutionSize(800, 480);
        d.setRenderer(nullptr);
    }
    void TearDown() override { Director::shared().purge(); }

    /// One frame of `dt` seconds, then the end-of-frame pool drain.
    static void frame(float dt) {
        Director::shared().mainLoop(dt);
        AutoreleasePool::shared().drain();
    }
};

/// An `EngineTest` whose director already runs an empty scene.
class RunningSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
    }
    Scene* scene = nullptr;
};

/// Counts its own destruction, so tests can see when an object is freed.
template <class Base>
class Tracked : public Base {
public:
    explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++*destroyed_; }

private:
    int* destroyed_;
};

}  // namespace zv::test
