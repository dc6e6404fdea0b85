// The surface: projection of the design window, screenshots, and a lost
// GL context coming back.
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/TextRenderer.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

class SurfaceRenderTest : public RenderTest {
protected:
    void TearDown() override {
        RenderTest::TearDown();
        Director::shared().setViewFit(ViewFit::NoBorder);
        if (surface().widthPixels() != kWidth || surface().heightPixels() != kHeight) openSurface(kWidth, kHeight);
    }
};

TEST_F(SurfaceRenderTest, ScreenshotIsAnUprightPng) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({255, 0, 0, 255}, 800, 240));  // bottom half
    LayerColor* top = LayerColor::create({0, 0, 255, 255}, 800, 240);
    top->setPosition(0, 240);
    scene->addChild(top);
    draw(scene);
    std::string path = assetPath("shot.png");
    std::string error;
    ASSERT_TRUE(surface().saveScreenshot(path, &error)) << error;
    Image shot;
    ASSERT_TRUE(decodeImageFile(path, shot, &error)) << error;
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 480);
    auto pixel = [&](int x, int row) {
        const uint8_t* p = &shot.pixels[(static_cast<size_t>(row) * shot.width + x) * shot.bytesPerPixel()];
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(near(pixel(400, 10), {0, 0, 255}));   // first row: the top of the window
    EXPECT_TRUE(near(pixel(400, 470), {255, 0, 0}));

    EXPECT_FALSE(surface().saveScreenshot("/nonexistent-dir/shot.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

TEST_F(SurfaceRenderTest, DesignWindowFillsAWiderSurfaceWithoutBorders) {
    // 1000 x 480: scale 1.25, the design window is 1000 x 600 with 60 pixels
    // cut off at the top and the bottom.
    openSurface(1000, 480);
    Director& d = Director::shared();
    d.setFrameSize(1000, 480);
    d.setRenderer(&renderer());
    Scene* scene = Scene::create();
    LayerColor* cut = LayerColor::create({255, 0, 0, 255}, 800, 48);  // design y 0..48: off the surface
    LayerColor* shown = LayerColor::create({0, 255, 0, 255}, 800, 48);
    shown->setPosition(0, 48);  // surface y 0..60
    scene->addChild(cut);
    scene->addChild(shown);
    LayerColor* dot = LayerColor::create({0, 0, 255, 255}, 8, 8);
    dot->setPosition(396, 236);  // the design centre
    scene->addChild(dot);
    Frame f = draw(scene);
    EXPECT_EQ(f.coverage(0, 0, 1000, 480, [](Rgb c) { return c.r > 250; }), 0.0);
    EXPECT_EQ(f.coverage(0, 0, 1000, 59, [](Rgb c) { return c.g > 250; }), 1.0);
    EXPECT_TRUE(isBlack(f.at(500, 61)));
    EXPECT_TRUE(near(f.at(500, 240), {0, 0, 255}));  // the design centre is the surface centre
    EXPECT_TRUE(isBlack(f.at(500, 250)));
}

TEST_F(SurfaceRenderTest, ALetterboxShowsTheWholeDesignWindowBetweenBlackBars) {
    struct Case {
        int width, height;
        int left, bottom, right, top;  // the picture's pixels on the surface, [left, right) x [bottom, top)
    };
    const Case cases[] = {
        {1024, 768, 0, 77, 1024, 691},  // scale 1.28: bars of 76.8 pixels above and below
        {480, 800, 0, 256, 480, 544},   // portrait, scale 0.6
        {1280, 600, 140, 0, 1140, 600}, // scale 1.25: bars of 140 pixels at the sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        openSurface(c.width, c.height);
        Director& d = Director::shared();
        d.setViewFit(ViewFit::Letterbox);
        d.setFrameSize(float(c.width), float(c.height));
        d.setRenderer(&renderer());
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create({0, 255, 0, 255}, 800, 480));
        // Drawn beyond the design window on every side: it must not reach the bars.
        LayerColor* overhang = LayerColor::create({255, 0, 0, 255}, 1000, 680);
        overhang->setPosition(-100, -100);
        scene->addChild(overhang, -1);
        LayerColor* corner = LayerColor::create({0, 0, 255, 255}, 20, 20);
        corner->setPosition(780, 460);  // the top right corner, where the pause button sits
        scene->addChild(corner);
        Frame f = draw(scene);
        auto green = [](Rgb p) { return p.g > 250 && p.r < 5; };
        EXPECT_EQ(f.coverage(0, 0, c.width, c.height, [](Rgb p) { return p.r > 5; }), 0.0) << "nothing in the bars";
        EXPECT_GT(f.coverage(c.left + 1, c.bottom + 1, c.right - 1, c.top - 1, green), 0.99);
        // Both bars: left and right, or below and above.
        bool sideBars = c.left > 0;
        EXPECT_TRUE(isBlack(sideBars ? f.at(c.left - 2, c.height / 2) : f.at(c.width / 2, c.bottom - 2)));
        EXPECT_TRUE(isBlack(sideBars ? f.at(c.right + 1, c.height / 2) : f.at(c.width / 2, c.top + 1)));
        EXPECT_TRUE(near(f.at(c.right - 3, c.top - 3), {0, 0, 255}));
    }
}

TEST_F(SurfaceRenderTest, AfterALostContextTheSameFrameLooksTheSame) {
    writeAsset("stripes.png", makeImage(32, 32, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 128, 255};
    }));
    std::vector<unsigned char> font;
    ASSERT_TRUE(FileUtils::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font));
    std::FILE* out = std::fopen(assetPath(kDefaultFontFile).c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(font.data(), 1, font.size(), out);
    std::fclose(out);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({30, 60, 90, 255}));
    Sprite* plain = Sprite::create("stripes.png");
    plain->setPosition(100, 100);
    plain->setScale(3);
    scene->addChild(plain);
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    Sprite* repeated = Sprite::create("stripes.png", Rect(0, 0, 96, 32));
    TextureCache::shared().removeAllTextures();  // still used, no longer cached
    Sprite* sixteenBit = Sprite::create("stripes.png");
    sixteenBit->setPosition(300, 100);
    sixteenBit->setScale(3);
    scene->addChild(sixteenBit);
    repeated->getTexture()->setTexParameters({0x2600, 0x2600, 0x2901, 0x2901});
    repeated->setPosition(500, 100);
    scene->addChild(repeated);
    SpriteBatch* batch = SpriteBatch::createWithTexture(plain->getTexture());
    for (int i = 0; i < 10; ++i) {
        Sprite* s = Sprite::createWithTexture(plain->getTexture());
        s->setPosition(40.0f + 70 * i, 300);
        s->setRotation(9.0f * i);
        batch->addChild(s);
    }
    scene->addChild(batch);
    Label* label = Label::create("Tap To start", "aaaiight!", 30);
    label->setPosition(400, 420);
    label->setColor({0, 91, 184});
    scene->addChild(label);
    Frame before = draw(scene);
    int callsBefore = renderer().drawCallsLastFrame();
    ASSERT_GT(before.coverage(0, 400, 800, 440, [](Rgb c) { return c.b > 150; }), 0.01);

    // A new context: every GL object of the old one is gone.
    Director::shared().setRenderer(nullptr);
    openSurface(kWidth, kHeight);
    Director::shared().setRenderer(&renderer());
    Renderer::reinitGLState();
    TextureCache::shared().reloadAllTextures();
    Frame after = draw();
    EXPECT_EQ(renderer().drawCallsLastFrame(), callsBefore);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!near(before.at(x, y), after.at(x, y), 1)) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace zv::test
