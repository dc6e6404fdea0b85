// The results screen as drawn: a clear with three stars and a badge, and a
// failure, each with its buttons shown, everything inside the window.

#include "Classes/GameOver.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/SpriteBatch.h"
#include "tests/render/screens/ScreensRenderTestSupport.h"

namespace zv::test {
namespace {

// Sets up a level result in the shared level manager, opens the results screen, lets its animation
// run until the buttons are shown, and then checks one captured picture. Node boxes say where to
// look, and colour coverage inside them says whether something was really drawn there. The level
// values must be set before the scene is created, and the picture taken only after the run.
class GameOverRenderTest : public ScreensRenderTest {
protected:
    static GameOver* open(Scene* scene) {
        draw(scene);
        return dynamic_cast<GameOver*>(scene->getChildren().front().get());
    }
};

// Green must be bright and clearly ahead of both other channels: (90, 180, 60) passes, while (170,
// 180, 60) fails because green leads red by only 10.
bool isGreen(Rgb c) { return c.g > 140 && c.g > c.r + 40 && c.g > c.b + 20; }

/// Every label of the screen lies inside the window and shows some light text.
void expectReadableLabels(const Frame& frame, GameOver* screen) {
    auto light = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    // Labels coloured (40, 40, 40) are left out, since dark text could not pass the light-pixel
    // check.
    for (const auto& child : screen->getChildren())
        if (auto* label = dynamic_cast<Label*>(child.get()); label && label->getColor() != Color3B(40, 40, 40)) {
            SCOPED_TRACE(label->getString());
            Rect r = box(label);
            EXPECT_TRUE(insideWindow(r));
            EXPECT_GT(coverage(frame, r, light), 0.08);
        }
}

TEST_F(GameOverRenderTest, AThreeStarFirstClearShowsStarsStampBadgeAndButtons) {
    // The user time of 45 is below the perfect time of 50, and the one rocket there is has been
    // obtained; the test expects three stars from this.
    LevelManager* m = levels();
    m->setCurLevel(0);
    m->setCurLevelStatus(true);
    m->setTotalTime(70);
    m->setPerfectTime(50);
    m->setUserTime(45);
    m->setObtainedRockets(1);
    m->setTotalRockets(1);
    m->setCoins(20);
    GameOver* screen = open(GameOver::scene());
    run(4.5);  // count-up, three stars, the badge, then the buttons
    ASSERT_TRUE(screen->isMenuShown());
    ASSERT_TRUE(screen->getChildByTag(GameOver::kBadgeTag));
    Frame frame = picture("results-cleared-badge");

    // The sheet holds the stamp as well as the stars, so gold pieces are counted by colour instead
    // of by number of children. A piece counts once more than a fifth of its box is gold.
    int gold = 0;
    for (const auto& child : screen->getSheet()->getChildren()) {
        Rect r = box(child.get());
        EXPECT_TRUE(insideWindow(r)) << child->getTag();
        if (coverage(frame, r, isStarGold) > 0.2) ++gold;
    }
    EXPECT_EQ(gold, 3);
    EXPECT_GT(coverage(frame, box(screen->getSheet()->getChildByTag(GameOver::kStampTag)), isGreen), 0.1);
    for (int tag : {GameOver::kBadgeTag, GameOver::kRingTag, GameOver::kPromotionTextTag})
        EXPECT_TRUE(insideWindow(box(screen->getChildByTag(tag)))) << tag;
    for (const auto& item : screen->getMenu()->getChildren()) {
        Rect r = box(item.get());
        EXPECT_TRUE(insideWindow(r));
        // A box that is almost entirely white would mean that no button artwork appeared there.
        EXPECT_LT(coverage(frame, r, isWhite), 0.9) << "the button is drawn";
    }
    expectReadableLabels(frame, screen);
}

TEST_F(GameOverRenderTest, AFailureShowsItsTitleAndButtons) {
    levels()->setCurLevel(2);
    levels()->setCurLevelStatus(false);
    GameOver* screen = open(GameOver::scene());
    // A failure is given less time than the clear above; the assertion below stops the test if the
    // buttons are not up by then.
    run(3.2);
    ASSERT_TRUE(screen->isMenuShown());
    Frame frame = picture("results-failed");
    // This must be an assertion that ends the test, because the next lines index both items
    // directly.
    ASSERT_EQ(screen->getMenu()->getChildrenCount(), 2u);
    Rect home = box(screen->getMenu()->getChildren()[0].get());
    Rect retry = box(screen->getMenu()->getChildren()[1].get());
    EXPECT_TRUE(insideWindow(home));
    EXPECT_TRUE(insideWindow(retry));
    // The colours also confirm the order of the items: the first is the blue home button, the
    // second the green retry button.
    EXPECT_GT(coverage(frame, retry, isGreen), 0.2);
    auto blue = [](Rgb c) { return c.b > 150 && c.b > c.r + 60; };
    EXPECT_GT(coverage(frame, home, blue), 0.2);
    expectReadableLabels(frame, screen);
}

}  // namespace
}  // namespace zv::test
