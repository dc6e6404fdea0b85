// The ground strip drawn by the real renderer: the hill texture fills the
// window below the hill line and nothing above it, at columns whose line
// height is computed from the key points; the texture repeats every 512
// points sideways; the strip is one draw call.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "Classes/HillLine.h"
#include "Classes/LevelManager.h"
#include "Classes/WorldPhysics.h"
#include "Classes/terrain.h"
#include "engine/nodes/Scene.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

// The test's ground texture: a band of grass along its top eighth (which
// must lie along the hill line), below it the left half one colour and the
// right half another, so that the repeat every 512 points shows.
const Rgb kGrass{30, 200, 40};
const Rgb kLeft{200, 60, 30};
const Rgb kRight{40, 90, 220};

class TerrainRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeAsset("hill.png", makeImage(512, 512, [](int x, int y) {
                       const Rgb c = y < 64 ? kGrass : x < 256 ? kLeft : kRight;
                       return Color4B{static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                      static_cast<uint8_t>(c.b), 255};
                   }));
        terrain::resetProcessWideState();
        world = std::make_unique<b2World>(b2Vec2(0, physics::kGravityY));
        LevelManager::sharedLevelManager()->setCurLevel(0);
        srand48(2024);
        ground = RefPtr<terrain>::adopt(terrain::create(world.get(), false));
        ground->setLevel(300, 1);
        scene = Scene::create();
        scene->addChild(ground.get(), 3);
    }
    void TearDown() override {
        scene.reset();
        Director::shared().purge();
        ground.reset();
        world.reset();
        terrain::resetProcessWideState();
        RenderTest::TearDown();
    }

    /// Height of the hill line at terrain x, between the two key points around it.
    float hillAt(float x) const {
        const Vec2* k = ground->keyPoints;
        int i = 0;
        while (k[i + 1].x < x) ++i;
        return HillSpan(k[i], k[i + 1]).heightAt(x);
    }

    /// Checks columns across the window: below the line (by a margin for
    /// filtering and the chords) the texture's colour for that terrain x,
    /// above it the cleared background.
    void expectGroundBelowTheLine(const Frame& frame, float offsetX, float scale) {
        const float left = 800.0f / 6 - offsetX * scale;  // screen x of terrain x = 0
        Rgb background = frame.at(5, 475);
        int checked = 0;
        std::vector<int> columns{0, 799};  // the edges: the strip must reach both
        for (int column = 10; column < 800; column += 37) columns.push_back(column);
        for (int column : columns) {
            const float tx = (column + 0.5f - left) / scale;
            const float lineY = hillAt(tx) * scale;
            if (lineY < 8 || lineY > 470) continue;
            const float u = std::fmod(tx, 512.0f);
            if (std::fabs(u - 256) < 4 / scale || u < 4 / scale || u > 512 - 4 / scale) continue;  // seams
            const Rgb ground = u < 256 ? kLeft : kRight;
            // The strip stretches the image once from the line (v = 0) to the bottom (v = 1).
            if (lineY > 48) {
                EXPECT_TRUE(near(frame.at(column, static_cast<int>(lineY) - 3), kGrass, 6))
                    << "column " << column << " terrain x " << tx << " line " << lineY;
            }
            EXPECT_TRUE(near(frame.at(column, static_cast<int>(lineY / 2)), ground, 6))
                << "column " << column << " terrain x " << tx << " line " << lineY;
            EXPECT_TRUE(near(frame.at(column, 0), ground, 6)) << "column " << column;
            EXPECT_TRUE(near(frame.at(column, static_cast<int>(lineY) + 4), background, 6))
                << "column " << column << " line " << lineY;
            ++checked;
        }
        EXPECT_GE(checked, 10);
        EXPECT_TRUE(isBlack(background) || !near(background, kLeft, 30)) << "the sky is not ground";
    }

    std::unique_ptr<b2World> world;
    RefPtr<terrain> ground;
    RefPtr<Scene> scene;
};

TEST_F(TerrainRenderTest, GroundFillsBelowTheHillLine) {
    ASSERT_NE(ground->hillSprite->getTexture(), nullptr);
    const Frame frame = draw(scene.get());
    expectGroundBelowTheLine(frame, 0, 1);
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);  // the strip, in one call
}

TEST_F(TerrainRenderTest, ScrolledAtEveryZoom) {
    const struct {
        float scale, offsetX;
    } views[] = {{0.5f, 3000}, {1, 5000}, {0.3f, 8000}};
    for (const auto& view : views) {
        SCOPED_TRACE("scale " + std::to_string(view.scale) + ", offset " + std::to_string(view.offsetX));
        ground->setScale(view.scale);
        ground->setOffsetX(view.offsetX);
        const Frame frame = draw(scene.get());
        expectGroundBelowTheLine(frame, view.offsetX, view.scale);
    }
}

}  // namespace
}  // namespace zv::test
