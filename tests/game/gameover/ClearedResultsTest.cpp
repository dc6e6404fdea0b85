// The results screen after a clear: the layout, the count-up, the stars and
// badges with their timing, what is stored, and where the buttons lead.

#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "tests/game/gameover/ResultsTestSupport.h"

namespace zv::test {
namespace {

using ClearedResultsTest = ResultsTest;

/// The menu's buttons in their order: home, retry, next.
Node* button(GameOver* screen, size_t index) { return screen->getMenu()->getChildren().at(index).get(); }
// Both casts are unchecked, so the item must be a MenuItemImage whose normal image is a Sprite.
std::string image(Node* item) {
    return static_cast<Sprite*>(static_cast<MenuItemImage*>(item)->getNormalImage())->getResourceName();
}

TEST_F(ClearedResultsTest, LayoutHangsFromTheHudLineAndTheBars) {
    // Levels are stored by index from 0 but shown from 1, so index 6 has the title "Level 7".
    GameOver* screen = open({.level = 6});
    Size hud = Sprite::create("hud.png")->getContentSize();
    Size bar = frameSize("mainbar.png");
    // The whole layout is worked out again from the art's sizes. The HUD line lies a third of the
    // HUD picture's height below the top at 480, the rocket bar hangs from it, and the coin and
    // star bars follow, each one bar height plus 20 points lower.
    float hudY = 480 - hud.height / 3;
    float barX = bar.width - bar.width / 6, rocketBarY = hudY - hud.height / 2 - bar.height / 2;
    float coinBarY = rocketBarY - bar.height - 20, starBarY = coinBarY - bar.height - 20;
    float rocketW = frameSize("rocket.png").width, coinH = frameSize("coinfront.png").height;
    float starW = frameSize("starempty.png").width;
    // The art's sizes put the rocket and coin icons in one column over the bars.
    EXPECT_EQ(barX - 3 * rocketW, barX - rocketW - 30);

    Label* title = nullptr;
    // The title carries no tag, so it is found as the label among the screen's direct children
    // that still has the invalid tag. A second untagged label would replace it here, as the last
    // match wins.
    for (const auto& child : screen->getChildren())
        if (auto* l = dynamic_cast<Label*>(child.get()); l && l->getTag() == Node::kInvalidTag) title = l;
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getString(), "Level 7");
    EXPECT_EQ(title->getPosition(), Vec2(400, hudY));
    EXPECT_EQ(labelTagged(screen, GameOver::kRocketCountTag)->getPosition(),
              Vec2(barX - 3 * rocketW + coinH * 3 / 2, rocketBarY - 5));
    EXPECT_EQ(labelTagged(screen, GameOver::kCoinCountTag)->getPosition(), Vec2(barX - rocketW - 30 + coinH, coinBarY));
    for (int tag : {GameOver::kRocketCountTag, GameOver::kCoinCountTag})
        EXPECT_EQ(labelTagged(screen, tag)->getHorizontalAlignment(), TextAlignment::Right);

    float stampX = 2 * bar.width + barX / 2 - 25;
    EXPECT_EQ(stamp(screen)->getPosition(), Vec2(stampX, coinBarY));
    EXPECT_FALSE(stamp(screen)->isVisible());
    SpriteFrame* empty = SpriteFrameCache::shared().spriteFrameByName("starempty.png");
    std::vector<float> starXs;
    for (const auto& child : screen->getSheet()->getChildren()) {
        auto* s = static_cast<Sprite*>(child.get());
        // The stars are told from the sheet's other sprites by the frame they display, so this has
        // to run before the count-up, while they are all still empty.
        if (s->isFrameDisplayed(empty)) {
            starXs.push_back(s->getPositionX());
            EXPECT_EQ(s->getPositionY(), starBarY - 10);
        }
    }
    EXPECT_EQ(starXs, (std::vector<float>{barX - starW - 5, barX, barX + starW + 5}));

    Size home = Sprite::create("Menu/home.png")->getContentSize();
    float retryW = Sprite::create("Menu/retry.png")->getContentSize().width;
    ASSERT_EQ(screen->getMenu()->getChildrenCount(), 3u);
    EXPECT_EQ(image(button(screen, 0)), "Menu/home.png");
    EXPECT_EQ(image(button(screen, 1)), "Menu/retry.png");
    EXPECT_EQ(image(button(screen, 2)), "Menu/playhud.png");
    // Retry is the fixed point under the stamp. Home stands a retry width plus 23 to its left, and
    // next a home width plus 23 to its right.
    EXPECT_EQ(button(screen, 1)->getPosition(), Vec2(stampX, home.height));
    EXPECT_EQ(button(screen, 0)->getPosition(), Vec2(stampX - retryW - 23, home.height));
    EXPECT_EQ(button(screen, 2)->getPosition(), Vec2(stampX + home.width + 23, home.height));
    EXPECT_FALSE(screen->getMenu()->isVisible());

    // Everything but the background, the coin icon and count and the empty
    // stars fades in over a second; the stamp waits for the count-up.
    EXPECT_EQ(title->getOpacity(), 0);
    EXPECT_EQ(button(screen, 2)->getOpacity(), 0);
    // The coin count does not fade; it is opaque from the start and simply has no text until its
    // count begins.
    EXPECT_EQ(labelTagged(screen, GameOver::kCoinCountTag)->getOpacity(), 255);
    run(1.0);
    EXPECT_EQ(title->getOpacity(), 255);
    // The buttons' opacity runs apart from the menu's visibility: they fade in here while the menu
    // itself stays hidden until the stars are done.
    EXPECT_EQ(button(screen, 2)->getOpacity(), 255);
    EXPECT_EQ(labelTagged(screen, GameOver::kRocketCountTag)->getOpacity(), 255);
}

TEST_F(ClearedResultsTest, CountUpStepsByTheCeilingOfValueTimesFrameTime) {
    // The phases run in turn: rockets, time used, coins, then one frame for the stamp. A phase
    // steps by the value times the frame time, rounded up, so 90 coins give 90 / 60 = 1.5, hence 2
    // a frame and 45 frames. The first case needs 2 + 40 + 12 + 1 = 55 frames, and an empty phase
    // still costs one.
    const struct {
        int obtained, total, used, coins;
        int stampFrame;  // the frame that shows the stamp
        const char* rockets;
        const char* coinText;
    } cases[] = {
        {2, 3, 40, 12, 2 + 40 + 12 + 1, "2/3", "12"},  // one by one
        {0, 0, 0, 0, 4, "0/0", "0"},                   // each empty phase takes one frame
        {1, 1, 40, 90, 1 + 40 + 45 + 1, "1/1", "90"},  // 2 a frame: about a second
        {0, 0, 0, 60, 1 + 1 + 60 + 1, "0/0", "60"},    // a second's worth still one by one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        GameOver* screen =
            open({.level = 3, .userTime = c.used, .obtainedRockets = c.obtained, .totalRockets = c.total, .coins = c.coins});
        Label* rockets = labelTagged(screen, GameOver::kRocketCountTag);
        Label* coins = labelTagged(screen, GameOver::kCoinCountTag);
        frame();
        // One frame has counted one rocket. That already completes the cases with one or none, and
        // the case with two reads "1/3" for now.
        EXPECT_EQ(rockets->getString(), c.obtained == 2 ? "1/3" : c.rockets);
        EXPECT_EQ(coins->getString(), "");
        // One frame has run already, so this stops one short of the stamp: for stampFrame 55, 1 +
        // 53 = 54.
        frames(c.stampFrame - 2);
        EXPECT_EQ(rockets->getString(), c.rockets);
        EXPECT_EQ(coins->getString(), c.coinText);
        EXPECT_FALSE(stamp(screen)->isVisible());
        // Set to another format just before the stamp's frame, so that the RGBA8888 read
        // afterwards must have been set in that frame.
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
        frame();
        EXPECT_TRUE(stamp(screen)->isVisible());
        EXPECT_EQ(stamp(screen)->getOpacity(), 255);
        EXPECT_EQ(Texture2D::defaultAlphaPixelFormat(), PixelFormat::RGBA8888);
        EXPECT_EQ(screen->getCountPhase(), 3);
    }
}

TEST_F(ClearedResultsTest, StarsEveryPointSevenSecondsWithTheButtonsAtTheThird) {
    // Level index 3 within its perfect time, every rocket, 20 coins: 3 stars, no badge.
    GameOver* screen = open({.level = 3, .userTime = 50, .coins = 20});
    EXPECT_EQ(screen->getStarsEarned(), 3);
    EXPECT_FALSE(screen->isPromoted());
    double start = untilStamp(screen);
    ASSERT_GE(start, 0);
    // Drops what the count-up logged, so the sound list below begins at the stamp.
    clearEvents();
    std::vector<double> starTimes;
    double buttonsAt = -1;
    // Steps frame by frame and notes the time whenever the number of stars changes, as well as the
    // first frame with the buttons.
    while (Director::shared().getTotalTime() - start < 3.0) {
        int before = screen->getStarsShown();
        frame();
        if (screen->getStarsShown() != before) starTimes.push_back(Director::shared().getTotalTime() - start);
        if (buttonsAt < 0 && screen->isMenuShown()) buttonsAt = Director::shared().getTotalTime() - start;
    }
    ASSERT_EQ(starTimes.size(), 3u);
    // The stars are due at 0.7, 1.4 and 2.1 seconds. A change is seen at the end of a frame, so
    // the time may be off by one frame.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(starTimes[k], 0.7 * (k + 1), 1.0 / 60 + 1e-6) << k;
    EXPECT_DOUBLE_EQ(buttonsAt, starTimes[2]);
    EXPECT_TRUE(screen->getMenu()->isVisible());
    // The third star has no star.mp3 of its own; the looping backloop.mp3 and then 3star.mp3 play
    // in its place.
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"playEffect star.mp3", "playEffect star.mp3",
                                                    "playEffect backloop.mp3", "playEffect 3star.mp3"}));
    EXPECT_EQ(effectsPlayed("backloop.mp3")[0]["loop"], "true");
    ASSERT_EQ(eventsOf("bridge").size(), 1u);
    EXPECT_EQ(eventsOf("bridge")[0]["method"], "HideAds");
    SpriteFrame* fill = SpriteFrameCache::shared().spriteFrameByName("starfill.png");
    int filled = 0;
    for (const auto& child : screen->getSheet()->getChildren())
        filled += static_cast<Sprite*>(child.get())->isFrameDisplayed(fill);
    EXPECT_EQ(filled, 3);
}

TEST_F(ClearedResultsTest, AZeroStarClearStillCountsAndFillsNothing) {
    levels()->allClearedLevels = 5;
    GameOver* screen = open({.level = 5, .userTime = 66, .obtainedRockets = 0, .totalRockets = 2, .coins = 20});
    EXPECT_EQ(screen->getStarsEarned(), 0);
    // Read before any frame of the count-up, so the result is stored on opening and leaving early
    // cannot lose it. Clearing index 5 with five levels cleared raises the count to 6, even
    // without a star.
    EXPECT_EQ(storeWrites(), (std::vector<std::string>{"Level5=0", "LevelsCleared=6"}));
    double start = untilStamp(screen);
    // Stars not earned still take their turns, so the buttons come at 3 x 0.7 = 2.1 seconds here
    // too.
    EXPECT_NEAR(secondsUntil(start, [&] { return screen->isMenuShown(); }), 2.1, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(effectsPlayed("star.mp3").empty());
    EXPECT_TRUE(effectsPlayed("3star.mp3").empty());
    EXPECT_EQ(screen->getStarsShown(), 0);
}

TEST_F(ClearedResultsTest, BadgesAtTheirLevelsOnlyWithTheMatchingCount) {
    // A badge needs the right level and exactly the number of badges that come before it. Level 29
    // with 5 gives the sixth, while level 21 with 3 gives none.
    const struct {
        int level, cleared, badges;
        const char* badge;  // nullptr: no promotion
    } cases[] = {
        {0, 0, 0, "badges/badge01.png"},  // first clear of the first level
        {0, 1, 1, nullptr},               // a replay after its badge
        {4, 4, 1, "badges/badge02.png"},
        {29, 29, 5, "badges/badge06.png"},
        {21, 21, 3, nullptr},  // a badge missed earlier keeps the later ones away
        {7, 7, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // All cases run in one test, so progress is reset to keep a badge or clear from reaching
        // the next case.
        freshProgress();
        levels()->allClearedLevels = c.cleared;
        levels()->promotion = c.badges;
        GameOver* screen = open({.level = c.level});
        EXPECT_EQ(screen->isPromoted(), c.badge != nullptr);
        EXPECT_EQ(levels()->getPromotion(), c.badges + (c.badge ? 1 : 0));
        bool stored = false;
        for (const std::string& w : storeWrites()) stored |= w == "Promotion=" + std::to_string(c.badges + 1);
        EXPECT_EQ(stored, c.badge != nullptr);
        double start = untilStamp(screen);
        // Just past the 2.1 seconds at which a badge is due.
        run(2.2);
        auto* badge = dynamic_cast<Sprite*>(screen->getChildByTag(GameOver::kBadgeTag));
        EXPECT_EQ(badge ? badge->getResourceName() : "none", c.badge ? c.badge : "none");
        EXPECT_EQ(effectsPlayed("medal.mp3").size(), c.badge ? 1u : 0u);
        EXPECT_LT(Director::shared().getTotalTime() - start, 2.3);
    }
}

TEST_F(ClearedResultsTest, ThePromotionShowsOverATurningRingForFiveSecondsThenTheButtons) {
    GameOver* screen = open({.level = 0, .userTime = 50, .coins = 15});
    double start = untilStamp(screen);
    double badgeAt = secondsUntil(start, [&] { return screen->getChildByTag(GameOver::kBadgeTag) != nullptr; });
    EXPECT_NEAR(badgeAt, 2.1, 1.0 / 60 + 1e-6);
    EXPECT_EQ(screen->getStarsShown(), 3);
    EXPECT_FALSE(screen->isMenuShown());
    Node* badge = screen->getChildByTag(GameOver::kBadgeTag);
    Node* ring = screen->getChildByTag(GameOver::kRingTag);
    Node* text = screen->getChildByTag(GameOver::kPromotionTextTag);
    ASSERT_TRUE(ring && text);
    EXPECT_EQ(badge->getPosition(), Vec2(400, 240));
    EXPECT_EQ(ring->getPosition(), Vec2(400, 240));
    EXPECT_FLOAT_EQ(badge->getScale(), 1.25f);
    EXPECT_FLOAT_EQ(ring->getScale(), 1.25f);
    EXPECT_FLOAT_EQ(text->getScale(), 1.0f);
    EXPECT_EQ(text->getPosition(),
              Vec2(400, 240 + badge->getContentSize().height / 2 + text->getContentSize().height));
    // Drawn ring, text, badge: the badge on top.
    std::vector<int> order;
    for (const auto& child : screen->getChildren())
        if (child->getZOrder() == 4) order.push_back(child->getTag());
    EXPECT_EQ(order, (std::vector<int>{GameOver::kRingTag, GameOver::kPromotionTextTag, GameOver::kBadgeTag}));

    // The buttons come one step of 0.7 after the badge, at 2.8 seconds, and do not wait for it to
    // go at 7.1.
    EXPECT_NEAR(secondsUntil(start, [&] { return screen->isMenuShown(); }), 2.8, 1.0 / 60 + 1e-6);
    run(1.3);  // two seconds after the badge: a quarter turn back
    // A quarter turn in two seconds is 45 degrees a second, or 0.75 a frame, so the tolerance of 1
    // covers one frame.
    EXPECT_NEAR(ring->getRotation(), -90, 1.0);
    double goneAt = secondsUntil(start, [&] { return screen->getChildByTag(GameOver::kBadgeTag) == nullptr; });
    EXPECT_NEAR(goneAt, 2.1 + 5, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(screen->getChildByTag(GameOver::kRingTag));
    EXPECT_FALSE(screen->getChildByTag(GameOver::kPromotionTextTag));
}

TEST_F(ClearedResultsTest, ATouchWaitsForTheButtonsThenGoesToTheNextLevel) {
    levels()->allClearedLevels = 2;
    GameOver* screen = open({.level = 2});
    double start = untilStamp(screen);
    clearEvents();
    run(1.0);
    tapAt({400, 300});
    back();
    run(0.5);
    // Neither the touch nor the back key may change the scene while the buttons are hidden.
    EXPECT_TRUE(eventsOf("scene").empty());
    ASSERT_GT(secondsUntil(start, [&] { return screen->isMenuShown(); }), 0);
    clearEvents();

    // Two fingers in one frame move on once: no level is skipped.
    tapAt({400, 300}, 1);
    tapAt({420, 300}, 2);
    EXPECT_EQ(sceneChanges(), std::vector<std::string>{"GameLayer null"});
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"4"});
    EXPECT_EQ(effectsPlayed("tap.mp3").size(), 1u);
    // Had both fingers counted, the index would have gone from 2 to 4.
    EXPECT_EQ(levels()->getCurLevel(), 3);
    EXPECT_EQ(screenAfterChange(), "GameLayer");
    // Leaving, the screen gives the banner back.
    EXPECT_EQ(eventsOf("bridge").back()["method"], "ShowAds");
}

TEST_F(ClearedResultsTest, ButtonsAfterAClearOfTheThirdLevel) {
    // Home and retry report the level just played, index 2 as "Level 3", and keep it current. Next
    // reports the bare number of the level it opens.
    const struct {
        size_t button;
        const char* text;
        const char* screen;
        int levelAfter;
    } cases[] = {
        {0, "Level 3 Home cleared", "LevelMenu", 2},
        {1, "Level 3 Tryagain", "GameLayer", 2},
        {2, "4", "GameLayer", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        freshProgress();
        levels()->allClearedLevels = 5;
        GameOver* screen = open({.level = 2});
        run(4.0);
        ASSERT_TRUE(screen->isMenuShown());
        clearEvents();
        tapAt(centreOf(button(screen, c.button)));
        EXPECT_EQ(analyticsTexts(), std::vector<std::string>{c.text});
        EXPECT_EQ(sceneChanges(), std::vector<std::string>{std::string(c.screen) + " null"});
        EXPECT_EQ(effectsPlayed("tap.mp3").size(), 1u);
        // After a clear, retry stops no effect, unlike retry after a failure.
        EXPECT_TRUE(eventsOf("sound", "stopEffect").empty());
        EXPECT_EQ(levels()->getCurLevel(), c.levelAfter);
        EXPECT_EQ(screenAfterChange(), c.screen);
    }
}

TEST_F(ClearedResultsTest, NextAfterAllThirtyOpensTheLevelSelect) {
    levels()->allClearedLevels = 30;
    GameOver* screen = open({.level = 4});
    run(4.0);
    clearEvents();
    tapAt(centreOf(button(screen, 2)));
    EXPECT_EQ(sceneChanges(), std::vector<std::string>{"LevelMenu null"});
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"5"});
    EXPECT_TRUE(effectsPlayed("tap.mp3").empty());
    // With all 30 levels cleared, next does not advance: the index stays 4, and the text "5" is
    // that index plus one.
    EXPECT_EQ(levels()->getCurLevel(), 4);
    EXPECT_EQ(screenAfterChange(), "LevelMenu");
}

}  // namespace
}  // namespace zv::test
