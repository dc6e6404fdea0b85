/*
 * Keeps overwriting a snapshot of the running level, so the last frame watched supplies the
 * figures for the trace event. Watching arms a pending flag and the first results call clears it,
 * which limits the event to one per level although both are called every frame.
 */
#include "app/LevelTally.h"

#include <algorithm>

#include "Classes/GameLayer.h"
#include "Classes/Hero.h"
#include "Classes/LevelManager.h"
#include "engine/base/Trace.h"

void LevelTally::watch(const GameLayer& game) {
    pending_ = true;
    level_ = LevelManager::sharedLevelManager()->getCurLevel() + 1;
    // Set before the seconds, which are derived from it: 60 allowed with -1 left counts as 60
    // used, not 61.
    allowed_ = game.getTimeAllowance();
    // The clock shows -1 for a moment after the time ran out.
    seconds_ = allowed_ - std::max(game.getTimeLeft(), 0);
    coins_ = game.getCoinCount();
    rockets_ = game.getHero() ? game.getHero()->rocketsCollected : 0;
    rocketsTotal_ = game.getRocketCount();
    // Capped so that a car past the end reports the level's length.
    distance_ = std::min(game.getDistance(), game.getLevelLength());
    length_ = game.getLevelLength();
}

void LevelTally::results(int stars) {
    if (!pending_) return;
    pending_ = false;
    playedAny_ = true;
    bool cleared = LevelManager::sharedLevelManager()->getCurLevelStatus();
    zv::trace::emit("autoplay", {{"op", "level"},
                                 {"level", level_},
                                 {"cleared", cleared},
                                 {"seconds", seconds_},
                                 {"allowed", allowed_},
                                 {"distance", distance_},
                                 {"length", length_},
                                 {"coins", coins_},
                                 {"rockets", rockets_},
                                 {"rocketsTotal", rocketsTotal_},
                                 {"stars", cleared ? stars : 0}});
}
