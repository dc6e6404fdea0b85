// The ground drawn as the triangles that show is the ground the triangle
// strip draws, to the bit, at the zooms and scrolls of play: Mesa's
// rasteriser gives a triangle's pixels values that depend on its vertices'
// order, so the test texture is a fine gradient that shows any such change.
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "Classes/LevelManager.h"
#include "Classes/WorldPhysics.h"
#include "Classes/terrain.h"
#include "engine/nodes/Scene.h"
#include "engine/render/GL.h"
#include "engine/render/ShaderCache.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

/// The visible part of a terrain's strip drawn as one triangle strip, the
/// way the ground was drawn before it left out the strip's repeats.
class StripAsDrawnBefore : public Node {
public:
    explicit StripAsDrawnBefore(const terrain* ground) : ground_(ground) {}
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        int first = 0, count = 0;
        ground_->visibleStripRange(nodeToWorld, &first, &count);
        renderer.drawVertexArrays(kShaderPositionTexture, nodeToWorld, GL_TRIANGLE_STRIP,
                                  &ground_->stripVertices[first].x, &ground_->stripTexCoords[first].x, count,
                                  ground_->hillSprite->getTexture(), Color4F{1, 1, 1, 1});
    }

private:
    const terrain* ground_;
};

class ShownTrianglesRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Every texel differs from its neighbours in both directions.
        writeAsset("hill.png", makeImage(512, 512, [](int x, int y) {
                       return Color4B{static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 5 + x / 2),
                                      static_cast<uint8_t>((x ^ y) * 3), 255};
                   }, false));
        terrain::resetProcessWideState();
        world = std::make_unique<b2World>(b2Vec2(0, physics::kGravityY));
        LevelManager::sharedLevelManager()->setCurLevel(0);
        srand48(77);
        ground = RefPtr<terrain>::adopt(terrain::create(world.get(), false));
        ground->setLevel(300, 1);
    }
    void TearDown() override {
        Director::shared().purge();
        ground.reset();
        world.reset();
        terrain::resetProcessWideState();
        RenderTest::TearDown();
    }

    std::unique_ptr<b2World> world;
    RefPtr<terrain> ground;
};

TEST_F(ShownTrianglesRenderTest, TheGroundIsTheStripsPictureToTheBit) {
    const struct {
        float scale, offsetX;
    } views[] = {{1, 0}, {0.83f, 2711.5f}, {0.47f, 6123.25f}, {0.3f, 9000}};
    for (const auto& view : views) {
        SCOPED_TRACE("scale " + std::to_string(view.scale) + ", offset " + std::to_string(view.offsetX));
        ground->setScale(view.scale);
        ground->setOffsetX(view.offsetX);
        RefPtr<Scene> shown(Scene::create());
        shown->addChild(ground.get(), 3);
        const Frame now = draw(shown.get());
        shown->removeChild(ground.get(), false);

        RefPtr<Scene> before(Scene::create());
        auto* strip = new StripAsDrawnBefore(ground.get());
        strip->setPosition(ground->getPosition());
        strip->setScale(ground->getScale());
        before->addChild(strip, 3);
        strip->release();
        const Frame then = draw(before.get());
        ASSERT_EQ(now.image.pixels.size(), then.image.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < now.image.pixels.size(); ++i) differing += now.image.pixels[i] != then.image.pixels[i];
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(now.coverage(0, 0, 800, 20, [](Rgb c) { return !isBlack(c); }), 0.9) << "the ground is drawn";
    }
}

}  // namespace
}  // namespace zv::test
