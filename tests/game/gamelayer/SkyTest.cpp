// The sky picture behind the gameplay scene's white labels: it scrolls
// sideways, so the rows behind a label must be plain sky across the whole
// width (no cloud, no moon), or the label is white on white.

#include "engine/base/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/render/Image.h"
#include "tests/game/gamelayer/GameLayerTestSupport.h"

namespace zv::test {
namespace {

using SkyTest = GameLayerTest;

/// The first row of `image` in [top, bottom) whose pixels are not all alike, or -1.
int firstMixedRow(const Image& image, int top, int bottom) {
    const int bpp = image.bytesPerPixel();
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y) {
        const uint8_t* row = &image.pixels[static_cast<size_t>(y) * image.width * bpp];
        for (int x = 1; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(row[x * bpp + c] - row[c]) > 2) return y;
    }
    return -1;
}

TEST_F(SkyTest, TheRowsBehindTheStartLabelAndTheCoinCountArePlainSky) {
    if (!realFrames_) GTEST_SKIP() << "needs the generated assets (ZV_ASSETS)";
    Image sky;
    std::string error;
    ASSERT_TRUE(decodeImageFile(FileUtils::shared().fullPath("background.png"), sky, &error)) << error;
    ASSERT_EQ(sky.height, 480);  // the "ipad" set: one pixel a point

    GameLayer* layer = startLevel(0);
    tap();
    ASSERT_TRUE(finishLevelStart(layer));
    for (int tag : {GameLayer::kTapLabelTag, GameLayer::kTapLabelFrontTag, GameLayer::kCoinLabelTag,
                    GameLayer::kCoinLabelShadowTag, GameLayer::kCoinIconTag}) {
        SCOPED_TRACE("tag " + std::to_string(tag));
        Node* label = layer->getChildByTag(tag);
        ASSERT_TRUE(label);
        Rect box = label->boundingBox();
        ASSERT_GT(box.size.height, 10);
        // Window y up, picture rows down from the top.
        const int top = static_cast<int>(std::floor(480 - box.maxY()));
        const int bottom = static_cast<int>(std::ceil(480 - box.minY()));
        EXPECT_EQ(firstMixedRow(sky, top, bottom), -1) << "rows " << top << ".." << bottom;
    }
}

}  // namespace
}  // namespace zv::test
