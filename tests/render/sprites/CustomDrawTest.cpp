// Nodes that draw their own vertex arrays with the named programs, between
// batched sprites (the terrain's ground strip, the physics outlines).
#include "engine/nodes/Sprite.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "tests/render/sprites/CustomDrawNodes.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

class CustomDrawTest : public RenderTest {};

TEST_F(CustomDrawTest, OwnVertexArraysDrawWithTheNamedProgramsBetweenBatchedSprites) {
    // 32 x 32: red left half, green right half; repeating.
    writeAsset("ground.png", makeImage(32, 32, [](int x, int) {
        return x < 16 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255};
    }));
    Texture2D* ground = TextureCache::shared().addImage("ground.png");
    ground->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_CLAMP_TO_EDGE});
    writeAsset("dot.png", solidImage(10, 10, {0, 0, 255, 255}));

    Scene* scene = Scene::create();
    for (int i = 0; i < 2; ++i) {
        auto* strip = new Strip(ground, i == 0, 2);
        strip->setPosition(100, 100.0f + 100 * i);
        scene->addChild(strip);
        strip->release();
        // Sprites before and after each strip: the strip sits between two runs.
        Sprite* dot = Sprite::create("dot.png");
        dot->setPosition(50, 125.0f + 100 * i);
        scene->addChild(dot);
    }
    auto* shape = new Shape();
    shape->setPosition(400, 100);
    scene->addChild(shape);
    shape->release();
    Frame f = draw(scene);
    for (int y : {125, 225}) {
        // Two repeats over 100 points: red, green, red, green in 25-point steps.
        EXPECT_TRUE(near(f.at(112, y), {255, 0, 0})) << y;
        EXPECT_TRUE(near(f.at(137, y), {0, 255, 0})) << y;
        EXPECT_TRUE(near(f.at(162, y), {255, 0, 0})) << y;
        EXPECT_TRUE(near(f.at(187, y), {0, 255, 0})) << y;
        EXPECT_TRUE(near(f.at(50, y), {0, 0, 255})) << y;
    }
    EXPECT_TRUE(near(f.at(410, 110), {255, 255, 0}));
    EXPECT_TRUE(isBlack(f.at(455, 155)));
    // Strip, dot, strip, dot, triangle.
    EXPECT_EQ(renderer().drawCallsLastFrame(), 5);
}

}  // namespace
}  // namespace zv::test
