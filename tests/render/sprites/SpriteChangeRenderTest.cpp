// A sprite changed after it was drawn draws its new state in the next frame,
// exactly as a sprite made in that state does: nothing of the last frame's
// transform or quad survives a change.
#include <cstring>

#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

struct Change {
    const char* name;
    void (*apply)(Sprite& sprite, Node& parent);
};

// Each changes one thing the picture shows; the sprite starts at (200, 240),
// anchored at (0.25, 0.75), in a parent at the origin.
const Change kChanges[] = {
    {"position", [](Sprite& s, Node&) { s.setPosition(260, 300); }},
    {"x", [](Sprite& s, Node&) { s.setPositionX(260); }},
    {"y", [](Sprite& s, Node&) { s.setPositionY(300); }},
    {"scale", [](Sprite& s, Node&) { s.setScale(2); }},
    {"scale x", [](Sprite& s, Node&) { s.setScaleX(-1); }},
    {"scale y", [](Sprite& s, Node&) { s.setScaleY(3); }},
    {"rotation", [](Sprite& s, Node&) { s.setRotation(30); }},
    {"anchor", [](Sprite& s, Node&) { s.setAnchorPoint({0, 0}); }},
    {"anchor ignored", [](Sprite& s, Node&) { s.ignoreAnchorPointForPosition(true); }},
    {"colour", [](Sprite& s, Node&) { s.setColor({255, 0, 0}); }},
    {"opacity", [](Sprite& s, Node&) { s.setOpacity(100); }},
    {"flip x", [](Sprite& s, Node&) { s.setFlipX(true); }},
    {"flip y", [](Sprite& s, Node&) { s.setFlipY(true); }},
    {"texture rect", [](Sprite& s, Node&) { s.setTextureRect(Rect(8, 0, 24, 16)); }},
    {"frame", [](Sprite& s, Node&) { s.setDisplayFrame(SpriteFrameCache::shared().spriteFrameByName("right")); }},
    {"content size", [](Sprite& s, Node&) { s.setContentSize({60, 40}); }},
    {"parent moved", [](Sprite&, Node& p) { p.setPosition(-50, 20); }},
    {"parent turned", [](Sprite&, Node& p) { p.setRotation(10); }},
};

class SpriteChangeRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Four differently coloured quarters, so that any flip, turn or shift shows.
        writeAsset("quarters.png", makeImage(32, 16, [](int x, int y) {
            return Color4B{static_cast<uint8_t>(x < 16 ? 255 : 40), static_cast<uint8_t>(y < 8 ? 255 : 90),
                           static_cast<uint8_t>(x * 8), 255};
        }));
        Texture2D* atlas = TextureCache::shared().addImage("quarters.png");
        ASSERT_NE(atlas, nullptr);
        SpriteFrameCache::shared().addSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 16, 16)), "left");
        SpriteFrameCache::shared().addSpriteFrame(SpriteFrame::create(atlas, Rect(16, 0, 16, 16)), "right");
    }
    void TearDown() override {
        SpriteFrameCache::shared().removeAllSpriteFrames();
        RenderTest::TearDown();
    }

    // A scene of one sprite showing the whole image, under a parent that is
    // a sprite batch or a plain node; `change` applied before the first frame
    // (made in that state) or between two frames (changed after it was drawn).
    Frame picture(const Change& change, bool batched, bool afterFirstFrame) {
        Scene* scene = Scene::create();
        Node* parent = batched ? static_cast<Node*>(SpriteBatch::create("quarters.png")) : Node::create();
        scene->addChild(parent);
        Sprite* sprite = Sprite::create("quarters.png");
        sprite->setScale(4);
        sprite->setAnchorPoint({0.25f, 0.75f});  // off centre: a new content size moves the picture
        sprite->setPosition(200, 240);
        parent->addChild(sprite);
        if (!afterFirstFrame) change.apply(*sprite, *parent);
        Frame first = draw(scene);
        if (!afterFirstFrame) return first;
        change.apply(*sprite, *parent);
        return draw();
    }
};

TEST_F(SpriteChangeRenderTest, ChangedAfterItWasDrawnLooksAsIfMadeThatWay) {
    for (bool batched : {false, true}) {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(std::string(change.name) + (batched ? ", in a batch" : ", alone"));
            Frame unchanged = picture({"nothing", [](Sprite&, Node&) {}}, batched, false);
            Frame made = picture(change, batched, false);
            Frame changed = picture(change, batched, true);
            ASSERT_EQ(made.image.pixels.size(), changed.image.pixels.size());
            // The change shows at all, and the changed sprite draws what a new one draws.
            EXPECT_TRUE(unchanged.image.pixels != made.image.pixels);
            EXPECT_TRUE(made.image.pixels == changed.image.pixels);
        }
    }
}

}  // namespace
}  // namespace zv::test
