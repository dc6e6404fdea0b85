#pragma once

#include <vector>

#include "app/LookAhead.h"

class GameLayer;

/// Decides, frame by frame, whether the finger should be on the screen while
/// a level runs. Every few frames it plays the next second twice in its own
/// look-ahead world, once holding and once lifting for a tenth of a second
/// and then going on by the slope rule, and keeps the better start: further
/// along, with the rockets and coins met on the way. The decision stands
/// until the next one, for just the frames of the choice it weighed.
class LevelPlayer {
public:
    /// Frames between decisions: as long as the choice weighed lasts.
    /// Deciding more often costs more and clears no more levels; less often
    /// (or a shorter look-ahead) loses levels to the clock.
    static constexpr int kDecisionFrames = 6;
    /// Frames each look-ahead plays (about a second).
    static constexpr int kLookAheadFrames = 60;
    /// Frames the choice being weighed lasts in a look-ahead, before the slope rule.
    static constexpr int kFirstFrames = kDecisionFrames;

    /// True when the finger should be down in the frame about to run of
    /// `game`, a level in its running state (the car awake).
    bool wantsHold(GameLayer& game);

    /// The driver's own physics steps so far (for its cost).
    long stepsTaken() const { return lookAhead_.stepsTaken(); }

private:
    void gatherItems(GameLayer& game, float carX);
    /// How good an outcome is: points along, plus what was met on the way.
    static float score(const LookAheadResult& result);

    LookAhead lookAhead_;
    std::vector<LookAheadItem> items_;
    int framesToDecision_ = 0;
    bool hold_ = false;
};
