// A still screen is not drawn again: with the director skipping unchanged
// frames, a frame is left out exactly when its tick ran nothing and it would
// send the drawing the last drawn frame sent.
#include <functional>

#include "engine/actions/MoveBy.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "tests/render/sprites/CustomDrawNodes.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

class UnchangedFrameRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeAsset("square.png", solidImage(40, 40, {200, 30, 30, 255}));
        Director::shared().setSkipsUnchangedFrames(true);
    }
    void TearDown() override {
        Director::shared().setSkipsUnchangedFrames(false);
        RenderTest::TearDown();
    }
    static bool frameDrawn() {
        Director::shared().mainLoop(1.0f / 60);
        return Director::shared().drewLastFrame();
    }
};

TEST_F(UnchangedFrameRenderTest, OnlyAFrameThatWouldDrawTheSameIsLeftOut) {
    const struct {
        const char* name;
        std::function<void(Node* layer, Sprite* square)> change;  // made before the frame
        bool drawn;
    } cases[] = {
        {"nothing changed", [](Node*, Sprite*) {}, false},
        {"a sprite moved", [](Node*, Sprite* s) { s->setPosition(s->getPositionX() + 1, 200); }, true},
        {"and then still again", [](Node*, Sprite*) {}, false},
        {"a sprite's opacity", [](Node*, Sprite* s) { s->setOpacity(100); }, true},
        {"a child taken away", [](Node*, Sprite* s) { s->setVisible(false); }, true},
        {"the child back", [](Node*, Sprite* s) { s->setVisible(true); }, true},
        {"a texture's pixels sent again", [](Node*, Sprite* s) { s->getTexture()->reload(); }, true},
        {"the same again", [](Node*, Sprite*) {}, false},
        {"the window uncovered", [](Node*, Sprite*) { Director::shared().invalidateFrame(); }, true},
        {"an action running, even one that has not moved anything yet",
         [](Node*, Sprite* s) { s->runAction(MoveBy::create(10, Vec2(0, 0))); }, true},
        {"the action still running", [](Node*, Sprite*) {}, true},
        {"the action stopped", [](Node*, Sprite* s) { s->stopAllActions(); }, true},
        {"still", [](Node*, Sprite*) {}, false},
        {"a node that draws by hand, unseen by the hash",
         [](Node* layer, Sprite*) {
             auto* strip = new Strip(TextureCache::shared().addImage("square.png"), true);
             layer->addChild(strip);
             strip->release();
         },
         true},
        {"and that node still there", [](Node*, Sprite*) {}, true},
    };
    RefPtr<Scene> scene(Scene::create());
    Layer* layer = Layer::create();
    Sprite* square = Sprite::create("square.png");
    square->setPosition(100, 200);
    layer->addChild(square);
    scene->addChild(layer);
    draw(scene.get());
    EXPECT_TRUE(frameDrawn()) << "the first frame on its own";
    for (const auto& c : cases) {
        c.change(layer, square);
        EXPECT_EQ(frameDrawn(), c.drawn) << c.name;
    }
}

TEST_F(UnchangedFrameRenderTest, WithoutTheSkippingEveryFrameIsDrawn) {
    Director::shared().setSkipsUnchangedFrames(false);
    RefPtr<Scene> scene(Scene::create());
    scene->addChild(Sprite::create("square.png"));
    draw(scene.get());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frameDrawn());
}

}  // namespace
}  // namespace zv::test
