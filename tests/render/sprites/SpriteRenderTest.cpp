// Sprites, colour layers and texture formats, checked by what lands on the surface.
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class SpriteRenderTest : public RenderTest {};

TEST_F(SpriteRenderTest, SpriteCoversItsRectangleAndNothingElse) {
    writeAsset("red.png", solidImage(40, 20, kRed));
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("red.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    sprite->setPosition(100, 200);  // anchor in the middle: x 80..120, y 190..210
    scene->addChild(sprite);
    Frame f = draw(scene);
    auto red = [](Rgb c) { return c.r > 250 && c.g < 5 && c.b < 5; };
    EXPECT_EQ(f.coverage(80, 190, 120, 210, red), 1.0);
    EXPECT_EQ(f.coverage(0, 0, 800, 480, red), 40.0 * 20 / (800 * 480));
    EXPECT_TRUE(isBlack(f.at(79, 200)));
    EXPECT_TRUE(isBlack(f.at(100, 211)));
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);
    EXPECT_EQ(renderer().quadsLastFrame(), 1);
}

TEST_F(SpriteRenderTest, SpritesWhollyOutsideTheWindowAreNotSentToGL) {
    writeAsset("red.png", solidImage(40, 20, kRed));
    Scene* scene = Scene::create();
    struct Place {
        float x, y;
        bool drawn;
    };
    // Half widths 20, half heights 10; the window is 800 x 480.
    const Place places[] = {{-21, 240, false}, {-19, 240, true}, {821, 240, false}, {819, 240, true},
                            {400, -11, false}, {400, 489, true}, {400, 491, false}};
    int expected = 0;
    for (const Place& p : places) {
        Sprite* sprite = Sprite::create("red.png");
        sprite->setPosition(p.x, p.y);
        scene->addChild(sprite);
        expected += p.drawn;
    }
    // Turned a quarter, what counts is where the corners land, not the unturned box:
    // this one reaches y 0..5 only when turned, the other leaves x 0..8 when turned.
    Sprite* reachesIn = Sprite::create("red.png");
    reachesIn->setPosition(400, -15);
    reachesIn->setRotation(90);
    scene->addChild(reachesIn);
    Sprite* turnsOut = Sprite::create("red.png");
    turnsOut->setPosition(-12, 100);
    turnsOut->setRotation(90);
    scene->addChild(turnsOut);
    Frame f = draw(scene);
    auto red = [](Rgb c) { return c.r > 250 && c.g < 5 && c.b < 5; };
    EXPECT_EQ(renderer().quadsLastFrame(), expected + 1);
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);
    EXPECT_GT(f.coverage(0, 232, 1, 248, red), 0.9);    // the one just inside the left edge
    EXPECT_GT(f.coverage(392, 0, 408, 5, red), 0.9);    // turned into the window
    EXPECT_TRUE(isBlack(f.at(2, 100)));                 // turned out of it
}

TEST_F(SpriteRenderTest, TintOpacityMirrorAndRotation) {
    // Left half white, right half blue; a 2 x 1 grid of 20-point squares.
    writeAsset("halves.png", makeImage(40, 20, [](int x, int) { return x < 20 ? Color4B{255, 255, 255, 255} : kBlue; }));
    Scene* scene = Scene::create();
    Sprite* tinted = Sprite::create("halves.png");
    tinted->setPosition(100, 100);
    tinted->setColor({255, 128, 64});
    Sprite* mirrored = Sprite::create("halves.png");
    mirrored->setPosition(300, 100);
    mirrored->setScaleX(-1);
    Sprite* faded = Sprite::create("halves.png");
    faded->setPosition(500, 100);
    faded->setOpacity(128);
    Sprite* turned = Sprite::create("halves.png");
    turned->setPosition(700, 100);
    turned->setRotation(90);  // clockwise: the left half ends up on top
    for (Sprite* s : {tinted, mirrored, faded, turned}) scene->addChild(s);
    Frame f = draw(scene);
    EXPECT_TRUE(near(f.at(90, 100), {255, 128, 64}));
    EXPECT_TRUE(near(f.at(110, 100), {0, 0, 64}));
    EXPECT_TRUE(near(f.at(290, 100), {0, 0, 255}));
    EXPECT_TRUE(near(f.at(310, 100), {255, 255, 255}));
    EXPECT_TRUE(near(f.at(490, 100), {128, 128, 128}));
    EXPECT_TRUE(near(f.at(700, 110), {255, 255, 255}));
    EXPECT_TRUE(near(f.at(700, 90), {0, 0, 255}));
}

TEST_F(SpriteRenderTest, TextureRectangleRepeatsOrClamps) {
    // 32 x 32 (a power of two): red left half, green right half.
    writeAsset("tile.png", makeImage(32, 32, [](int x, int) { return x < 16 ? kRed : kGreen; }));
    Scene* scene = Scene::create();
    Sprite* repeated = Sprite::create("tile.png");
    repeated->getTexture()->setTexParameters({0x2600, 0x2600, 0x2901, 0x2901});  // nearest, repeat
    repeated->setTextureRect(Rect(0, 0, 128, 32));
    repeated->setAnchorPoint({0, 0});
    repeated->setPosition(0, 0);
    scene->addChild(repeated);
    Frame f = draw(scene);
    EXPECT_EQ(repeated->getContentSize(), Size(128, 32));
    for (int copy = 0; copy < 4; ++copy) {
        EXPECT_TRUE(near(f.at(copy * 32 + 8, 16), {255, 0, 0})) << "copy " << copy;
        EXPECT_TRUE(near(f.at(copy * 32 + 24, 16), {0, 255, 0})) << "copy " << copy;
    }
    // A shifted rectangle scrolls the pattern (the rain and the far hills do this).
    repeated->setTextureRect(Rect(16, 0, 128, 32));
    f = draw();
    EXPECT_TRUE(near(f.at(8, 16), {0, 255, 0}));
    EXPECT_TRUE(near(f.at(24, 16), {255, 0, 0}));
    // Clamped, the right edge stretches past the image.
    repeated->getTexture()->setTexParameters({0x2600, 0x2600, 0x812F, 0x812F});
    repeated->setTextureRect(Rect(0, 0, 128, 32));
    f = draw();
    EXPECT_TRUE(near(f.at(8, 16), {255, 0, 0}));
    EXPECT_EQ(f.coverage(32, 0, 128, 32, [](Rgb c) { return c.g > 250 && c.r < 5; }), 1.0);
}

TEST_F(SpriteRenderTest, TextureRectIsInPointsOfTheContentScale) {
    Director::shared().setContentScaleFactor(2);
    // 64 x 64 pixels = 32 x 32 points; four quadrants.
    writeAsset("quads.png", makeImage(64, 64, [](int x, int y) {
        if (y < 32) return x < 32 ? kRed : kGreen;  // top row
        return x < 32 ? kBlue : Color4B{255, 255, 0, 255};
    }));
    Sprite* whole = Sprite::create("quads.png");
    EXPECT_EQ(whole->getContentSize(), Size(32, 32));
    EXPECT_EQ(whole->getTexture()->pixelsWide(), 64);
    // The top right quadrant, in points from the top left.
    Sprite* part = Sprite::create("quads.png", Rect(16, 0, 16, 16));
    EXPECT_EQ(part->getContentSize(), Size(16, 16));
    part->setAnchorPoint({0, 0});
    part->setPosition(200, 200);
    Scene* scene = Scene::create();
    scene->addChild(part);
    Frame f = draw(scene);
    EXPECT_EQ(f.coverage(200, 200, 216, 216, [](Rgb c) { return c.g > 250 && c.r < 5 && c.b < 5; }), 1.0);
    EXPECT_TRUE(isBlack(f.at(217, 208)));
}

TEST_F(SpriteRenderTest, OpaqueBlendIgnoresAlpha) {
    writeAsset("glass.png", solidImage(20, 20, {200, 0, 0, 128}));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 255, 255}));
    Sprite* blended = Sprite::create("glass.png");
    blended->setPosition(100, 100);
    Sprite* opaque = Sprite::create("glass.png");
    opaque->setPosition(200, 100);
    opaque->setBlendFunc(BlendFunc::disable());
    scene->addChild(blended, 1);
    scene->addChild(opaque, 1);
    Frame f = draw(scene);
    EXPECT_TRUE(near(f.at(100, 100), {100, 0, 127}));
    EXPECT_TRUE(near(f.at(200, 100), {200, 0, 0}));
    EXPECT_EQ(renderer().drawCallsLastFrame(), 3);  // layer, blended run, opaque run
}

TEST_F(SpriteRenderTest, ColourLayerFillsItsContentSizeWithOpacity) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    LayerColor* layer = LayerColor::create({255, 0, 0, 128}, 100, 50);
    layer->setPosition(300, 300);
    scene->addChild(layer, 1);
    Frame f = draw(scene);
    EXPECT_TRUE(near(f.at(350, 325), {255, 127, 127}));
    EXPECT_TRUE(near(f.at(299, 325), {255, 255, 255}));
    EXPECT_TRUE(near(f.at(350, 351), {255, 255, 255}));
    EXPECT_EQ(f.coverage(300, 300, 400, 350, [](Rgb c) { return near(c, {255, 127, 127}); }), 1.0);
}

TEST_F(SpriteRenderTest, Rgba4444DefaultFormatQuantisesOnUpload) {
    Image image = solidImage(16, 16, {200, 100, 50, 255});
    writeAsset("full.png", image);
    writeAsset("half.png", image);
    Sprite* full = Sprite::create("full.png");
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    Sprite* half = Sprite::create("half.png");
    EXPECT_EQ(full->getTexture()->pixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(half->getTexture()->pixelFormat(), PixelFormat::RGBA4444);
    full->setPosition(100, 100);
    half->setPosition(200, 100);
    Scene* scene = Scene::create();
    scene->addChild(full);
    scene->addChild(half);
    Frame f = draw(scene);
    EXPECT_TRUE(near(f.at(100, 100), {200, 100, 50}, 1));
    // Four bits a channel: 200 -> 12/15, 100 -> 6/15, 50 -> 3/15.
    EXPECT_TRUE(near(f.at(200, 100), {204, 102, 51}, 1));
    // An image without alpha keeps its colours at full depth.
    writeAsset("opaque.png", solidImage(16, 16, {200, 100, 50, 255}, false));
    EXPECT_EQ(Sprite::create("opaque.png")->getTexture()->pixelFormat(), PixelFormat::RGB888);
}

TEST_F(SpriteRenderTest, FramesOfASheetDrawUprightEvenWhenStoredRotated) {
    // A 64 x 32 sheet: "flat" is a 20 x 10 frame at (0, 0); "turned" is the
    // same picture stored a quarter turn clockwise at (32, 0), 10 wide, 20 high.
    // The picture: left half red, right half green.
    writeAsset("sheet.png", makeImage(64, 32, [](int x, int y) {
        if (x < 20 && y < 10) return x < 10 ? kRed : kGreen;
        if (x >= 32 && x < 42 && y < 20) return y < 10 ? kRed : kGreen;  // turned clockwise: left -> top
        return Color4B{0, 0, 0, 0};
    }));
    std::FILE* plist = std::fopen(assetPath("sheet.plist").c_str(), "w");
    ASSERT_NE(plist, nullptr);
    std::fputs(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>flat</key><dict>
      <key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{20,10}</string></dict>
    <key>turned</key><dict>
      <key>frame</key><string>{{32,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{20,10}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>
)", plist);
    std::fclose(plist);
    SpriteFrameCache::shared().removeAllSpriteFrames();
    SpriteFrameCache::shared().addSpriteFramesWithFile("sheet.plist");
    Scene* scene = Scene::create();
    Sprite* flat = Sprite::createWithSpriteFrameName("flat");
    Sprite* turned = Sprite::createWithSpriteFrameName("turned");
    EXPECT_EQ(turned->getContentSize(), Size(20, 10));
    flat->setPosition(100, 100);
    turned->setPosition(200, 100);
    scene->addChild(flat);
    scene->addChild(turned);
    Frame f = draw(scene);
    for (int x : {100, 200}) {
        EXPECT_TRUE(near(f.at(x - 5, 100), {255, 0, 0})) << x;
        EXPECT_TRUE(near(f.at(x + 5, 100), {0, 255, 0})) << x;
    }
    SpriteFrameCache::shared().removeAllSpriteFrames();
}

}  // namespace
}  // namespace zv::test
