#pragma once

// The results screen after a level whose outcome a test writes into the
// progress store, as the gameplay scene does when a level ends.

#include <functional>

#include "Classes/GameOver.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/SpriteBatch.h"
#include "tests/game/support/ScreenFlowTestSupport.h"

namespace zv::test {

/// The last level's result; times in seconds.
struct LevelResult {
    int level = 0;
    bool cleared = true;
    int userTime = 40, perfectTime = 50, totalTime = 70;
    int obtainedRockets = 1, totalRockets = 1;
    int coins = 15;
};

class ResultsTest : public ScreenFlowTest {
protected:
    /// Writes `result` into the store and shows a new results screen.
    GameOver* open(const LevelResult& result) {
        LevelManager* m = levels();
        m->setCurLevel(result.level);
        m->setCurLevelStatus(result.cleared);
        if (result.cleared) {
            m->setUserTime(result.userTime);
            m->setPerfectTime(result.perfectTime);
            m->setTotalTime(result.totalTime);
            m->setObtainedRockets(result.obtainedRockets);
            m->setTotalRockets(result.totalRockets);
            m->setCoins(result.coins);
        }
        closeScreen();
        return show<GameOver>(GameOver::scene());
    }
    static Label* labelTagged(GameOver* screen, int tag) { return dynamic_cast<Label*>(screen->getChildByTag(tag)); }
    static Node* stamp(GameOver* screen) { return screen->getSheet()->getChildByTag(GameOver::kStampTag); }

    /// Frames until the clear stamp shows; returns the game time at the start
    /// of the frame that showed it, or -1 when it never did.
    static double untilStamp(GameOver* screen, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            double before = Director::shared().getTotalTime();
            frame();
            if (stamp(screen)->isVisible()) return before;
        }
        return -1;
    }
    /// Seconds after `start` at which `happened` first holds, checked once a
    /// frame for up to `limit` seconds; -1 when it never does.
    static double secondsUntil(double start, const std::function<bool()>& happened, double limit = 10) {
        while (Director::shared().getTotalTime() - start < limit) {
            frame();
            if (happened()) return Director::shared().getTotalTime() - start;
        }
        return -1;
    }
    /// The running screen, once the scene change has happened.
    static std::string screenAfterChange() {
        frame();
        return runningScreen();
    }
};

}  // namespace zv::test
