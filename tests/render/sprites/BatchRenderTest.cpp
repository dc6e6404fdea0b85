// A sprite batch: itself and every descendant in one draw call.
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

class BatchRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // An atlas of two 16 x 16 frames: red and green.
        writeAsset("atlas.png", makeImage(32, 16, [](int x, int) {
            return x < 16 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255};
        }));
        Texture2D* atlas = TextureCache::shared().addImage("atlas.png");
        ASSERT_NE(atlas, nullptr);
        SpriteFrameCache::shared().addSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 16, 16)), "red");
        SpriteFrameCache::shared().addSpriteFrame(SpriteFrame::create(atlas, Rect(16, 0, 16, 16)), "green");
    }
    void TearDown() override {
        SpriteFrameCache::shared().removeAllSpriteFrames();
        RenderTest::TearDown();
    }
};

TEST_F(BatchRenderTest, FiveHundredSpritesInOneDrawCall) {
    Scene* scene = Scene::create();
    SpriteBatch* batch = SpriteBatch::create("atlas.png");
    scene->addChild(batch);
    // 25 x 20 sprites on a 32-point grid, alternating frames.
    for (int i = 0; i < 500; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(i % 2 ? "green" : "red");
        s->setAnchorPoint({0, 0});
        s->setPosition(static_cast<float>(i % 25 * 32), static_cast<float>(i / 25 * 24));
        batch->addChild(s);
    }
    Frame f = draw(scene);
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);
    EXPECT_EQ(renderer().quadsLastFrame(), 500);
    auto lit = [](Rgb c) { return c.r > 250 || c.g > 250; };
    // Each sprite covers 16 x 16 of its 32 x 24 cell.
    EXPECT_NEAR(f.coverage(0, 0, 800, 480, lit), 500.0 * 256 / (800 * 480), 1e-9);
    EXPECT_TRUE(near(f.at(8, 8), {255, 0, 0}));
    EXPECT_TRUE(near(f.at(40, 8), {0, 255, 0}));
}

TEST_F(BatchRenderTest, DescendantsFollowTransformsZOrderAndVisibility) {
    Scene* scene = Scene::create();
    SpriteBatch* batch = SpriteBatch::create("atlas.png");
    batch->setPosition(100, 0);
    scene->addChild(batch);
    Sprite* parent = Sprite::createWithSpriteFrameName("red");
    parent->setPosition(100, 100);  // world (200, 100)
    parent->setScale(2);            // 32 x 32 points
    batch->addChild(parent);
    // A child over its parent's middle, and one under it.
    Sprite* over = Sprite::createWithSpriteFrameName("green");
    over->setPosition(8, 8);  // the parent's centre, in its points
    over->setScale(0.5f);     // 8 x 8 of the parent's points = 16 x 16 world points
    parent->addChild(over, 1);
    Sprite* under = Sprite::createWithSpriteFrameName("green");
    under->setPosition(8, 8);
    parent->addChild(under, -1);
    Sprite* hidden = Sprite::createWithSpriteFrameName("green");
    hidden->setPosition(300, 300);
    hidden->setVisible(false);
    batch->addChild(hidden);
    Frame f = draw(scene);
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);
    EXPECT_EQ(renderer().quadsLastFrame(), 3);
    EXPECT_TRUE(near(f.at(200, 100), {0, 255, 0}));  // the child on top
    EXPECT_TRUE(near(f.at(190, 100), {255, 0, 0}));  // the parent around it
    EXPECT_TRUE(isBlack(f.at(400, 300)));
    EXPECT_EQ(f.coverage(196, 96, 204, 104, [](Rgb c) { return c.g > 250; }), 1.0);
}

TEST_F(BatchRenderTest, PlainSpritesOfOneTextureJoinOneRun) {
    // Outside a batch, neighbours of the same texture and blend are still
    // drawn together; another texture in between splits the run.
    writeAsset("other.png", solidImage(8, 8, {0, 0, 255, 255}));
    Scene* scene = Scene::create();
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName("red");
        s->setPosition(50.0f + 40 * i, 50);
        scene->addChild(s);
    }
    draw(scene);
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);
    scene->addChild(Sprite::create("other.png"));
    scene->addChild(Sprite::createWithSpriteFrameName("green"));
    draw();
    EXPECT_EQ(renderer().drawCallsLastFrame(), 3);
    EXPECT_EQ(renderer().quadsLastFrame(), 5);
}

}  // namespace
}  // namespace zv::test
