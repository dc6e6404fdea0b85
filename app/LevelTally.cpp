/*
 * Keeps a snapshot of the level being played and turns the last one into a trace event once the
 * results are in. watch overwrites score_ on each call and sets pending_; results clears it, so
 * calling results again for the same level emits nothing. The figures are those of the last watch,
 * but whether the level was cleared is asked of LevelManager when results runs.
 */
#include "app/LevelTally.h"

#include <algorithm>

#include "Classes/GameLayer.h"
#include "Classes/Hero.h"
#include "Classes/LevelManager.h"
#include "engine/base/Trace.h"

LevelScore scoreOf(const GameLayer& game) {
    LevelScore s;
    s.level = LevelManager::sharedLevelManager()->getCurLevel() + 1;
    s.allowed = game.getTimeAllowance();
    // The clock shows -1 for a moment after the time ran out.
    s.seconds = s.allowed - std::max(game.getTimeLeft(), 0);
    s.coins = game.getCoinCount();
    s.rockets = game.getHero() ? game.getHero()->rocketsCollected : 0;
    s.rocketsTotal = game.getRocketCount();
    // Capped at the level's length: 1050 along a level of 1000 is reported as 1000.
    s.distance = std::min(game.getDistance(), game.getLevelLength());
    s.length = game.getLevelLength();
    return s;
}

void LevelTally::watch(const GameLayer& game) {
    pending_ = true;
    score_ = scoreOf(game);
}

void LevelTally::results(int stars) {
    if (!pending_) return;
    pending_ = false;
    playedAny_ = true;
    bool cleared = LevelManager::sharedLevelManager()->getCurLevelStatus();
    zv::trace::emit("autoplay", {{"op", "level"},
                                 {"level", score_.level},
                                 {"cleared", cleared},
                                 {"seconds", score_.seconds},
                                 {"allowed", score_.allowed},
                                 {"distance", score_.distance},
                                 {"length", score_.length},
                                 {"coins", score_.coins},
                                 {"rockets", score_.rockets},
                                 {"rocketsTotal", score_.rocketsTotal},
                                 {"stars", cleared ? stars : 0}});
}
