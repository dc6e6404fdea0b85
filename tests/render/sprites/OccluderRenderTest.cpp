// What an opaque node reaching the bottom of the window covers is cut away
// from the draws before it, band by band, with a scissor: the picture stays
// the same to the bit and the pixels drawn fall by about what it covers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GL.h"
#include "engine/render/OccluderBands.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/render/sprites/CutTestSupport.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

/// Opaque ground under a line across the window, from `bottom` up: drawn in
/// the plain colour program, and, when `reportsBands`, an occluder.
class Ground : public Node {
public:
    Ground(std::vector<float> line, float bottom, bool reportsBands)
        : line_(std::move(line)), bottom_(bottom), reportsBands_(reportsBands) {}
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        std::vector<float> strip;
        for (size_t i = 0; i + 1 < line_.size(); i += 2) {
            strip.insert(strip.end(), {line_[i], bottom_, line_[i], line_[i + 1]});
        }
        renderer.drawVertexArrays(kShaderPositionUColor, nodeToWorld, GL_TRIANGLE_STRIP, strip.data(), nullptr,
                                  static_cast<int>(strip.size() / 2), nullptr, {0.2f, 0.6f, 0.3f, 1});
    }
    bool occluderBands(const Renderer& renderer, const AffineTransform&, OccluderBands* out) const override {
        return reportsBands_ && renderer.bandsBelow(line_.data(), static_cast<int>(line_.size() / 2), bottom_, out);
    }

private:
    std::vector<float> line_;
    float bottom_;
    bool reportsBands_;
};

class OccluderRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A sky of fine gradients and a half-transparent haze over its lower part.
        writeAsset("sky.png", fineGradientSky());
        writeAsset("haze.png", makeImage(256, 128, [](int x, int y) {
                       return Color4B{255, static_cast<uint8_t>(x), 200, static_cast<uint8_t>(y * 2)};
                   }));
    }

    /// The window drawn with the ground under `line` from `bottom`, reporting its bands or not.
    Frame drawWith(const std::vector<float>& line, float bottom, bool reportsBands, FrameCapture* capture) {
        RefPtr<Scene> scene(Scene::create());
        Layer* layer = Layer::create();
        Sprite* sky = Sprite::create("sky.png");
        sky->setPosition(400.37f, 240.21f);
        Sprite* haze = Sprite::create("haze.png");
        haze->setPosition(400, 110);
        haze->setScaleX(3.3f);
        haze->setScaleY(1.7f);
        auto* ground = new Ground(line, bottom, reportsBands);
        layer->addChild(sky, 1);
        layer->addChild(haze, 2);
        layer->addChild(ground, 3);
        ground->release();
        scene->addChild(layer);
        draw(scene.get());
        renderer().setCapture(capture);
        Frame frame = draw();
        renderer().setCapture(nullptr);
        return frame;
    }
};

size_t differingBytes(const Frame& a, const Frame& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.image.pixels.size(); ++i) n += a.image.pixels[i] != b.image.pixels[i];
    return n;
}

TEST_F(OccluderRenderTest, WhatTheGroundCoversIsNotDrawnAndThePictureStaysTheSame) {
    // Rolling hills, 60 to 300 points high.
    std::vector<float> hills;
    for (int x = -20; x <= 820; x += 20) hills.insert(hills.end(), {float(x), 180 + 120 * std::sin(x / 90.0f)});
    FrameCapture whole, cut;
    Frame expected = drawWith(hills, 0, false, &whole);
    Frame shown = drawWith(hills, 0, true, &cut);
    EXPECT_EQ(differingBytes(expected, shown), 0u);
    // The ground covers about 0.37 of the window; the bands give back what
    // the line rises above its lowest point in each.
    EXPECT_LT(cut.overdraw(), whole.overdraw() - 0.4);
    EXPECT_LT(cut.blendedOverdraw(), whole.blendedOverdraw() - 0.05);
    EXPECT_GT(renderer().drawCallsLastFrame(), 3) << "the sky and the haze in a call a band";
    EXPECT_EQ(renderer().drawCallsLastFrame(), renderer().fewestDrawCallsLastFrame());
}

TEST_F(OccluderRenderTest, GroundThatLeavesAGapAtTheBottomHidesNothing) {
    // The layer moved up, say: 30 points of sky show under the ground.
    std::vector<float> line{-10, 200, 810, 220};
    FrameCapture whole, cut;
    Frame expected = drawWith(line, 30, false, &whole);
    Frame shown = drawWith(line, 30, true, &cut);
    EXPECT_EQ(differingBytes(expected, shown), 0u);
    EXPECT_NEAR(cut.overdraw(), whole.overdraw(), 1e-9);
}

TEST_F(OccluderRenderTest, BandsFloorsSitUnderTheLinesLowestPointInEachBand) {
    renderer().beginFrame();  // the projection and viewport of the window
    OccluderBands bands;
    // Rising from 100 to 300 points across the 800-point window: band b's
    // lowest point is its left edge, at 100 + 25 b; a pixel of margin below.
    ASSERT_TRUE(renderer().bandsBelow(std::vector<float>{0, 100, 800, 300}.data(), 2, 0, &bands));
    for (int b = 0; b < OccluderBands::kBands; ++b)
        EXPECT_EQ(bands.floor[b], 99 + 200 * b / OccluderBands::kBands)
            << "band " << b;
    // A line that starts inside the second band spans neither of the first two.
    ASSERT_TRUE(renderer().bandsBelow(std::vector<float>{150, 100, 800, 100}.data(), 2, 0, &bands));
    EXPECT_EQ(bands.floor[0], 0);
    EXPECT_EQ(bands.floor[1], 0);
    EXPECT_EQ(bands.floor[2], 99);
    // A line doubling back, or a region above the window's bottom, hides nothing.
    EXPECT_FALSE(renderer().bandsBelow(std::vector<float>{0, 100, 500, 100, 400, 100, 800, 100}.data(), 4, 0, &bands));
    EXPECT_FALSE(renderer().bandsBelow(std::vector<float>{0, 100, 800, 100}.data(), 2, 10, &bands));
    renderer().endFrame();
}

TEST(OccluderBandsBoxes, NeighboursWithOneFloorShareABoxAndBandsTheDrawDoesNotReachAreLeftOut) {
    OccluderBands bands;
    bands.surfaceHeight = 480;
    for (int b = 0; b <= OccluderBands::kBands; ++b) bands.left[b] = 100 * b;
    const int floors[OccluderBands::kBands] = {50, 50, 200, 300, 300, 300, 0, 480};
    std::copy(floors, floors + OccluderBands::kBands, bands.floor);
    const struct {
        float top;
        std::vector<int> boxes;  // x, y, width, height each
    } cases[] = {
        {480, {0, 50, 200, 430, 200, 200, 100, 280, 300, 300, 300, 180, 600, 0, 100, 480}},
        // A draw up to 250 pixels: the bands floored at 300 and 480 are wholly hidden.
        {250, {0, 50, 200, 430, 200, 200, 100, 280, 600, 0, 100, 480}},
        {40, {600, 0, 100, 480}},
    };
    for (const auto& c : cases) {
        ScissorBox out[OccluderBands::kBands];
        int n = bands.boxes(c.top, out);
        std::vector<int> got;
        for (int i = 0; i < n; ++i) got.insert(got.end(), {out[i].x, out[i].y, out[i].width, out[i].height});
        EXPECT_EQ(got, c.boxes) << "a draw up to " << c.top;
    }
}

/// Distant hills over the sky: the sky behind their opaque lower part is cut
/// away and the picture is the same to the bit, unless the hills do not
/// reach the window's bottom or let their opaque part show through.
class HillsOverSkyTest : public OccluderRenderTest {
protected:
    void SetUp() override {
        OccluderRenderTest::SetUp();
        // A hill line rising and falling across the 128 texels, opaque under
        // it, an edge of two half-transparent texels, nothing above.
        writeAsset("hills.png", makeImage(128, 64, [](int x, int y) {
                       int line = 24 + static_cast<int>(10 * std::sin(x / 10.0));  // rows from the top
                       uint8_t a = y > line + 1 ? 255 : y >= line ? 140 : 0;
                       return Color4B{static_cast<uint8_t>(40 + x), static_cast<uint8_t>(120 + y), 90, a};
                   }));
    }
    struct Shown {
        Frame frame;
        double overdraw;
    };
    Shown drawHills(bool asOccluder, float y, float scale, uint8_t opacity, bool flipped) {
        RefPtr<Scene> scene(Scene::create());
        Layer* layer = Layer::create();
        Sprite* sky = Sprite::create("sky.png");
        sky->setPosition(400.37f, 240.21f);
        Texture2D* texture = TextureCache::shared().addImage("hills.png");
        TexParams repeat = texture->texParams();
        repeat.wrapS = GL_REPEAT;
        texture->setTexParameters(repeat);
        // 4.5 repeats of the image across 576 points, scaled to span the window.
        const Rect rect(37, 0, 576, 64);
        Sprite* hills = asOccluder ? Sprite::createWithTexture(texture, rect) : new PlainSprite();
        if (!asOccluder) {
            hills->initWithTexture(texture, rect);
            hills->autorelease();
        }
        hills->setPosition(400, y);
        hills->setScale(scale);
        hills->setOpacity(opacity);
        hills->setFlipX(flipped);
        layer->addChild(sky, 1);
        layer->addChild(hills, 2);
        scene->addChild(layer);
        draw(scene.get());
        FrameCapture capture;
        renderer().setCapture(&capture);
        Shown shown{draw(), 0};
        renderer().setCapture(nullptr);
        shown.overdraw = capture.overdraw();
        return shown;
    }
};

TEST_F(HillsOverSkyTest, TheSkyBehindTheOpaquePartIsCutAndThePictureStaysTheSame) {
    const struct {
        const char* name;
        float y, scale;
        uint8_t opacity;
        bool flipped, hides;
    } cases[] = {
        // 96 points high: from 8 points below the window's bottom up to 88.
        {"reaching below the window's bottom", 40, 1.5f, 255, false, true},
        {"the same, mirrored", 40, 1.5f, 255, true, true},
        {"its bottom 4 points above the window's", 52, 1.5f, 255, false, false},
        {"half transparent", 40, 1.5f, 128, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown before = drawHills(false, c.y, c.scale, c.opacity, c.flipped);
        Shown now = drawHills(true, c.y, c.scale, c.opacity, c.flipped);
        EXPECT_EQ(differingBytes(before.frame, now.frame), 0u);
        if (c.hides) EXPECT_LT(now.overdraw, before.overdraw - 0.05);
        else EXPECT_NEAR(now.overdraw, before.overdraw, 1e-9);
    }
}

TEST(OpaqueRowsFromBottom, CountTheUnbrokenRunOfFullAlphaInTheUploadedFormat) {
    // Column 0 opaque to the top, 1 broken three rows up, 2 transparent at
    // the bottom, 3 nearly opaque (247): full in 4 bits, not in 8.
    Image image = makeImage(4, 5, [](int x, int y) {
        const int fromBottom = 4 - y;
        uint8_t a = 255;
        if (x == 1 && fromBottom == 3) a = 0;
        if (x == 2 && fromBottom == 0) a = 10;
        if (x == 3) a = 247;
        return Color4B{1, 2, 3, a};
    });
    RefPtr<Texture2D> full(Texture2D::createWithImage(image, 1, PixelFormat::RGBA8888));
    RefPtr<Texture2D> short4(Texture2D::createWithImage(image, 1, PixelFormat::RGBA4444));
    EXPECT_EQ(full->opaqueRowsFromBottom(), (std::vector<uint16_t>{5, 3, 0, 0}));
    EXPECT_EQ(short4->opaqueRowsFromBottom(), (std::vector<uint16_t>{5, 3, 0, 5}));
    image.hasAlpha = false;
    image.pixels.resize(4 * 5 * 3);
    RefPtr<Texture2D> opaque(Texture2D::createWithImage(image, 1));
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_TRUE(opaque->opaqueRowsFromBottom().empty());
}

}  // namespace
}  // namespace zv::test
