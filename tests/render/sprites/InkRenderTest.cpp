// A mostly clear layer (rain) drawn only where its texture has ink: the
// rectangles must hold every texel a filtered sample can reach, never
// overlap, and the picture must stay the picture of the whole quad but for
// the rasteriser's rounding, for far fewer blended pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GL.h"
#include "engine/render/InkRects.h"
#include "engine/render/OccluderBands.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/render/sprites/CutTestSupport.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

// An image `w` x `h`, clear but for alpha `a` at the listed texels (x, y).
Image inked(int w, int h, const std::vector<std::pair<int, int>>& texels, uint8_t a = 200) {
    return makeImage(w, h, [&](int x, int y) {
        bool on = std::find(texels.begin(), texels.end(), std::make_pair(x, y)) != texels.end();
        return Color4B{255, 255, 255, static_cast<uint8_t>(on ? a : 0)};
    });
}

// Keeps the boxes alone, in the order findInkRects lists them, so comparing the result with
// expected rectangles checks that order too. visibleFrom is the lowest alpha that counts as ink;
// the default of 1 takes in whatever is not fully clear.
std::vector<TexelRect> rectsOf(const Image& image, int visibleFrom = 1) {
    std::vector<TexelRect> out;
    for (const InkPiece& p : findInkRects(image.pixels.data(), image.width, image.height, visibleFrom).pieces)
        out.push_back(p.box);
    return out;
}

TEST(FindInkRects, CellsAroundEachInkedTexelAcrossTheEdgesAsARepeatSamples) {
    const struct {
        const char* name;
        int size;
        std::vector<std::pair<int, int>> texels;
        std::vector<TexelRect> rects;
    } cases[] = {
        {"inside one cell with its neighbours", 16, {{9, 9}}, {{8, 8, 12, 12}}},
        {"a neighbour in the next cell", 16, {{4, 4}}, {{0, 0, 8, 8}}},
        {"the corner reaches the three other corners", 16, {{0, 0}},
         {{0, 0, 4, 4}, {12, 0, 16, 4}, {0, 12, 4, 16}, {12, 12, 16, 16}}},
        {"a run that goes on down is one rectangle", 16, {{5, 5}, {5, 9}}, {{4, 4, 8, 12}}},
        {"a run that widens starts another", 16, {{5, 5}, {5, 9}, {9, 9}}, {{4, 4, 8, 8}, {4, 8, 12, 12}}},
        {"cells cut at a side that is not a whole number of them", 10, {{9, 5}}, {{0, 4, 4, 8}, {8, 4, 10, 8}}},
        {"nothing inked", 16, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rectsOf(inked(c.size, c.size, c.texels)), c.rects);
    }
    // Below what the upload keeps, an alpha is no ink.
    EXPECT_TRUE(rectsOf(inked(16, 16, {{9, 9}}, 8), 9).empty());
    // The threshold itself is ink: with visibleFrom at 9 an alpha of 9 is kept and one of 8 is
    // not.
    EXPECT_EQ(rectsOf(inked(16, 16, {{9, 9}}, 9), 9).size(), 1u);
}

// Only corners strictly inside a side are listed, not those at its ends. In the second case the
// pieces are 4..8 wide and, under it, 4..12 wide: the upper one's corner at x = 8 falls inside the
// lower one's top, while the shared x = 4 is an end of both. Opposite edges of the image count as
// touching: in the third case the piece at x 12..16, y 4..12 meets the one at x 0..4, y 8..12, so
// its right side lists y = 8.
TEST(FindInkRects, ANeighboursCornerInsideASideIsACornerOfItsOutline) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> texels;
        std::vector<std::vector<int>> along;  // each piece: top, bottom, left, right, then the next piece's
    } cases[] = {
        {"one piece", {{9, 9}}, {{}, {}, {}, {}}},
        {"a wider piece under a narrower one", {{5, 5}, {5, 9}, {9, 9}}, {{}, {}, {}, {}, {8}, {}, {}, {}}},
        {"across the image's left and right edges", {{14, 5}, {14, 9}, {1, 9}}, {{}, {}, {}, {}, {}, {}, {}, {8}}},
        {"across its top and bottom edges", {{5, 1}, {9, 1}, {5, 14}}, {{8}, {}, {}, {}, {}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = inked(16, 16, c.texels);
        std::vector<std::vector<int>> got;
        for (const InkPiece& p : findInkRects(image.pixels.data(), 16, 16, 1).pieces)
            got.insert(got.end(), {p.alongTop, p.alongBottom, p.alongLeft, p.alongRight});
        EXPECT_EQ(got, c.along);
    }
}

// Checks the rule on random images by counting how many boxes hold each texel. The fixed seed
// makes a failure repeatable.
TEST(FindInkRects, EveryTexelNearInkIsInExactlyOneRectangle) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        // Sides run from 8 to 67 texels, so lengths that are not a multiple of 4, with a cut last
        // cell, come up too.
        const int w = 8 + static_cast<int>(random() % 60), h = 8 + static_cast<int>(random() % 60);
        Image image = makeImage(w, h, [&](int, int) {
            return Color4B{0, 0, 0, static_cast<uint8_t>(random() % 40 == 0 ? 1 + random() % 255 : 0)};
        });
        InkRects ink = findInkRects(image.pixels.data(), w, h, 1);
        std::vector<int> hits(static_cast<size_t>(w) * h, 0);
        for (const InkPiece& p : ink.pieces)
            for (int y = p.box.y0; y < p.box.y1; ++y)
                for (int x = p.box.x0; x < p.box.x1; ++x) ++hits[static_cast<size_t>(y) * w + x];
        auto alpha = [&](int x, int y) {
            // Adding the side first keeps the remainder from going negative: x = -1 becomes w - 1,
            // the texel a repeat samples there.
            x = (x + w) % w;
            y = (y + h) % h;
            return image.pixels[(static_cast<size_t>(y) * w + x) * 4 + 3];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) near = near || alpha(x + dx, y + dy) > 0;
                const int n = hits[static_cast<size_t>(y) * w + x];
                // Two boxes over one texel would blend it twice. A texel away from ink may be in a
                // box or not, since whole cells are taken, so the exact count is asked only near
                // ink.
                ASSERT_LE(n, 1) << "texel " << x << "," << y << " of " << w << "x" << h << " in two rectangles";
                if (near) {
                    ASSERT_EQ(n, 1) << "texel " << x << "," << y << " of " << w << "x" << h << " left out";
                }
            }
    }
}

// The ink is judged by the alpha the texture holds, not the one in the image. An alpha of 8 stays
// 8 in eight bits but becomes 0 in four, as 8 * 15 / 255 is less than a half, so the same image
// has one piece in one format and none in the other.
TEST(TextureInk, ComesFromThePixelsInTheUploadedFormatOrTheFileReadAgain) {
    Image faint = inked(16, 16, {{9, 9}}, 8);
    RefPtr<Texture2D> full(Texture2D::createWithImage(faint, 1, PixelFormat::RGBA8888));
    RefPtr<Texture2D> four(Texture2D::createWithImage(faint, 1, PixelFormat::RGBA4444));
    ASSERT_EQ(full->inkRects().pieces.size(), 1u);
    EXPECT_EQ(full->inkRects().pieces[0].box, (TexelRect{8, 8, 12, 12}));
    EXPECT_TRUE(four->inkRects().pieces.empty());
    EXPECT_EQ(four->inkRects().coverage, 0);
    // Without alpha a pixel is three bytes, so the buffer must shrink along with the flag. What
    // colours the bytes now make does not matter: an image with no alpha counts as fully covered.
    faint.hasAlpha = false;
    faint.pixels.resize(16 * 16 * 3);
    RefPtr<Texture2D> opaque(Texture2D::createWithImage(faint, 1));
    EXPECT_EQ(opaque->inkRects().coverage, 1);
}

TEST(OccluderBandsHides, ADrawWhollyUnderTheFloorsOfTheColumnsItTouches) {
    OccluderBands bands;
    bands.surfaceHeight = 480;
    // There is one more entry than there are bands: the last is the right end of the last band,
    // 640. Multiplying before dividing makes it come out exact.
    for (int b = 0; b <= OccluderBands::kBands; ++b) bands.left[b] = 640 * b / OccluderBands::kBands;
    // Columns of 10 pixels: a floor of 100, but 40 in the fifth (40..50).
    for (int& floor : bands.cullFloor) floor = 100;
    bands.cullFloor[4] = 40;
    const struct {
        const char* name;
        float fromX, toX, top;
        bool hidden;
    } cases[] = {
        {"under the floor", 60, 75, 90, true},
        {"up to the floor", 60, 75, 100, true},
        {"a pixel above it", 60, 75, 101, false},
        {"reaching into the lower column", 30, 41, 90, false},
        {"under the lower column's floor too", 30, 45, 40, true},
        {"touching the lower column at its edge", 50, 55, 90, false},
        {"right of the surface", 700, 720, 400, true},
    };
    // A draw is hidden when its top is no higher than the floor of every column it touches, and
    // touching includes the edge: a draw from 50 to 55 still counts the column 40..50, whose floor
    // of 40 is under its top of 90. Beyond the surface's right end at 640 there is nothing to
    // show, so even a top of 400 is hidden.
    for (const auto& c : cases) EXPECT_EQ(bands.hides(c.fromX, c.toX, c.top), c.hidden) << c.name;
}

/// Rain: short vertical streaks, fading in from their top, anti-aliased at
/// their sides, over a sky of fine gradients.
class InkOnlyTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeAsset("sky.png", fineGradientSky());
        std::mt19937 random(31);
        struct Streak {
            int x, y, length;
        };
        std::vector<Streak> streaks;
        // Braces evaluate from left to right, so x, y and length take the random numbers in a set
        // order. Lengths run from 8 to 21 texels.
        for (int i = 0; i < 14; ++i)
            streaks.push_back({static_cast<int>(random() % 64), static_cast<int>(random() % 64),
                               8 + static_cast<int>(random() % 14)});
        writeAsset("rain.png", makeImage(64, 64, [&](int x, int y) {
                       int a = 0;
                       for (const Streak& s : streaks) {
                           // Distances wrap at 64, so a streak that leaves one edge goes on at the
                           // opposite one and the repeated image has no seam. For a streak at x =
                           // 63, texel 0 is 1 across.
                           const int along = (y - s.y + 64) % 64, across = (x - s.x + 64) % 64;
                           // Where streaks cross, the stronger alpha wins. In a streak 8 long the
                           // first column goes from 230 * 1 / 8 = 28 at the top to 230 at the
                           // bottom.
                           if (along < s.length && across < 2)
                               a = std::max(a, (across == 0 ? 230 : 90) * (along + 1) / s.length);
                       }
                       return Color4B{255, 255, 255, static_cast<uint8_t>(a)};
                   }));
        writeAsset("ground.png", makeImage(800, 200, [](int x, int y) {
                       const int line = 40 + static_cast<int>(30 * std::sin(x / 90.0));  // rows from the top
                       return Color4B{90, 160, 60, static_cast<uint8_t>(y > line ? 255 : 0)};
                   }));
        Texture2D* rain = TextureCache::shared().addImage("rain.png");
        ASSERT_TRUE(rain);
        // Starting from the texture's present parameters leaves its filters as they are and
        // changes the wrapping alone.
        TexParams repeat = rain->texParams();
        repeat.wrapS = repeat.wrapT = GL_REPEAT;
        rain->setTexParameters(repeat);
    }

    struct Look {
        float rotation = 30, scale = 1;
        Rect rect{0, 13.5f, 1200, 720};  // repeats, scrolled part of a texel
        bool flipped = false;
        BlendFunc blend = BlendFunc::alphaNonPremultiplied();
    };
    struct Shown {
        Frame frame;
        double overdraw, blended;
        int quads, drawCalls;
    };
    /// Drawn with opaque ground under rolling hills over it, hiding what is
    /// under it (an occluder) when `groundHides`.
    Shown drawRain(const Look& look, bool inkOnly, bool withGround = false, bool groundHides = false) {
        RefPtr<Scene> scene(Scene::create());
        Layer* layer = Layer::create();
        Sprite* sky = Sprite::create("sky.png");
        sky->setPosition(400, 240);
        Sprite* rain = Sprite::create("rain.png");
        rain->setTextureRect(look.rect);
        rain->setPosition(400.3f, 275.1f);
        rain->setRotation(look.rotation);
        rain->setScale(look.scale);
        rain->setFlipX(look.flipped);
        rain->setColor(Color3B(150, 150, 150));
        rain->setOpacity(120);
        rain->setBlendFunc(look.blend);
        rain->setInkOnly(inkOnly);
        layer->addChild(sky, 1);
        layer->addChild(rain, 2);
        if (withGround) {
            Sprite* ground = groundHides ? Sprite::create("ground.png") : new PlainSprite();
            // Built by hand because Sprite::create would return a plain Sprite, which may act as
            // an occluder.
            if (!groundHides) {
                ground->initWithFile("ground.png");
                ground->autorelease();
            }
            ground->setPosition(400, 99);  // from a point under the window's bottom
            layer->addChild(ground, 3);
        }
        scene->addChild(layer);
        // This first frame is not captured; the capture and the renderer's counts below are of the
        // second.
        draw(scene.get());
        FrameCapture capture;
        renderer().setCapture(&capture);
        Shown shown{draw(), 0, 0, 0, 0};
        // The capture is a local, so the renderer must let go of it before this function returns.
        renderer().setCapture(nullptr);
        shown.overdraw = capture.overdraw();
        shown.blended = capture.blendedOverdraw();
        shown.quads = renderer().quadsLastFrame();
        shown.drawCalls = renderer().drawCallsLastFrame();
        return shown;
    }
};

struct Difference {
    size_t pixels = 0;
    int largest = 0;
};

// Both frames must have the same size. A pixel is three bytes and counts once, however many of its
// channels differ; largest is the greatest step in a single channel.
Difference compare(const Frame& a, const Frame& b) {
    Difference d;
    for (size_t i = 0; i < a.image.pixels.size(); i += 3) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a.image.pixels[i + c] - b.image.pixels[i + c]));
        d.pixels += most > 0;
        d.largest = std::max(d.largest, most);
    }
    return d;
}

TEST_F(InkOnlyTest, OnlyTheStreaksAreDrawnAndThePictureIsTheWholeQuadsButForRounding) {
    const struct {
        const char* name;
        Look look;
    } cases[] = {
        {"turned, repeating, scrolled", {}},
        {"mirrored and scaled up", {30, 1.7f, Rect(5, 40, 700, 400), true}},
        {"upright inside one repeat", {0, 3.1f, Rect(3, 2, 58, 60)}},
        {"added to the sky", {-12, 1, Rect(0, 13.5f, 1200, 720), false, {GL_SRC_ALPHA, GL_ONE}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown whole = drawRain(c.look, false);
        Shown ink = drawRain(c.look, true);
        Difference d = compare(whole.frame, ink.frame);
        // Each part's triangles interpolate from their own corners: a step
        // of colour here and there, never a streak or its soft edge lost.
        EXPECT_LE(d.largest, 1);
        // One pixel in a hundred, 3840 of them.
        EXPECT_LT(d.pixels, 800u * 480u / 100);
        EXPECT_LT(ink.blended, whole.blended / 2);
        // Sky and rain as whole quads would make two.
        EXPECT_GT(ink.quads, 2);
        EXPECT_EQ(ink.drawCalls, whole.drawCalls);
    }
}

TEST_F(InkOnlyTest, PartsWhollyUnderTheGroundAreLeftOutAndTheRestDrawInOneCall) {
    Shown all = drawRain({}, true, true, false);
    Shown hidden = drawRain({}, true, true, true);
    // The same parts draw from the same corners: the same to the bit.
    EXPECT_EQ(compare(all.frame, hidden.frame).pixels, 0u);
    EXPECT_LT(hidden.quads, all.quads * 85 / 100);
    EXPECT_LT(hidden.blended, all.blended - 0.02);
    // The sky and a whole quad of rain go out once a band box; the parts in
    // one call, for they are each far smaller than a band.
    Shown wholeRain = drawRain({}, false, true, true);
    // The calls are one for each sky box, one for the rain's parts and one for the ground. Whole
    // rain takes as many boxes as the sky, so with 8 boxes the counts would be 10 and 17.
    const int skyBoxes = hidden.drawCalls - 2;
    // With a single box both counts would be 3 and the next check would tell nothing.
    EXPECT_GT(skyBoxes, 1);
    EXPECT_EQ(wholeRain.drawCalls, 2 * skyBoxes + 1);
}

// Asking for ink only must then change nothing: the same pixels, quads and overdraw as without it.
TEST_F(InkOnlyTest, WhatTheRectanglesCannotStandForIsDrawnWhole) {
    Look premultiplied;
    premultiplied.blend = BlendFunc::alphaPremultiplied();  // the colour of a clear texel still adds
    Look wide;
    wide.rect = Rect(0, 0, 4e5f, 720);  // more repeats than quads are worth
    // Brings the 400000 texels, 6250 repeats, down to 800 points, the width of the window.
    wide.scale = 0.002f;
    Look farOut;
    // Near 1e9 neighbouring floats are 64 apart, a whole repeat of this texture.
    farOut.rect = Rect(1e9f, 0, 1200, 720);  // where a float no longer tells texels apart
    for (const Look& look : {premultiplied, wide, farOut}) {
        Shown whole = drawRain(look, false);
        Shown ink = drawRain(look, true);
        EXPECT_EQ(compare(whole.frame, ink.frame).pixels, 0u);
        EXPECT_EQ(ink.quads, whole.quads);
        EXPECT_NEAR(ink.overdraw, whole.overdraw, 1e-9);
    }
}

}  // namespace
}  // namespace zv::test
