#pragma once

// Drives the real home screen through the director, touches on its items and
// the back key, with the generated "ipad" assets (one pixel a point) and a
// progress store in a fresh directory (the screens' shared fixture).

#include <chrono>
#include <string>
#include <thread>

#include "Classes/HomeLayer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/render/TextureCache.h"
#include "tests/game/support/ScreenFlowTestSupport.h"

namespace zv::test {

class HomeTest : public ScreenFlowTest {
protected:
    // Where the items stand in the window with the "ipad" set's sizes.
    static constexpr Vec2 kPlay{705, 255};
    static constexpr Vec2 kMore{542, 180};
    static constexpr Vec2 kInfo{657, 444};
    static constexpr Vec2 kSound{603, 444};
    static constexpr Vec2 kReview{638, 65};
    static constexpr Vec2 kLike{400, 182};
    static constexpr Vec2 kAchievements{238, 65};
    static constexpr Vec2 kAchievementsBack{240, 70};
    static constexpr Vec2 kCreditsBack{240, 450};

    void SetUp() override {
        ScreenFlowTest::SetUp();
        if (!realFrames_) GTEST_SKIP() << "needs the generated assets (ZV_ASSETS)";
        // A first entry in this process: nothing cached, nothing in flight.
        drainLoads();
        TextureCache::shared().removeAllTextures();
    }
    void TearDown() override {
        drainLoads();
        ScreenFlowTest::TearDown();
        TextureCache::shared().removeAllTextures();
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    }

    /// Stores `count` badges and starts a new process's progress from the store.
    static void storeBadges(int count) {
        KeyValueStore::shared().setIntegerForKey("Promotion", count);
        KeyValueStore::shared().flush();
        LevelManager::purgeSharedLevelManager();
    }

    /// Runs a new home scene as the director's scene (a return when one runs).
    static HomeLayer* enterHome() {
        Director& d = Director::shared();
        Scene* scene = HomeLayer::scene();
        if (d.getRunningScene()) {
            d.replaceScene(scene);
            d.mainLoop(0);
        } else {
            d.runWithScene(scene);
        }
        return dynamic_cast<HomeLayer*>(scene->getChildren().front().get());
    }
    /// A home screen whose menu is built and every image delivered.
    static HomeLayer* enterHomeMenu() {
        HomeLayer* home = enterHome();
        drainLoads();
        return home;
    }

    /// Delivers the next load completion once it is decoded; false after 5 s.
    static bool deliverOne() {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (TextureCache::shared().processAsyncCompletions(1) == 0) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static void drainLoads() {
        while (TextureCache::shared().pendingAsyncCount() > 0)
            if (!deliverOne()) break;
    }

    /// Bridge methods called, in order.
    std::vector<std::string> bridgeCalls() const {
        std::vector<std::string> out;
        for (const Event& e : eventsOf("bridge")) out.push_back(e["method"]);
        return out;
    }

};

}  // namespace zv::test
