// The engine's sprite-frame cache reads "main.plist" of every asset set and
// finds every frame the game uses, at the same size in points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/game/assets/AssetNames.h"

namespace {

// Loads the same sheet name once per set through shared singletons, so each pass must choose the
// folder and scale and empty both caches before it loads.
TEST(SheetLoad, EverySetGivesEveryFrameAtTheSameSizeInPoints) {
    ASSERT_FALSE(assetRoot().empty()) << "ZV_ASSETS is not set";
    zv::FileUtils::shared().setAssetRoot(assetRoot());
    std::map<std::string, zv::Size> ipadSizes;
    // ipad first: its points are its pixels.
    std::vector<AssetSetInfo> sets = assetSetsUnderTest();
    // Moves ipad to the front and keeps the others in order. If another set came first,
    // ipadSizes[name] would insert a zero size and the comparison would be against that.
    std::stable_partition(sets.begin(), sets.end(), [](const AssetSetInfo& s) { return std::string(s.name) == "ipad"; });
    for (const auto& set : sets) {
        SCOPED_TRACE(set.name);
        zv::FileUtils::shared().setResourceDirectory(set.name);
        zv::Director::shared().setContentScaleFactor(static_cast<float>(set.scale));
        zv::SpriteFrameCache& cache = zv::SpriteFrameCache::shared();
        // Every set uses the same frame names, so frames left from the previous pass could answer
        // the lookups below and hide a missing one.
        cache.removeAllSpriteFrames();
        zv::TextureCache::shared().removeAllTextures();
        cache.addSpriteFramesWithFile("main.plist");
        for (const std::string& name : sheetFrames()) {
            zv::SpriteFrame* frame = cache.spriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            ASSERT_NE(frame->texture(), nullptr) << name;
            EXPECT_FALSE(frame->isRotated()) << name;
            zv::Size size = frame->rect().size;
            if (std::string(set.name) == "ipad") {
                ipadSizes[name] = size;
                continue;
            }
            // A pixel of rounding in the set, in points.
            double slack = 1.0 / set.scale + 1e-3;
            // The slack grows as the scale shrinks: about 1.501 points for iphone, 0.3135 for HD.
            EXPECT_NEAR(size.width, ipadSizes[name].width, slack) << name;
            EXPECT_NEAR(size.height, ipadSizes[name].height, slack) << name;
        }
    }
    // The caches outlive this test, so they are emptied for whatever runs next, and the pool is
    // drained last to let go of objects still waiting in it.
    zv::SpriteFrameCache::shared().removeAllSpriteFrames();
    zv::TextureCache::shared().removeAllTextures();
    zv::AutoreleasePool::shared().drain();
}

}  // namespace
