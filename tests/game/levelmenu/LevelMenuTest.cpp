// The level select: what a level shows by its progress, the arrows and the
// back button after the delay, and where each button leads.

#include "Classes/LevelMenu.h"

#include <algorithm>

#include "engine/input/KeyNavigator.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/game/support/ScreenFlowTestSupport.h"

namespace zv::test {
namespace {

// Opens the level select on progress set directly in the manager and looks at it from outside:
// menu items by tag, labels by text, sprites by the frame they display. Time passes only through
// run() and frame(), so the delays and slides can be checked at chosen moments.
class LevelMenuTest : public ScreenFlowTest {
protected:
    /// The level select on level index `cur` with `cleared` levels cleared.
    LevelMenu* open(int cur, int cleared = 0) {
        // The progress must be in place before the scene is created, as the screen is built from
        // it. The events are cleared at the end, so a test sees only what its own actions cause.
        levels()->allClearedLevels = cleared;
        levels()->setCurLevel(cur);
        closeScreen();
        LevelMenu* screen = show<LevelMenu>(LevelMenu::scene());
        clearEvents();
        return screen;
    }
    static Node* item(LevelMenu* screen, int tag) { return screen->getMenu()->getChildByTag(tag); }
    // False both for a hidden item and for one that is no longer in the menu. A test that needs to
    // tell these apart asks item() for null.
    static bool shown(LevelMenu* screen, int tag) {
        Node* n = item(screen, tag);
        return n && n->isVisible();
    }
    /// Texts of the screen's labels, in drawing order.
    static std::vector<std::string> labels(LevelMenu* screen) {
        std::vector<std::string> out;
        for (const auto& child : screen->getChildren())
            if (auto* l = dynamic_cast<Label*>(child.get())) out.push_back(l->getString());
        return out;
    }
    // Finds the first direct child sprite that displays the named frame, or null. Comparing frames
    // is needed because a sprite carries no name here.
    static Sprite* childWithFrame(Node* parent, const std::string& frame) {
        SpriteFrame* wanted = SpriteFrameCache::shared().spriteFrameByName(frame);
        for (const auto& child : parent->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child.get()); s && s->isFrameDisplayed(wanted)) return s;
        return nullptr;
    }
    /// The star sprites left to right, "fill" or "empty" each.
    static std::string stars(LevelMenu* screen) {
        // The stars are the children of a sprite batch on the screen. A screen without one gives
        // "none", which differs from three empty stars.
        SpriteBatch* batch = nullptr;
        for (const auto& child : screen->getChildren())
            if (auto* b = dynamic_cast<SpriteBatch*>(child.get())) batch = b;
        if (!batch) return "none";
        std::vector<Sprite*> sprites;
        for (const auto& child : batch->getChildren()) sprites.push_back(static_cast<Sprite*>(child.get()));
        // Sorting by x makes the result follow the screen from left to right, whatever order the
        // stars were added in.
        std::sort(sprites.begin(), sprites.end(),
                  [](Sprite* a, Sprite* b) { return a->getPositionX() < b->getPositionX(); });
        SpriteFrame* fill = SpriteFrameCache::shared().spriteFrameByName("starfill.png");
        std::string out;
        for (Sprite* s : sprites) out += std::string(out.empty() ? "" : " ") + (s->isFrameDisplayed(fill) ? "fill" : "empty");
        return out;
    }
};

// Covers the first entry with nothing cleared: level index 0 is playable and labelled 1, but has
// no stars yet.
TEST_F(LevelMenuTest, FreshInstallationShowsLevelOnePlayableThenOnlyNextAndBack) {
    LevelMenu* screen = open(0);
    EXPECT_FALSE(screen->isLocked());
    EXPECT_EQ(labels(screen), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(stars(screen), "none");
    EXPECT_FALSE(childWithFrame(screen, "lock.png"));

    // Geometry: the level button in the middle, the arrows 5 arrow widths
    // and 23 points beside it, the previous one mirrored, back below it.
    Node* level = item(screen, LevelMenu::kLevelTag);
    Node* next = item(screen, LevelMenu::kNextTag);
    Node* previous = item(screen, LevelMenu::kPreviousTag);
    Node* backItem = item(screen, LevelMenu::kBackTag);
    // Sizes are taken from the items themselves, so the expected positions follow the loaded
    // images instead of fixed numbers.
    float arrowW = next->getContentSize().width, backH = backItem->getContentSize().height;
    EXPECT_EQ(level->getPosition(), Vec2(400, 240));
    EXPECT_FLOAT_EQ(level->getScale(), 1.25f);
    EXPECT_EQ(next->getPosition(), Vec2(400 + 5 * arrowW + 23, 240));
    EXPECT_EQ(previous->getPosition(), Vec2(400 - 5 * arrowW - 23, 240));
    EXPECT_FLOAT_EQ(next->getScaleX(), 1.5f);
    // The negative x scale mirrors the arrow image, and the y scale keeps its sign so that it is
    // not turned upside down.
    EXPECT_FLOAT_EQ(previous->getScaleX(), -1.5f);
    EXPECT_FLOAT_EQ(previous->getScaleY(), 1.5f);
    EXPECT_EQ(backItem->getPosition(), Vec2(previous->getPositionX(), backH * 1.5f));

    EXPECT_TRUE(shown(screen, LevelMenu::kLevelTag));
    // The two steps stand on either side of the delay: at 0.68 s the arrows and back are still
    // hidden, at 0.73 s they are shown.
    run(0.68);
    for (int tag : {LevelMenu::kNextTag, LevelMenu::kPreviousTag, LevelMenu::kBackTag})
        EXPECT_FALSE(shown(screen, tag)) << tag;
    run(0.05);
    EXPECT_TRUE(shown(screen, LevelMenu::kNextTag));
    EXPECT_FALSE(item(screen, LevelMenu::kPreviousTag));  // removed from the menu
    EXPECT_TRUE(shown(screen, LevelMenu::kBackTag));
}

// Browses from level index 0 to 1 and 2, both locked as nothing is cleared, and back to 1. The
// current level changes with the tap itself, before the slide has ended.
TEST_F(LevelMenuTest, ALockedLevelIgnoresItsButtonWhileTheArrowsBrowseOn) {
    LevelMenu* screen = open(0);
    run(0.8);
    tapItem(screen->getMenu(), LevelMenu::kNextTag);
    EXPECT_EQ(sceneChanges(), std::vector<std::string>{"LevelMenu slideinr 0.7"});
    EXPECT_EQ(soundLog(), std::vector<std::string>{"playEffect tap.wav"});
    // The items hide as soon as one is tapped, so a second tap during the slide finds nothing to
    // press.
    EXPECT_FALSE(shown(screen, LevelMenu::kNextTag));
    EXPECT_FALSE(shown(screen, LevelMenu::kBackTag));
    EXPECT_EQ(levels()->getCurLevel(), 1);
    // Longer than the 0.7 s slide, so the running scene is the new level select itself and its
    // first child is the screen.
    run(0.8);

    auto* locked = dynamic_cast<LevelMenu*>(Director::shared().getRunningScene()->getChildren().front().get());
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->isLocked());
    EXPECT_TRUE(labels(locked).empty());
    EXPECT_EQ(stars(locked), "none");
    Sprite* lock = childWithFrame(locked, "lock.png");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->getPosition(), item(locked, LevelMenu::kLevelTag)->getPosition());
    clearEvents();
    tapItem(locked->getMenu(), LevelMenu::kLevelTag);
    run(0.1);
    // A tap on a locked level leaves no trace at all, neither a sound nor a scene change, and the
    // same screen stays.
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(Director::shared().getRunningScene()->getChildren().front(), locked);

    EXPECT_TRUE(shown(locked, LevelMenu::kPreviousTag));
    tapItem(locked->getMenu(), LevelMenu::kNextTag);
    EXPECT_EQ(levels()->getCurLevel(), 2);
    run(0.8);
    auto* further = dynamic_cast<LevelMenu*>(Director::shared().getRunningScene()->getChildren().front().get());
    ASSERT_TRUE(further && further->isLocked());
    clearEvents();
    tapItem(further->getMenu(), LevelMenu::kPreviousTag);
    EXPECT_EQ(sceneChanges(), std::vector<std::string>{"LevelMenu slideinl 0.7"});
    for (int tag : {LevelMenu::kNextTag, LevelMenu::kPreviousTag, LevelMenu::kBackTag})
        EXPECT_FALSE(shown(further, tag)) << tag;
    EXPECT_EQ(levels()->getCurLevel(), 1);
}

// Stars fill from the left, so a stored 2 shows as fill, fill, empty. The level has index 4, and
// its labels therefore read 5.
TEST_F(LevelMenuTest, StoredStarsFillLeftMiddleRight) {
    const struct {
        int stored;
        const char* shown;
    } cases[] = {
        {0, "empty empty empty"}, {1, "fill empty empty"}, {2, "fill fill empty"}, {3, "fill fill fill"},
        // Values edited outside the game count as their nearest bound.
        {7, "fill fill fill"},    {-2, "empty empty empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Set in the manager's memory, which bypasses the limits applied when progress is loaded.
        // 7 and -2 must still end up as three and no filled stars.
        levels()->levelStars[4] = c.stored;
        LevelMenu* screen = open(4, 30);
        EXPECT_FALSE(screen->isLocked());
        EXPECT_EQ(stars(screen), c.shown);
        EXPECT_EQ(labels(screen), (std::vector<std::string>{"5", "5"}));
    }
}

// All thirty levels are cleared, so only the position decides: index 0 has no previous arrow,
// index 29 has no next one, and their neighbours 1 and 28 still have both.
TEST_F(LevelMenuTest, NoArrowLeadsPastEitherEnd) {
    const struct {
        int cur;
        bool next, previous;
    } cases[] = {{0, true, false}, {1, true, true}, {28, true, true}, {29, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cur);
        LevelMenu* screen = open(c.cur, 30);
        run(0.8);
        EXPECT_EQ(shown(screen, LevelMenu::kNextTag), c.next);
        EXPECT_EQ(shown(screen, LevelMenu::kPreviousTag), c.previous);
        EXPECT_TRUE(shown(screen, LevelMenu::kBackTag));
    }
}

// A player holding to one arrow can keep pressing it, as the focus starts there on the next screen
// too. Where that arrow is missing, at index 29 after next or at 0 after previous, the focus falls
// back to the level button.
TEST_F(LevelMenuTest, AKeysFocusStaysOnTheArrowThatBrowsedWhileItLeadsOn) {
    const struct {
        const char* name;
        int cur;
        int arrow;     ///< tapped once the arrows show (0: none, a fresh entry)
        int focused;   ///< where a key's focus starts on the level select reached
    } cases[] = {
        {"a fresh entry", 5, 0, LevelMenu::kLevelTag},
        {"next", 5, LevelMenu::kNextTag, LevelMenu::kNextTag},
        {"previous", 5, LevelMenu::kPreviousTag, LevelMenu::kPreviousTag},
        {"next onto the last level", 28, LevelMenu::kNextTag, LevelMenu::kLevelTag},
        {"previous onto the first level", 1, LevelMenu::kPreviousTag, LevelMenu::kLevelTag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelMenu* screen = open(c.cur, 30);
        run(0.8);
        // The callback ignores the touches, since only the choice of the focused item matters
        // here.
        KeyNavigator keys(100, [](KeyNavigator::Phase, const TouchPoint&) {});
        if (c.arrow) {
            tapItem(screen->getMenu(), c.arrow);
            // Halfway through the slide a press must not start a level.
            run(0.35);
            // 0.35 s is half of the slide. The navigator must find nothing to focus in the scene
            // that runs then.
            keys.update(Director::shared().getRunningScene());
            keys.showFocus();
            EXPECT_EQ(keys.focused(), nullptr);
            // Brings the total to 0.8 s, past the slide, so the screen pointer can be replaced by
            // the one now running.
            run(0.45);
            screen = dynamic_cast<LevelMenu*>(Director::shared().getRunningScene()->getChildren().front().get());
            ASSERT_TRUE(screen);
        }
        keys.update(Director::shared().getRunningScene());
        keys.showFocus();
        EXPECT_EQ(keys.focused(), item(screen, c.focused));
        keys.hideFocus();
    }
}

TEST_F(LevelMenuTest, PlayableLevelButtonSendsItsNumberAndStartsAtOnce) {
    // With six levels cleared, index 6 is the first one not yet cleared and still playable. The
    // number sent is the label's, 7, not the index.
    LevelMenu* screen = open(6, 6);
    tapItem(screen->getMenu(), LevelMenu::kLevelTag);
    EXPECT_EQ(sceneChanges(), std::vector<std::string>{"GameLayer null"});
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"7"});
    EXPECT_EQ(soundLog().back(), "playEffect tap.wav");  // after the new level's own sounds
    // The tap only requests the new scene; it is the running one after the next frame.
    frame();
    EXPECT_EQ(runningScreen(), "GameLayer");
    EXPECT_EQ(levels()->getCurLevel(), 6);
}

// Both ways out must behave the same: a cross fade to the home screen and no tap sound. The screen
// is opened anew for each, as the first way has already left it.
TEST_F(LevelMenuTest, BackButtonAndBackKeyCrossFadeHome) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        LevelMenu* screen = open(3, 5);
        run(0.8);
        if (key) back();
        else tapItem(screen->getMenu(), LevelMenu::kBackTag);
        EXPECT_EQ(sceneChanges(), std::vector<std::string>{"HomeLayer crossfade 0.7"});
        EXPECT_TRUE(eventsOf("sound").empty());
        // Runs past the 0.7 s fade, after which the home screen is the running one.
        run(0.8);
        EXPECT_EQ(runningScreen(), "HomeLayer");
    }
}

}  // namespace
}  // namespace zv::test
