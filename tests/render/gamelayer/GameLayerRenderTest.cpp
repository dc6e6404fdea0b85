// Pictures of the gameplay scene drawn by the real renderer on a headless
// surface with the generated artwork, checked by their properties: the HUD
// inside the window, a darker sky at night, the rain overlay. Each picture is
// also written next to the test program for people to look at.

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/GameLayer.h"
#include "Classes/Hero.h"
#include "Classes/LevelManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/desktop/GLSurface.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/game/support/GameLayerProbe.h"

namespace zv::test {
namespace {

constexpr int kW = 800, kH = 480;

/// An RGBA picture read back from the surface, row 0 at the bottom.
struct Picture {
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kW + x) * 4]; }
    /// Mean brightness (0..255) of the rectangle [x0, x1) x [y0, y1).
    double brightness(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = at(x, y);
                sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            }
        return sum / ((x1 - x0) * (y1 - y0));
    }
    /// Share of pixels in the rectangle that differ from `other` by more than `tolerance` in a channel.
    double differing(const Picture& other, int x0, int y0, int x1, int y1, int tolerance = 8) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(at(x, y)[c] - other.at(x, y)[c]) > tolerance) {
                        ++n;
                        break;
                    }
        return static_cast<double>(n) / ((x1 - x0) * (y1 - y0));
    }
};

class GameLayerRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* assets = std::getenv("ZV_ASSETS");
        if (!assets || !FileUtils::isFile(std::string(assets) + "/ipad/main.plist"))
            GTEST_SKIP() << "no generated assets (ZV_ASSETS)";
        GLSurface::Options options;
        options.headless = true;
        options.widthPixels = kW;
        options.heightPixels = kH;
        std::string error;
        if (!surface_.open(options, &error)) GTEST_SKIP() << "no GL surface: " << error;

        Director& d = Director::shared();
        d.purge();
        d.setFrameSize(kW, kH);
        d.setDesignResolutionSize(kW, kH);
        d.setContentScaleFactor(1);
        FileUtils::shared().setAssetRoot(assets);
        FileUtils::shared().setResourceDirectory("ipad");
        SpriteFrameCache::shared().removeAllSpriteFrames();
        SpriteFrameCache::shared().addSpriteFramesWithFile("main.plist");
        ASSERT_TRUE(SpriteFrameCache::shared().spriteFrameByName("car_00.png"));
        renderer_ = std::make_unique<Renderer>();
        d.setRenderer(renderer_.get());
        GameLayer::resetProcessWideState();
        LevelManager::sharedLevelManager()->soundOff = false;
    }

    void TearDown() override {
        Director& d = Director::shared();
        d.purge();
        d.setRenderer(nullptr);
        AudioEngine::shared().stopAllEffects();
        AudioEngine::shared().stopBackgroundMusic();
        renderer_.reset();
        SpriteFrameCache::shared().removeAllSpriteFrames();
        TextureCache::shared().removeAllTextures();
        AutoreleasePool::shared().drain();
        surface_.close();
    }

    static void frame() {
        Director::shared().mainLoop(1.0f / 60.0f);
        AutoreleasePool::shared().drain();
    }

    /// Level `index` with the story, the villain's run and the tutorial behind it.
    static GameLayer* levelAfterTheRun(int index) {
        LevelManager::sharedLevelManager()->setCurLevel(index);
        Director::shared().runWithScene(GameLayer::scene());
        AutoreleasePool::shared().drain();
        Scene* scene = Director::shared().getRunningScene();
        auto* layer = dynamic_cast<GameLayer*>(scene->getChildren().front().get());
        TouchSet none;
        if (layer->isStoryShown()) layer->touchesBegan(none);
        for (int i = 0; i < 3000 && layer->villainActive(); ++i) frame();
        EXPECT_FALSE(layer->villainActive());
        if (layer->isTutorialDue()) layer->touchesBegan(none);
        frame();
        return layer;
    }

    Picture capture(const std::string& name) {
        Director::shared().drawScene();
        Picture p;
        p.rgba.resize(static_cast<size_t>(kW) * kH * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        std::string error;
        surface_.saveScreenshot(name + ".png", &error);
        return p;
    }

    /// The world rectangle of a node, in window points.
    static Rect worldBox(const Node* node) {
        Size s = node->getContentSize();
        AffineTransform t = node->nodeToWorldTransform();
        return t.apply(Rect(0, 0, s.width, s.height));
    }
    static bool insideWindow(const Rect& r) {
        return r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= kW && r.maxY() <= kH && r.size.width > 0 &&
               r.size.height > 0;
    }

    GLSurface surface_;
    std::unique_ptr<Renderer> renderer_;
};

TEST_F(GameLayerRenderTest, FirstLevelAfterTheRunShowsTheHudInsideTheWindow) {
    GameLayer* layer = levelAfterTheRun(0);
    Picture shown = capture("gamelayer_level1");

    Menu* menu = GameLayerProbe(layer).hudMenu();
    Node* pause = menu->getChildByTag(GameLayer::kPauseItemTag);
    std::vector<Node*> hud{pause, layer->getChildByTag(GameLayer::kCoinIconTag),
                           layer->getChildByTag(GameLayer::kFlagIconTag),
                           layer->getChildByTag(GameLayer::kCarIconTag)};
    for (Node* node : hud) {
        ASSERT_TRUE(node);
        Rect box = worldBox(node);
        EXPECT_TRUE(insideWindow(box)) << node->className() << " at " << box.minX() << "," << box.minY() << " "
                                       << box.size.width << "x" << box.size.height;
    }

    // The HUD really is drawn there: hiding it changes those pixels.
    menu->setVisible(false);
    for (int tag : {GameLayer::kCoinIconTag, GameLayer::kFlagIconTag, GameLayer::kCarIconTag})
        layer->getChildByTag(tag)->setVisible(false);
    Picture hidden = capture("gamelayer_level1_nohud");
    Rect box = worldBox(pause);
    EXPECT_GT(shown.differing(hidden, static_cast<int>(box.minX()), static_cast<int>(box.minY()),
                              static_cast<int>(box.maxX()), static_cast<int>(box.maxY())),
              0.2);
}

TEST_F(GameLayerRenderTest, TheStoryPictureHidesTheLevelUnderIt) {
    LevelManager::sharedLevelManager()->setCurLevel(0);
    Director::shared().runWithScene(GameLayer::scene());
    AutoreleasePool::shared().drain();
    Scene* scene = Director::shared().getRunningScene();
    auto* layer = dynamic_cast<GameLayer*>(scene->getChildren().front().get());
    ASSERT_TRUE(layer && layer->isStoryShown());
    FrameCapture shown;
    renderer_->setCapture(&shown);
    frame();
    renderer_->setCapture(nullptr);
    // The opaque story covers the window: sky, hills, ground and HUD under it
    // are not drawn at all.
    EXPECT_EQ(renderer_->quadsLastFrame(), 1);
    EXPECT_LT(shown.overdraw(), 1.05);
}

TEST_F(GameLayerRenderTest, NightSkyIsDarkerThanDaySky) {
    // Level indexes 5 (day) and 7 (night) share everything else: no rain, same length.
    GameLayer* day = levelAfterTheRun(5);
    ASSERT_FALSE(GameLayerProbe(day).night());
    Picture dayPicture = capture("gamelayer_level6_day");
    double dayTop = dayPicture.brightness(0, kH - 80, kW / 2, kH);
    double dayAll = dayPicture.brightness(0, 0, kW, kH);
    Director::shared().purge();
    AutoreleasePool::shared().drain();

    GameLayer* night = levelAfterTheRun(7);
    ASSERT_TRUE(GameLayerProbe(night).night());
    Picture nightPicture = capture("gamelayer_level8_night");
    double nightTop = nightPicture.brightness(0, kH - 80, kW / 2, kH);
    EXPECT_LT(nightTop, 0.75 * dayTop) << "day " << dayTop << ", night " << nightTop;
    EXPECT_LT(nightPicture.brightness(0, 0, kW, kH), dayAll);
}

TEST_F(GameLayerRenderTest, RainLevelDrawsTheRainOverTheWholeWindow) {
    GameLayer* layer = levelAfterTheRun(2);
    Node* rain = layer->getChildByTag(GameLayer::kRainTag);
    ASSERT_TRUE(rain);
    Picture wet = capture("gamelayer_level3_rain");
    // Rotated by 30 degrees and 1.5 windows large, it still covers the window.
    Rect box = worldBox(rain);
    EXPECT_LE(box.minX(), 0);
    EXPECT_LE(box.minY(), 0);
    EXPECT_GE(box.maxX(), kW);
    EXPECT_GE(box.maxY(), kH);

    // The streaks are thin and faint, but they are spread over every part of the window.
    rain->setVisible(false);
    Picture dry = capture("gamelayer_level3_dry");
    EXPECT_GT(wet.differing(dry, 0, 0, kW, kH, 4), 0.01);
    for (int x0 : {0, kW / 2})
        for (int y0 : {0, kH / 2})
            EXPECT_GT(wet.differing(dry, x0, y0, x0 + kW / 2, y0 + kH / 2, 4), 0.002) << "quarter at " << x0 << "," << y0;
}

}  // namespace
}  // namespace zv::test
