#pragma once

class GameLayer;

/// A level's score so far, as the results screen will count it.
struct LevelScore {
    int level = 0;         ///< as shown, 1..30
    int seconds = 0;       ///< used of `allowed`
    int allowed = 0;
    int coins = 0;
    int rockets = 0;       ///< picked up of `rocketsTotal`
    int rocketsTotal = 0;
    int distance = 0;      ///< reached of `length`, units of 50 points
    int length = 0;
};
/// The score of the level `game` plays.
LevelScore scoreOf(const GameLayer& game);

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
    LevelScore score_;
};
