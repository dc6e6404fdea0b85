// The achievements and credits views over the home menu, and the back key
// on every view.

#include "engine/actions/ActionManager.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "tests/game/home/HomeTestSupport.h"

namespace zv::test {
namespace {

using HomeViewsTest = HomeTest;

// Each pass stores its count before the home screen is built, because storeBadges also drops the
// progress manager and the next one reads the count from the store. The case of 9 expects six lit
// badges, the count being capped at the badges there are.
TEST_F(HomeViewsTest, TheAchievementsViewColoursExactlyTheBadgesEarned) {
    struct Case {
        int stored;
        int lit;
    };
    for (Case c : {Case{0, 0}, Case{3, 3}, Case{6, 6}, Case{9, 6}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        Director::shared().purge();
        storeBadges(c.stored);
        HomeLayer* home = enterHomeMenu();
        tapAt(kAchievements);
        Node* view = home->getChildByTag(HomeLayer::kAchievementsViewTag);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->getZOrder(), 5);
        EXPECT_EQ(view->getPosition(), Vec2(0, 0));

        // Places run left to right with the upper row first, so badge 4 (k = 3) is expected at
        // (200, 150).
        const Vec2 places[] = {{200, 360}, {400, 360}, {600, 360}, {200, 150}, {400, 150}, {600, 150}};
        std::vector<Sprite*> badges;
        Sprite* backdrop = nullptr;
        Menu* backMenu = nullptr;
        // The view's children are told apart by type and z order: the menu by its class, the
        // backdrop as the sprite at z 0, any other sprite as a badge. Badges keep their child
        // order, which the loop below relies on when it matches badges[k] with picture k + 1.
        for (const auto& child : view->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child.get());
            if (auto* menu = dynamic_cast<Menu*>(child.get())) backMenu = menu;
            else if (sprite && child->getZOrder() == 0) backdrop = sprite;
            else if (sprite) badges.push_back(sprite);
        }
        // A wrong count must end the test here, since the loop below indexes badges[0] to
        // badges[5].
        ASSERT_EQ(badges.size(), 6u);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE("badge " + std::to_string(k + 1));
            EXPECT_EQ(badges[k]->getResourceName(), "badges/badge0" + std::to_string(k + 1) + ".png");
            EXPECT_EQ(badges[k]->getPosition(), places[k]);
            // White leaves a picture's own colours and black blots them out. With 3 stored, k = 0
            // to 2 are white and k = 3 to 5 black.
            EXPECT_EQ(badges[k]->getColor(), k < c.lit ? Color3B(255, 255, 255) : Color3B(0, 0, 0));
        }
        ASSERT_TRUE(backdrop);
        EXPECT_EQ(backdrop->getResourceName(), "background.png");
        ASSERT_TRUE(backMenu);
        EXPECT_EQ(backMenu->getZOrder(), 2);
        ASSERT_EQ(backMenu->getChildrenCount(), 1u);
        EXPECT_EQ(backMenu->getChildren().front()->getPosition(), kAchievementsBack);

        // Closing it plays nothing.
        clearEvents();
        tapAt(kAchievementsBack);
        EXPECT_EQ(home->getChildByTag(HomeLayer::kAchievementsViewTag), nullptr);
        EXPECT_TRUE(eventsOf("sound").empty());
    }
}

// Follows one opening of the credits through the 25 second scroll and 15 seconds beyond it, then
// closes the view and opens it again.
TEST_F(HomeViewsTest, TheCreditsScrollUpOnceOver25SecondsAndClosingThemTaps) {
    HomeLayer* home = enterHomeMenu();
    tapAt(kInfo);
    Node* view = home->getChildByTag(HomeLayer::kCreditsViewTag);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getZOrder(), 10);
    Node* backMenu = view->getChildByTag(HomeLayer::kCreditsMenuTag);
    ASSERT_TRUE(backMenu);
    EXPECT_EQ(backMenu->getZOrder(), 6);
    EXPECT_EQ(backMenu->getChildren().front()->getPosition(), kCreditsBack);

    Node* lines = nullptr;
    // The text lines hang under a plain node, found as the child that is neither a sprite nor a
    // menu.
    for (const auto& child : view->getChildren())
        if (!dynamic_cast<Sprite*>(child.get()) && !dynamic_cast<Menu*>(child.get())) lines = child.get();
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->getZOrder(), 2);
    EXPECT_FLOAT_EQ(lines->getScale(), 0.85f);
    ASSERT_GE(lines->getChildrenCount(), 9u);
    // Lines centred on the window's middle, the first 60 points below the
    // HUD strip's place (hud.png 60 points high: 480 - 20 - 60 - 60 = 340).
    auto* first = dynamic_cast<Label*>(lines->getChildren().front().get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getString(), "Seamless Green Grass Textures By");
    EXPECT_EQ(first->getPosition(), Vec2(400, 340));
    for (const auto& child : lines->getChildren()) {
        auto* label = dynamic_cast<Label*>(child.get());
        ASSERT_TRUE(label);
        EXPECT_FLOAT_EQ(label->getPositionX(), 400);
        EXPECT_EQ(label->getColor(), Color3B(0, 0, 0));
        // A credit names who made what, not where it lies in the source tree.
        EXPECT_EQ(label->getString().find('/'), std::string::npos) << label->getString();
        // Scaled about the window's centre, a line stays inside the window's width.
        Vec2 left = lines->convertToWorldSpace(Vec2(label->boundingBox().minX(), 0));
        // A bounding box is given in the space of the label's parent, so it is `lines` that
        // converts its edges, which brings the 0.85 scale into the result.
        Vec2 right = lines->convertToWorldSpace(Vec2(label->boundingBox().maxX(), 0));
        EXPECT_GE(left.x, 0) << label->getString();
        EXPECT_LE(right.x, 800) << label->getString();
    }
    // The loop above has already required each child to be a label, so this cast cannot give null.
    auto* mail = dynamic_cast<Label*>(lines->getChildren().back().get());
    EXPECT_NE(mail->getString().find('@'), std::string::npos);
    EXPECT_FLOAT_EQ(mail->getFontSize(), 20);

    struct At {
        float seconds;
        float y;
    };
    float elapsed = 0;
    // The lines travel 850 points in 25 seconds, 34 a second: at 12.5 seconds they stand at -300 +
    // 425 = 125. The entry at 40 seconds shows that they stay at 550 instead of starting over.
    for (At at : {At{0, -300}, At{12.5f, 125}, At{25, 550}, At{40, 550}}) {
        SCOPED_TRACE(at.seconds);
        // `elapsed` carries over between entries, so each one plays just the difference: 50 frames
        // to 12.5 seconds, 50 more to 25, then 60 to 40. The small margin keeps rounding from
        // adding a frame.
        while (elapsed < at.seconds - 1e-4f) {
            frame(0.25f);
            elapsed += 0.25f;
        }
        EXPECT_FLOAT_EQ(lines->getPositionX(), 0);
        EXPECT_NEAR(lines->getPositionY(), at.y, 1e-3);
    }
    EXPECT_EQ(lines->numberOfRunningActions(), 0u);

    clearEvents();
    tapAt(kCreditsBack);
    EXPECT_EQ(home->getChildByTag(HomeLayer::kCreditsViewTag), nullptr);
    // Unlike the achievements view, this one does play the tap sound on closing.
    EXPECT_EQ(soundLog(), std::vector<std::string>{"playEffect tap.mp3"});

    // Opened again, a new view scrolls from the start.
    tapAt(kInfo);
    Node* again = home->getChildByTag(HomeLayer::kCreditsViewTag);
    ASSERT_TRUE(again);
    frame(0.25f);
    for (const auto& child : again->getChildren())
        if (child->getZOrder() == 2) {
            // A quarter second moves a new view by 8.5 points, to -291.5, while a view that had
            // kept its old place would still be near 550.
            EXPECT_NEAR(child->getPositionY(), -300 + 850 * 0.25f / 25, 1e-3);
        }
}

TEST_F(HomeViewsTest, AnOpenViewCoversTheMenuUntilItCloses) {
    HomeLayer* home = enterHomeMenu();
    for (auto [open, close, tag] : {std::tuple{kAchievements, kAchievementsBack, HomeLayer::kAchievementsViewTag},
                                    std::tuple{kInfo, kCreditsBack, HomeLayer::kCreditsViewTag}}) {
        SCOPED_TRACE(tag);
        tapAt(open);
        ASSERT_TRUE(home->getChildByTag(tag));
        clearEvents();
        // Both taps land on home menu buttons beneath the open view. A touch that got through
        // would play a sound, flip the switch or change the screen.
        tapAt(kPlay);
        tapAt(kSound);
        EXPECT_TRUE(eventsOf("sound").empty());
        EXPECT_FALSE(levels()->soundOff);
        // A replaced scene takes over in the director's next loop, so one frame has to pass before
        // the running screen says anything.
        frame();
        EXPECT_EQ(runningScreen(), "HomeLayer");
        tapAt(close);
        EXPECT_FALSE(home->getChildByTag(tag));
    }
    // The same tap works once the views are closed, so the silence above came from the views and
    // not from a wrong position.
    tapAt(kSound);
    EXPECT_TRUE(levels()->soundOff);
    tapAt(kSound);
}

TEST_F(HomeViewsTest, TheBackKeyEndsTheGameFromEveryViewThenOpensMore) {
    struct Case {
        const char* view;
        Vec2 open;  // a tap that opens the view, if any
        bool loaded;
    };
    for (Case c : {Case{"loading", {}, false}, Case{"menu", {}, true}, Case{"achievements", kAchievements, true},
                   Case{"credits", kInfo, true}}) {
        SCOPED_TRACE(c.view);
        Director::shared().purge();
        // While loading, nothing may be cached yet.
        if (!c.loaded) TextureCache::shared().removeAllTextures();
        HomeLayer* home = c.loaded ? enterHomeMenu() : enterHome();
        if (c.open != Vec2()) tapAt(c.open);
        // The menu exists only after the images are delivered, so this confirms that the loading
        // case really is still loading when the key is pressed.
        EXPECT_EQ(home->homeMenu != nullptr, c.loaded);
        clearEvents();
        back();
        EXPECT_TRUE(Director::shared().isEnded());
        std::vector<std::string> order;
        // Director and bridge events go into one list, because their order is what counts: the
        // game ends first, and the bridge call comes after it.
        for (const Event& e : events_)
            if (e.type == "director" || e.type == "bridge") order.push_back(e.type == "director" ? e["op"] : e["method"]);
        EXPECT_EQ(order, (std::vector<std::string>{"end", "ChartBoostLoadMore"}));
        // The loading case leaves images in flight; delivering them here lets the next case start
        // with none pending.
        drainLoads();
    }
}

}  // namespace
}  // namespace zv::test
