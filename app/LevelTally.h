#pragma once

class GameLayer;

/// Keeps the score of the level being played and writes one "autoplay"
/// trace event for each level played when its results screen opens:
/// the level (as shown, 1..30), cleared or not, seconds used of the allowed,
/// distance of the length (units of 50 points), coins, rockets of the
/// total and the stars of this clear.
class LevelTally {
public:
    /// Once per frame while `game` runs.
    void watch(const GameLayer& game);
    /// Once per frame while the results screen shows; `stars`: earned by this
    /// clear (0 after a failure). Writes the event the first time after a level.
    void results(int stars);
    /// True once a level has been played to its results.
    bool playedAny() const { return playedAny_; }

private:
    bool pending_ = false;
    bool playedAny_ = false;
    int level_ = 0;
    int seconds_ = 0;
    int allowed_ = 0;
    int coins_ = 0;
    int rockets_ = 0;
    int rocketsTotal_ = 0;
    int distance_ = 0;
    int length_ = 0;
};
