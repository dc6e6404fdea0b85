#pragma once

// Shared fixture of the gameplay tests: an 800 x 480 director, the game's
// sprite frames in the frame cache, and the terrain's process-wide values
// back at their program-start state before every test.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Classes/terrain.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/EngineConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace zv::test {

/// A frame of "main.plist" and its size in points, as tools/assetgen draws it
/// for the "ipad" set (scale 1); used when the real sheet cannot be loaded.
/// Tests should read sizes from the frames, not from this table.
struct FrameSize {
    const char* name;
    float width;
    float height;
};

inline constexpr FrameSize kGameFrames[] = {
    {"car_00.png", 60, 36},     {"car_01.png", 60, 36},    {"car_02.png", 60, 36},
    {"car_03.png", 60, 36},     {"car_04.png", 60, 36},    {"coinfront.png", 24, 24},
    {"x.png", 18, 18},          {"flag.png", 40, 60},      {"bar.png", 140, 12},
    {"rocket.png", 15, 36},     {"block_stone.png", 44, 44}, {"standbreak.png", 26, 22},
    {"stonebreak.png", 16, 14}, {"blockdust.png", 40, 32}, {"pipe.png", 16, 140},
    {"mainbar.png", 300, 50},   {"starempty.png", 48, 48}, {"starfill.png", 48, 48},
    {"lock.png", 64, 80},       {"clear.png", 160, 80},
};

/// Fills the sprite-frame cache with every frame the game uses: from the
/// generated "main.plist" of the "ipad" set (scale 1) when `ZV_ASSETS` names
/// an asset tree and the engine can load it, otherwise with texture-less
/// frames of the sizes above. Returns true when the real sheet was loaded.
inline bool registerGameFrames() {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    cache.removeAllSpriteFrames();
    if (const char* assets = std::getenv("ZV_ASSETS")) {
        FileUtils::shared().setAssetRoot(assets);
        FileUtils::shared().setResourceDirectory("ipad");
        cache.addSpriteFramesWithFile("main.plist");
        bool complete = true;
        for (const FrameSize& f : kGameFrames) {
            SpriteFrame* frame = cache.spriteFrameByName(f.name);
            if (!frame || !frame->texture()) complete = false;
        }
        if (complete) return true;
        cache.removeAllSpriteFrames();
    }
    for (const FrameSize& f : kGameFrames)
        cache.addSpriteFrame(SpriteFrame::create(nullptr, Rect(0, 0, f.width, f.height)), f.name);
    return false;
}

/// Puts every process-wide value of the game world back to its start value.
inline void resetGameProcessState() { terrain::resetProcessWideState(); }

/// Director at the design size (design and frame), content scale 1, no
/// renderer; the game's frames registered; process-wide state reset.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director& d = Director::shared();
        d.purge();
        d.setFrameSize(zv::kDesignWidth, zv::kDesignHeight);
        d.setDesignResolutionSize(zv::kDesignWidth, zv::kDesignHeight);
        d.setContentScaleFactor(1);
        d.setRenderer(nullptr);
        realFrames_ = registerGameFrames();
        resetGameProcessState();
    }
    void TearDown() override {
        Director::shared().purge();
        AutoreleasePool::shared().drain();
        resetGameProcessState();
    }

    /// Content size of a registered frame, in points.
    static Size frameSize(const std::string& name) {
        SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
        return frame ? frame->originalSize() : Size();
    }
    /// Drains the autorelease pool (the end of a frame).
    static void endFrame() { AutoreleasePool::shared().drain(); }

    bool realFrames_ = false;
};

}  // namespace zv::test
