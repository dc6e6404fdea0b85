// What a node that opaquely covers the whole view hides is not drawn at all;
// a cover that leaves any pixel showing, or that blends, hides nothing.
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

// Each cover in a table is drawn twice: alone, to learn how many quads it costs by itself, and
// then in a new scene above a red square. The square may add one quad only where the cover fails
// to hide it, so the test needs no knowledge of how a cover is built. A second test puts a full
// cover below and above the content of its own parent. The quad counts belong to the last frame,
// so they are read right after the draw they judge.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

struct CoverCase {
    const char* name;
    // A factory instead of a ready node, because the test builds each cover twice, once for each
    // scene.
    Node* (*make)();  // the cover, added above a red square in the middle of the view
    bool hides;
};

Sprite* backdrop(const char* file) {
    Sprite* s = Sprite::create(file);
    s->setPosition(400, 240);
    return s;
}

const CoverCase kCases[] = {
    {"an opaque image the size of the view", [] { return static_cast<Node*>(backdrop("cover.png")); }, true},
    {"the same, one point short of the right edge",
     [] {
         Sprite* s = backdrop("cover.png");
         // Centred at 399 the 800-point image spans -1 to 799, so the last column of pixels stays
         // open.
         s->setPositionX(399);
         return static_cast<Node*>(s);
     },
     false},
    {"the same, turned a little",
     [] {
         Sprite* s = backdrop("cover.png");
         s->setRotation(5);
         return static_cast<Node*>(s);
     },
     false},
    {"the same, turned a little but grown to still cover the corners",
     [] {
         Sprite* s = backdrop("cover.png");
         s->setRotation(5);
         // Turned by 5 degrees, reaching the view's corners takes a half width of 400 cos 5 + 240
         // sin 5, about 419, and a half height of about 274. The plain image has 400 and 240; at
         // 1.5 it has 600 and 360.
         s->setScale(1.5f);
         return static_cast<Node*>(s);
     },
     true},
    {"an image with an alpha channel, every pixel opaque", [] { return static_cast<Node*>(backdrop("cover-alpha.png")); },
     false},
    {"the opaque image faded a little",
     [] {
         Sprite* s = backdrop("cover.png");
         // One step below full opacity is enough to let the square through.
         s->setOpacity(254);
         return static_cast<Node*>(s);
     },
     false},
    {"the opaque image drawn additively",
     [] {
         Sprite* s = backdrop("cover.png");
         s->setBlendFunc({1, 1});  // GL_ONE, GL_ONE
         return static_cast<Node*>(s);
     },
     false},
    {"the opaque image, hidden",
     [] {
         // Alone this draws no quads, so the red square accounts for the whole count in the second
         // scene.
         Sprite* s = backdrop("cover.png");
         s->setVisible(false);
         return static_cast<Node*>(s);
     },
     false},
    {"an opaque colour layer", [] { return static_cast<Node*>(LayerColor::create(kGreen, 800, 480)); }, true},
    {"a colour layer at opacity 200", [] { return static_cast<Node*>(LayerColor::create({0, 255, 0, 200}, 800, 480)); },
     false},
    {"a view whose backdrop is its child, under its own items",
     [] {
         // The cover sits one level deeper than the square it hides, and the item drawn after it
         // must survive: the count has to equal that of the view alone.
         Layer* view = Layer::create();
         view->addChild(backdrop("cover.png"), 0);
         Sprite* item = Sprite::create("red.png");
         item->setPosition(100, 100);
         view->addChild(item, 1);
         return static_cast<Node*>(view);
     },
     true},
};

class CoverRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeAsset("cover.png", solidImage(800, 480, kGreen, false));
        // Same size and colour as cover.png; only the alpha channel differs, so the format decides
        // the case and not the pixels.
        writeAsset("cover-alpha.png", solidImage(800, 480, kGreen, true));
        writeAsset("red.png", solidImage(40, 40, kRed));
    }
};

TEST_F(CoverRenderTest, WhatAWholeOpaqueCoverHidesIsNotDrawn) {
    for (const CoverCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene* alone = Scene::create();
        Node* cover = c.make();
        alone->addChild(cover);
        draw(alone);
        const int coverQuads = renderer().quadsLastFrame();

        Scene* scene = Scene::create();
        scene->addChild(backdrop("red.png"));
        scene->addChild(c.make());
        Frame f = draw(scene);
        EXPECT_EQ(renderer().quadsLastFrame(), coverQuads + (c.hides ? 0 : 1));
        if (c.hides) {
            EXPECT_TRUE(near(f.at(400, 240), {0, 255, 0}));
        }
    }
}

TEST_F(CoverRenderTest, ACoverUnderANodesOwnContentLeavesThatContentDrawn) {
    // A half-transparent colour layer draws after its z < 0 children and
    // before the others: a cover below it keeps it, a cover above hides it.
    for (int coverZ : {-1, 1}) {
        SCOPED_TRACE(coverZ);
        Scene* scene = Scene::create();
        LayerColor* tint = LayerColor::create({255, 0, 0, 128}, 800, 480);
        scene->addChild(tint);
        tint->addChild(backdrop("cover.png"), coverZ);
        Frame f = draw(scene);
        EXPECT_EQ(renderer().quadsLastFrame(), coverZ < 0 ? 2 : 1);
        // Over the cover, red at 128/255 gives 128 red and leaves 127 of the 255 green. Under it,
        // the tint is dropped and pure green remains.
        EXPECT_TRUE(near(f.at(400, 240), coverZ < 0 ? Rgb{128, 127, 0} : Rgb{0, 255, 0}));
    }
}

}  // namespace
}  // namespace zv::test
