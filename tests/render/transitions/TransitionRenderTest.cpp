// Scene transitions drawn for real: what the window shows part of the way through.
#include "engine/director/TransitionScene.h"
#include "engine/nodes/LayerColor.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

class TransitionRenderTest : public RenderTest {
protected:
    static Scene* colourScene(Color4B colour) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(colour));
        return scene;
    }
    /// Red running, then a 1-second transition of `kind` to blue, drawn at `progress`.
    static Frame midway(TransitionKind kind, float progress) {
        Director& d = Director::shared();
        d.runWithScene(colourScene({255, 0, 0, 255}));
        d.replaceScene(TransitionScene::create(kind, 1.0f, colourScene({0, 0, 255, 255})));
        d.mainLoop(0);  // the transition starts
        d.mainLoop(progress);
        auto* t = dynamic_cast<TransitionScene*>(d.getRunningScene());
        EXPECT_NE(t, nullptr);
        if (t) {
            EXPECT_FLOAT_EQ(t->getProgress(), progress);
        }
        return readFrame();
    }
    static bool red(Rgb c) { return c.r > 250 && c.b < 5; }
    static bool blue(Rgb c) { return c.b > 250 && c.r < 5; }
};

TEST_F(TransitionRenderTest, CrossFadeHalfWayShowsBothScenesBlended) {
    Frame f = midway(TransitionKind::CrossFade, 0.5f);
    EXPECT_EQ(f.coverage(0, 0, 800, 480, [](Rgb c) { return near(c, {128, 0, 127}, 3); }), 1.0);
    // A quarter of the way, the old scene still dominates.
    Director::shared().purge();
    f = midway(TransitionKind::CrossFade, 0.25f);
    EXPECT_TRUE(near(f.at(400, 240), {191, 0, 64}, 3));

    // A new GL context in the middle: the render texture is made again.
    openSurface(kWidth, kHeight);
    Director::shared().setRenderer(&renderer());
    TextureCache::shared().reloadAllTextures();
    Director::shared().drawScene();
    EXPECT_TRUE(near(readFrame().at(400, 240), {191, 0, 64}, 3));
}

TEST_F(TransitionRenderTest, FadeFromTheTopRightCornerBreaksTheOldSceneIntoTiles) {
    Frame f = midway(TransitionKind::FadeTopRight, 0.5f);
    // The top right corner already shows the new scene, the bottom left the old one.
    EXPECT_GT(f.coverage(700, 380, 800, 480, blue), 0.95);
    EXPECT_GT(f.coverage(0, 0, 100, 100, red), 0.95);
    // Along the front, tiles are shrinking: both scenes show inside one tile.
    double both = f.coverage(380, 220, 420, 260, red) + f.coverage(380, 220, 420, 260, blue);
    EXPECT_LT(f.coverage(380, 220, 420, 260, red), 1.0);
    EXPECT_GT(both, 0.5);
    Director::shared().mainLoop(0.6f);  // the end: only the new scene
    Director::shared().drawScene();
    EXPECT_EQ(readFrame().coverage(0, 0, 800, 480, blue), 1.0);
}

TEST_F(TransitionRenderTest, SlideInFromEitherSide) {
    struct Case {
        TransitionKind kind;
        int newSideX;  // a point that the new scene has reached a quarter of the way
        int oldSideX;  // one it has not
    };
    for (Case c : {Case{TransitionKind::SlideInLeft, 100, 700}, Case{TransitionKind::SlideInRight, 700, 100}}) {
        Director::shared().purge();
        Frame f = midway(c.kind, 0.25f);  // eased: half of the way across
        EXPECT_TRUE(blue(f.at(c.newSideX, 240))) << TransitionScene::kindName(c.kind);
        EXPECT_TRUE(red(f.at(c.oldSideX, 240))) << TransitionScene::kindName(c.kind);
        EXPECT_NEAR(f.coverage(0, 0, 800, 480, [](Rgb p) { return p.b > 250; }), 0.5, 0.01);
    }
}

}  // namespace
}  // namespace zv::test
