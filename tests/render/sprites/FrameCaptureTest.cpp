// A frame's draw calls recorded as they are made: drawn again from their
// own buffers they give the same picture, and their geometry gives the
// frame's overdraw; the renderer counts the fewest calls the frame needed.
#include <functional>
#include <vector>

#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "tests/render/sprites/CustomDrawNodes.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

// Small scenes are drawn and their draw calls recorded, to check that a replay gives the same
// pixels and that the recorded geometry adds up to the expected overdraw. A scene is first drawn
// normally, which makes it the running one, and then drawn once more with the recorder attached. A
// recording is uploaded before it is replayed. The last test needs no recording: it compares the
// renderer's own count of calls made with the fewest that the order of drawing allows.
class FrameCaptureTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeAsset("red.png", solidImage(20, 20, {255, 0, 0, 255}));
        writeAsset("glass.png", solidImage(20, 20, {0, 255, 0, 128}));
        // Half the 800 x 480 view, so one sprite counts as 0.5 of a screen. The next image has the
        // same pixels but keeps its alpha channel, which sets apart the blended cases from the
        // unblended ones.
        writeAsset("wide.png", solidImage(400, 480, {0, 0, 255, 255}, false));
        writeAsset("wideglass.png", solidImage(400, 480, {0, 0, 255, 255}));
    }
    // Builds a node with `new`, whose first reference belongs to the caller. The scene takes its
    // own in addChild, so release() leaves the scene as owner, and the returned pointer is good
    // for as long as the scene keeps the node.
    template <typename T, typename... Args>
    static T* add(Scene* scene, float x, float y, Args&&... args) {
        T* node = new T(std::forward<Args>(args)...);
        node->setPosition(x, y);
        scene->addChild(node);
        node->release();
        return node;
    }
    static Sprite* sprite(Scene* scene, const char* file, float x, float y, bool opaque = false) {
        Sprite* s = Sprite::create(file);
        s->setPosition(x, y);
        // The flag changes only the blend function; the image stays as it is.
        if (opaque) s->setBlendFunc(BlendFunc::disable());
        scene->addChild(s);
        return s;
    }
    // Redraws the running scene, so draw(scene) has to come first. The recorder is detached
    // straight after the one frame: callers pass a local object, and the renderer would otherwise
    // keep pointing at it after it is gone.
    static FrameCapture& capture(FrameCapture& into) {
        renderer().setCapture(&into);
        draw();
        renderer().setCapture(nullptr);
        return into;
    }
};

TEST_F(FrameCaptureTest, ReplayFromItsOwnBuffersDrawsTheSamePicture) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({40, 40, 90, 255}));
    Texture2D* red = TextureCache::shared().addImage("red.png");
    for (int i = 0; i < 3; ++i) sprite(scene, "glass.png", 100.0f + 30 * i, 100);
    add<Strip>(scene, 300, 100, red, false);
    add<Shape>(scene, 500, 100);
    sprite(scene, "red.png", 700, 400);
    Frame drawn = draw(scene);
    FrameCapture recorded;
    capture(recorded);
    // The last frame is the recorded one here, so both numbers describe the same draw.
    EXPECT_EQ(recorded.drawCalls(), renderer().drawCallsLastFrame());

    recorded.upload();
    // What other drawing left in the programs must not leak into the replay.
    ShaderCache::shared().program(kShaderPositionUColor)->setUniformColor({0, 0, 1, 1});
    glClearColor(0, 0, 0, 1);
    // Wipes the picture that the recorded draw left behind; without this a replay that drew
    // nothing would still match.
    glClear(GL_COLOR_BUFFER_BIT);
    recorded.replay();
    Frame replayed = readFrame();
    ASSERT_EQ(replayed.image.pixels.size(), drawn.image.pixels.size());
    // Compared byte for byte with no tolerance, which holds only if the replay restores the
    // blending of the glass sprites as well as the geometry.
    EXPECT_TRUE(replayed.image.pixels == drawn.image.pixels);
    // Things drawn the same way again: the pixels checked are not all background.
    EXPECT_TRUE(near(replayed.at(700, 400), {255, 0, 0}));
    // The middle of the 100 x 50 strip placed at (300, 100); the next point lies just inside the
    // triangle's right-angled corner.
    EXPECT_TRUE(near(replayed.at(350, 125), {255, 0, 0}));
    EXPECT_TRUE(near(replayed.at(510, 110), {255, 255, 0}));
}

// Blending is off only where the result cannot differ: a texture without an
// alpha channel (or a plain colour) at full opacity.
TEST_F(FrameCaptureTest, OverdrawIsTheAreaSentInsideTheViewAndBlendedWhereAlphaCanShow) {
    struct Case {
        const char* what;
        std::function<void(Scene*)> build;
        // Both in whole screens: the area drawn divided by 800 x 480, so 1.0 means every pixel was
        // covered once on average.
        double overdraw, blended;
    };
    const std::vector<Case> cases = {
        {"an opaque full-screen layer", [](Scene* s) { s->addChild(LayerColor::create({9, 9, 9, 255})); }, 1.0, 0.0},
        {"a layer at half opacity", [](Scene* s) { s->addChild(LayerColor::create({9, 9, 9, 128})); }, 1.0, 1.0},
        {"half a screen without alpha", [](Scene* s) { sprite(s, "wide.png", 200, 240); }, 0.5, 0.0},
        {"the same faded", [](Scene* s) { sprite(s, "wide.png", 200, 240)->setOpacity(200); }, 0.5, 0.5},
        {"an alpha channel, even all opaque", [](Scene* s) { sprite(s, "wideglass.png", 200, 240); }, 0.5, 0.5},
        {"an additive blend", [](Scene* s) {
             // The image has no alpha channel and is at full opacity; the additive function alone
             // makes it count as blended, since it sums with what is behind.
             sprite(s, "wide.png", 200, 240)->setBlendFunc({GL_ONE, GL_ONE});
         }, 0.5, 0.5},
        // 400 points wide from 600: only 200 are on the screen.
        {"half off the right edge", [](Scene* s) { sprite(s, "wideglass.png", 800, 240); }, 0.25, 0.25},
        {"a layer under a sprite and a triangle",
         [](Scene* s) {
             s->addChild(LayerColor::create({9, 9, 9, 255}));
             sprite(s, "red.png", 100, 100, true);
             // The sprite adds 20 x 20 = 400 pixels and the triangle 60 x 60 / 2 = 1800, so the
             // overdraw is 1 + 2200 / 384000, about 1.0057.
             add<Shape>(s, 100, 100);
         },
         1.0 + (400.0 + 1800.0) / (800 * 480), 400.0 / (800 * 480)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        c.build(scene);
        draw(scene);
        FrameCapture recorded;
        capture(recorded);
        // The tolerance is about a tenth of what the smallest shape adds (400 / 384000, about
        // 0.001), so leaving out even the small sprite would fail.
        EXPECT_NEAR(recorded.overdraw(), c.overdraw, 1e-4);
        EXPECT_NEAR(recorded.blendedOverdraw(), c.blended, 1e-4);
    }
}

TEST_F(FrameCaptureTest, FewestDrawCallsCountTheRunsOfOneTextureProgramAndBlend) {
    struct Case {
        const char* what;
        std::function<void(Scene*, Texture2D*)> build;
        // The calls really made, and the runs left if neighbours with equal state were joined
        // without changing the drawing order.
        int drawCalls, fewest;
    };
    const std::vector<Case> cases = {
        {"sprites of one texture", [](Scene* s, Texture2D*) {
             sprite(s, "red.png", 50, 50);
             sprite(s, "red.png", 90, 50);
         }, 1, 1},
        // Each strip is its own call, but nothing between them changes state.
        {"two strips in a row", [](Scene* s, Texture2D* red) {
             add<Strip>(s, 100, 100, red, false);
             add<Strip>(s, 100, 200, red, false);
         }, 2, 1},
        {"a strip between sprites", [](Scene* s, Texture2D* red) {
             sprite(s, "glass.png", 50, 50);
             // The strip uses another texture than the sprites around it. Joining the two sprites
             // would mean moving one past the strip, so three calls are also the fewest.
             add<Strip>(s, 100, 100, red, false);
             sprite(s, "glass.png", 90, 50);
         }, 3, 3},
        {"another blend splits a run", [](Scene* s, Texture2D*) {
             sprite(s, "red.png", 50, 50);
             // Same image as the sprite before it, but with blending disabled, so the texture
             // alone does not make a run.
             sprite(s, "red.png", 90, 50, true);
         }, 2, 2},
        // A hand-made call's state is unknown: it joins nothing.
        {"two hand-made strips", [](Scene* s, Texture2D* red) {
             // These match the two strips above except for the by-hand flag: they call GL
             // themselves and report only that a call was made. That is why the fewest stays at 2
             // here, where it was 1.
             add<Strip>(s, 100, 100, red, true);
             add<Strip>(s, 100, 200, red, true);
         }, 2, 2},
    };
    // Loaded once, ahead of the cases, because a strip takes a texture where a sprite takes a file
    // name.
    Texture2D* red = TextureCache::shared().addImage("red.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        c.build(scene, red);
        draw(scene);
        EXPECT_EQ(renderer().drawCallsLastFrame(), c.drawCalls);
        EXPECT_EQ(renderer().fewestDrawCallsLastFrame(), c.fewest);
    }
}

}  // namespace
}  // namespace zv::test
