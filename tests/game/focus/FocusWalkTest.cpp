// Every screen walked with the arrows: from its first item, every item is
// reached, and each arrow from each item lands on the item a player sees
// that way (worked out by hand from the screens' pictures, where every item
// is measured by what it draws).
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "Classes/GameLayer.h"
#include "Classes/GameOver.h"
#include "Classes/LevelMenu.h"
#include "engine/input/KeyNavigator.h"
#include "tests/game/home/HomeTestSupport.h"
#include "tests/game/support/GameLayerProbe.h"

namespace zv::test {
namespace {

using Control = KeyNavigator::Control;

/// An item's name on its screen: its image's, "Menu/" and ".png" left out;
/// `renames` gives the names a player would use where one image serves two.
std::string nameOf(MenuItem* item, const std::map<std::string, std::string>& renames) {
    auto* image = dynamic_cast<MenuItemImage*>(item);
    auto* sprite = image ? dynamic_cast<Sprite*>(image->getNormalImage()) : nullptr;
    std::string name = sprite ? sprite->getResourceName() : "?";
    if (name.rfind("Menu/", 0) == 0) name = name.substr(5);
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png") name.resize(name.size() - 4);
    if (item->getScaleX() < 0) name += "-mirrored";
    auto it = renames.find(name);
    return it == renames.end() ? name : it->second;
}

/// Walks the running scene: the first item's name, then for every item
/// reached "name: up down left right" (each the item that arrow lands on,
/// "-" where the focus stays), in the order reached.
std::vector<std::string> walkScreen(const std::map<std::string, std::string>& renames = {}) {
    KeyNavigator keys(100, [](KeyNavigator::Phase, const TouchPoint&) {});
    keys.update(Director::shared().getRunningScene());
    keys.showFocus();
    if (!keys.focused()) return {"no first item"};
    const Control ways[] = {Control::Up, Control::Down, Control::Left, Control::Right};
    std::map<MenuItem*, std::vector<Control>> pathTo{{keys.focused(), {}}};
    std::queue<MenuItem*> queue;
    queue.push(keys.focused());
    std::vector<std::string> lines{"first " + nameOf(keys.focused(), renames)};
    while (!queue.empty()) {
        MenuItem* from = queue.front();
        queue.pop();
        std::string line = nameOf(from, renames) + ":";
        for (Control way : ways) {
            // Back to the first item, then along the path to `from`, then one step.
            keys.hideFocus();
            keys.showFocus();
            std::vector<Control> path = pathTo[from];
            path.push_back(way);
            for (Control step : path) {
                keys.down(1, step);
                keys.up(1);
            }
            MenuItem* to = keys.focused();
            line += " " + (to == from ? std::string("-") : nameOf(to, renames));
            if (!pathTo.count(to)) {
                pathTo[to] = path;
                queue.push(to);
            }
        }
        lines.push_back(line);
    }
    keys.hideFocus();
    return lines;
}

using FocusWalkTest = HomeTest;

TEST_F(FocusWalkTest, TheHomeMenu) {
    enterHomeMenu();
    frame();
    // PLAY's board is its box's left half: from MORE it is up and to the
    // right, nearer than the speaker high above; the speaker and the info
    // button sit side by side on top, RATE under PLAY, LIKE between MORE and
    // BADGES.
    EXPECT_EQ(walkScreen(), (std::vector<std::string>{
                                "first play",
                                "play: info review more -",
                                "info: - play soundon -",
                                "review: play - more -",
                                "more: play review Like play",
                                "soundon: - play Like info",
                                "Like: soundon achievement achievement more",
                                "achievement: Like - - Like",
                            }));
}

TEST_F(FocusWalkTest, TheBadgesAndTheCredits) {
    enterHomeMenu();
    frame();
    tapAt(kAchievements);
    frame();
    EXPECT_EQ(walkScreen(), (std::vector<std::string>{"first back", "back: - - - -"}));
    tapAt(kAchievementsBack);
    tapAt(kInfo);
    frame();
    EXPECT_EQ(walkScreen(), (std::vector<std::string>{"first back", "back: - - - -"}));
}

TEST_F(FocusWalkTest, TheLevelSelectWithBothArrows) {
    levels()->setCurLevel(1);
    closeScreen();
    show<LevelMenu>(LevelMenu::scene());
    run(0.8);
    // The level button in the middle between the arrows, BACK under the left arrow.
    EXPECT_EQ(walkScreen({{"playhud", "next"}, {"playhud-mirrored", "previous"}}),
              (std::vector<std::string>{
                  "first level",
                  "level: - back previous next",
                  "back: previous - - level",
                  "previous: - back - level",
                  "next: - - level -",
              }));
}

TEST_F(FocusWalkTest, APausedLevel) {
    GameLayer* layer = startLevel(5);
    ASSERT_TRUE(finishLevelStart(layer));
    auto* pause = dynamic_cast<MenuItem*>(GameLayerProbe(layer).hudMenu()->getChildByTag(GameLayer::kPauseItemTag));
    pause->activate();
    run(0.5);
    // Home, retry and resume in a row at the top right.
    EXPECT_EQ(walkScreen({{"playhud", "resume"}}), (std::vector<std::string>{
                                                       "first resume",
                                                       "resume: - - retry -",
                                                       "retry: - - home resume",
                                                       "home: - - - retry",
                                                   }));
}

TEST_F(FocusWalkTest, TheResultsAfterAClearAndAfterAFailure) {
    for (bool cleared : {true, false}) {
        SCOPED_TRACE(cleared ? "cleared" : "failed");
        levels()->setCurLevel(3);
        levels()->setCurLevelStatus(cleared);
        levels()->setUserTime(40);
        levels()->setPerfectTime(50);
        levels()->setTotalTime(70);
        levels()->setObtainedRockets(1);
        levels()->setTotalRockets(1);
        levels()->setCoins(15);
        closeScreen();
        auto* results = show<GameOver>(GameOver::scene());
        for (int i = 0; i < 600 && !results->isMenuShown(); ++i) frame();
        ASSERT_TRUE(results->isMenuShown());
        // Home, retry and (after a clear) next in a row under the stamp; the
        // focus starts on what a touch beside them would do.
        const std::vector<std::string> clearedWalk = {"first next", "next: - - retry -", "retry: - - home next",
                                                      "home: - - - retry"};
        const std::vector<std::string> failedWalk = {"first retry", "retry: - - home -", "home: - - - retry"};
        EXPECT_EQ(walkScreen({{"playhud", "next"}}), cleared ? clearedWalk : failedWalk);
    }
}

}  // namespace
}  // namespace zv::test
