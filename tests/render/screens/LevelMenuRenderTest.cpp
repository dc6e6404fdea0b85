// The level select as drawn: the stars of a cleared level, the arrows
// pointing their own ways, the lock of a locked level, all inside the window.

#include "Classes/LevelMenu.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/SpriteBatch.h"
#include "tests/render/screens/ScreensRenderTestSupport.h"

namespace zv::test {
namespace {

class LevelMenuRenderTest : public ScreensRenderTest {
protected:
    LevelMenu* open(int cur, int cleared) {
        levels()->allClearedLevels = cleared;
        levels()->setCurLevel(cur);
        Scene* scene = LevelMenu::scene();
        draw(scene);
        run(0.8);  // the arrows and the back button show
        return dynamic_cast<LevelMenu*>(scene->getChildren().front().get());
    }
};

/// Share of the pixels in the middle half of two equal boxes that agree on
/// being white, with `b` read mirrored or not: the arrow's white triangle
/// lies inside its disc, clear of the sky behind.
double whiteAgreement(const Frame& frame, const Rect& a, const Rect& b, bool mirrored) {
    int w = static_cast<int>(a.size.width), h = static_cast<int>(a.size.height);
    int same = 0, total = 0;
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = w / 4; x < w * 3 / 4; ++x, ++total) {
            int bx = mirrored ? w - 1 - x : x;
            same += isWhite(frame.at(static_cast<int>(a.minX()) + x, static_cast<int>(a.minY()) + y)) ==
                    isWhite(frame.at(static_cast<int>(b.minX()) + bx, static_cast<int>(b.minY()) + y));
        }
    return total ? static_cast<double>(same) / total : 0;
}

TEST_F(LevelMenuRenderTest, AClearedLevelShowsItsNumberAndStarsBetweenArrowsPointingOutwards) {
    levels()->levelStars[2] = 2;
    LevelMenu* screen = open(2, 5);
    Frame frame = picture("levelselect-cleared");

    for (const auto& item : screen->getMenu()->getChildren()) EXPECT_TRUE(insideWindow(box(item.get()))) << item->getTag();
    // The previous arrow is the next arrow's mirror image.
    Rect next = box(screen->getMenu()->getChildByTag(LevelMenu::kNextTag));
    Rect previous = box(screen->getMenu()->getChildByTag(LevelMenu::kPreviousTag));
    double mirrored = whiteAgreement(frame, previous, next, true);
    EXPECT_GT(mirrored, 0.95);
    EXPECT_LT(whiteAgreement(frame, previous, next, false), mirrored - 0.05);

    SpriteBatch* stars = nullptr;
    for (const auto& child : screen->getChildren())
        if (auto* b = dynamic_cast<SpriteBatch*>(child.get())) stars = b;
    ASSERT_TRUE(stars);
    std::vector<std::pair<float, double>> gold;  // x, gold share
    for (const auto& star : stars->getChildren()) {
        Rect r = box(star.get());
        EXPECT_TRUE(insideWindow(r));
        gold.emplace_back(r.minX(), coverage(frame, r, isStarGold));
    }
    std::sort(gold.begin(), gold.end());
    ASSERT_EQ(gold.size(), 3u);
    EXPECT_GT(gold[0].second, 0.2);
    EXPECT_GT(gold[1].second, 0.2);
    EXPECT_LT(gold[2].second, 0.02);

    // The number stands out light against the button's blue.
    auto light = [](Rgb c) { return c.r > 170 && c.g > 170; };
    for (const auto& child : screen->getChildren())
        if (auto* label = dynamic_cast<Label*>(child.get()); label && label->getZOrder() == 3) {
            EXPECT_EQ(label->getString(), "3");
            EXPECT_GT(coverage(frame, box(label), light), 0.1);
        }
}

TEST_F(LevelMenuRenderTest, ALockedLevelShowsTheLockOnTheButton) {
    LevelMenu* screen = open(1, 0);
    Frame frame = picture("levelselect-locked");
    Rect level = box(screen->getMenu()->getChildByTag(LevelMenu::kLevelTag));
    Rect middle(level.minX() + level.size.width / 3, level.minY() + level.size.height / 3, level.size.width / 3,
                level.size.height / 3);
    EXPECT_GT(coverage(frame, middle, isStarGold), 0.2);
}

TEST_F(LevelMenuRenderTest, TheDaySkyHasASunNotAMoon) {
    open(0, 0);
    Frame frame = draw();
    // A warm, bright disc, where a moon would be white or grey-blue; the
    // clouds are white and the sky is blue.
    auto sunlit = [](Rgb c) { return c.r > 240 && c.g > 225 && c.b > 100 && c.r - c.b > 40; };
    double warm = coverage(frame, Rect(0, 0, 800, 480), sunlit);
    EXPECT_GT(warm * 800 * 480, 300);
}

}  // namespace
}  // namespace zv::test
