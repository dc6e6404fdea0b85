// The results screen after a failed level: its sound, title and delay, and
// where the buttons and a touch lead.

#include "engine/nodes/Menu.h"
#include "tests/game/gameover/ResultsTestSupport.h"

namespace zv::test {
namespace {

// Opens the results screen for a level that was not cleared and follows it until a button or a
// touch leads away. Opening plays the fail sound, reports the failure and stores nothing; the
// buttons appear three seconds later, and until then touches and the back key do nothing. A touch
// anywhere then retries the level and stops the fail sound, while home leaves it playing. There
// are two buttons, home at index 0 and retry at 1.
class FailedResultsTest : public ResultsTest {
protected:
    GameOver* openFailed(int level) {
        // Makes this the first level not yet cleared, so a clear would have written a new
        // LevelsCleared and the check for no writes means something.
        levels()->allClearedLevels = level;
        return open({.level = level, .cleared = false});
    }
    static Node* button(GameOver* screen, size_t index) { return screen->getMenu()->getChildren().at(index).get(); }
};

TEST_F(FailedResultsTest, SoundTitleAndButtonsThreeSecondsLater) {
    GameOver* screen = openFailed(2);
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"pauseMusic", "playEffect failed.mp3"}));
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"Level 3 Failed"});
    std::vector<std::string> methods;
    for (const Event& e : eventsOf("bridge")) methods.push_back(e["method"]);
    EXPECT_EQ(methods, (std::vector<std::string>{"ChartBoostLoadInsertial", "Analytics"}));

    std::vector<std::string> titles;
    for (const auto& child : screen->getChildren())
        if (auto* l = dynamic_cast<Label*>(child.get())) {
            // Two labels carry the same text, so the font name is joined on to tell them apart.
            titles.push_back(l->getFontName() + " " + l->getString());
            EXPECT_EQ(l->getPositionX(), 400);
            // The title fades in from nothing, from the first frame drawn.
            if (l->getFontName() == "aaaiight!") {
                EXPECT_EQ(l->getOpacity(), 0);
            }
        }
    EXPECT_EQ(titles, (std::vector<std::string>{"aaaiight.ttf Level 3", "aaaiight! Level 3"}));
    ASSERT_EQ(screen->getMenu()->getChildrenCount(), 2u);
    float homeH = button(screen, 0)->getContentSize().height;
    EXPECT_EQ(button(screen, 1)->getPosition(), Vec2(400 + homeH / 2, homeH));

    // With no count-up or stamp after a failure, the delay is measured from the opening itself.
    double start = Director::shared().getTotalTime();
    double shownAt = ResultsTest::secondsUntil(start, [&] { return screen->isMenuShown(); });
    EXPECT_NEAR(shownAt, 3.0, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(screen->getMenu()->isVisible());
    EXPECT_EQ(button(screen, 0)->getOpacity(), 255);
    EXPECT_EQ(effectsPlayed("backloop.mp3").size(), 1u);
    EXPECT_TRUE(storeWrites().empty());
    EXPECT_EQ(levels()->getPromotion(), 0);
}

TEST_F(FailedResultsTest, ATouchWaitsForTheButtonsThenTriesAgainAndStopsTheSound) {
    GameOver* screen = openFailed(2);
    // The sound's id has to be read before clearEvents drops the event that holds it.
    unsigned failId = static_cast<unsigned>(std::stoul(effectsPlayed("failed.mp3")[0]["id"]));
    clearEvents();
    run(2.5);
    tapAt({400, 300});
    back();
    frame();
    EXPECT_TRUE(eventsOf("scene").empty());
    // Together with the 2.5 seconds and the frame above, this passes the three-second mark.
    run(0.6);
    ASSERT_TRUE(screen->isMenuShown());
    clearEvents();
    tapAt({400, 300});
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"Level 3 Tryagain"});
    auto stops = eventsOf("sound", "stopEffect");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["id"], std::to_string(failId));
    EXPECT_EQ(sceneChanges(), std::vector<std::string>{"GameLayer null"});
    EXPECT_EQ(levels()->getCurLevel(), 2);
    EXPECT_EQ(screenAfterChange(), "GameLayer");
}

TEST_F(FailedResultsTest, HomeLeavesTheFailSoundPlaying) {
    GameOver* screen = openFailed(2);
    run(3.1);
    clearEvents();
    tapAt(centreOf(button(screen, 0)));
    EXPECT_EQ(analyticsTexts(), std::vector<std::string>{"Level 3 Home failed"});
    // The full log holds just the tap, so no stopEffect was sent.
    EXPECT_EQ(soundLog(), std::vector<std::string>{"playEffect tap.mp3"});
    EXPECT_EQ(sceneChanges(), std::vector<std::string>{"LevelMenu null"});
    EXPECT_EQ(screenAfterChange(), "LevelMenu");
}

}  // namespace
}  // namespace zv::test
