#pragma once

// Render tests of the game's own screens: the generated artwork of the
// "ipad" set (scale 1), an empty sprite-frame cache and a fresh progress
// store in a scratch directory for every test.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/LevelManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {

class GameArtRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        const char* assets = std::getenv("ZV_ASSETS");
        if (!assets) GTEST_SKIP() << "needs the generated assets (ZV_ASSETS)";
        FileUtils::shared().setAssetRoot(assets);
        FileUtils::shared().setResourceDirectory("ipad");
        SpriteFrameCache::shared().removeAllSpriteFrames();
        dir_ = std::filesystem::temp_directory_path() / ("zv-game-render-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        KeyValueStore::shared().open(dir_.string());
        LevelManager::purgeSharedLevelManager();
    }
    void TearDown() override {
        LevelManager::purgeSharedLevelManager();
        KeyValueStore::shared().close();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        SpriteFrameCache::shared().removeAllSpriteFrames();
        RenderTest::TearDown();
    }

    std::filesystem::path dir_;
};

}  // namespace zv::test
