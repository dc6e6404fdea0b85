#pragma once

/// The player's progress: cleared levels, best stars, the current level,
/// promotion badges and the launch count, plus (in memory only) the result of
/// the level that just ended and the sound switch of the home screen.
///
/// One instance per process, made and loaded by the first `sharedLevelManager`
/// call; it is the only user of the engine's key-value store. Stored keys, all
/// integers: "LevelsCleared", "Level<index>" (best stars of a cleared level,
/// 0-based index), "Promotion" and "Launched". Every operation that writes
/// flushes the store before it returns. Progress only grows in the file: the
/// counts and stars are saved as "keep the larger", the launch count as "add
/// one", so two copies of the game on one data directory end with what both
/// earned; after each save the manager takes up what the file holds. A save
/// that does not reach the file (locked, not openable yet) is retried every
/// half second of play (and at exit by the store), and what the file turns
/// out to hold once it opens is taken up then, so no count starts over.
/// Render thread only.
class LevelManager {
public:
    static constexpr int kTotalLevels = 30;
    static constexpr int kTotalBadges = 6;
    static constexpr int kLevelsPerChapter = 10;

    /// The instance, created and loaded from the store on the first call.
    static LevelManager* sharedLevelManager();
    /// Deletes the instance, so that the next `sharedLevelManager` loads a fresh
    /// one from the store (the game never calls it; tests do).
    static void purgeSharedLevelManager();

    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;
    /// Clears `instanceFlag`, nothing else.
    ~LevelManager();

    /// Counts one more launch, stores and flushes it; returns the new count (1 on a fresh installation).
    int getLaunchValue();
    /// Promotion badges earned, 0..6; a stored count outside is read as the
    /// nearer bound (the store keeps what it holds).
    int getPromotion() const;
    /// One badge more than `getPromotion` shows, stored and flushed.
    void setPromotion();

    /// True when the level index is below the cleared count.
    bool isLevelCleared(int level) const { return level < allClearedLevels; }
    int getAllClearedLevels() const { return allClearedLevels; }
    /// True once all 30 levels are cleared, whatever the current level.
    bool isLastLevel() const { return allClearedLevels == kTotalLevels; }
    /// Best stars of a cleared level index (0..3); 0 for other valid indexes.
    int getLevelStars(int level) const;
    /// Records a clear of `level` with `stars` (0..3): counts a first clear,
    /// keeps the best stars, writes only what changed, then flushes once.
    void updateLevel(int level, int stars);

    /// Current level index, 0..29.
    int getCurLevel() const { return curLevel; }
    void setCurLevel(int level) { curLevel = level; }
    /// Next level, unless at the last one.
    void setNext();
    /// Previous level, unless at the first one.
    void setPrevious();

    /// Result of the level that just ended: true when cleared.
    bool getCurLevelStatus() const { return curLevelStatus; }
    void setCurLevelStatus(bool cleared) { curLevelStatus = cleared; }
    /// Rockets picked up / laid out, seconds used / perfect / allowed, and coins of that level.
    int getObtainedRockets() const { return obtainedRockets; }
    int getTotalRockets() const { return totalRockets; }
    int getUserTime() const { return userTime; }
    int getPerfectTime() const { return perfectTime; }
    int getTotalTime() const { return totalTime; }
    int getCoins() const { return coins; }
    void setObtainedRockets(int value) { obtainedRockets = value; }
    void setTotalRockets(int value) { totalRockets = value; }
    void setUserTime(int seconds) { userTime = seconds; }
    void setPerfectTime(int seconds) { perfectTime = seconds; }
    void setTotalTime(int seconds) { totalTime = seconds; }
    void setCoins(int value) { coins = value; }

    int getTotalLevels() const { return kTotalLevels; }
    int getLevelsPerChapter() const { return kLevelsPerChapter; }
    int getMaxPerChapter() const { return kLevelsPerChapter; }
    int getCurChapter() const { return curChapter; }
    void setCurChapter(int chapter) { curChapter = chapter; }
    /// Minimum distance of the current chapter in length units (300, 600, 900), or -1 for another chapter.
    int getMinDistanceForCurLevel() const;
    int getThemeMusic() const { return themeMusic; }
    void setThemeMusic(int music) { themeMusic = music; }

    int allClearedLevels = 0;
    int levelStars[kTotalLevels] = {};
    int curLevel = 0;
    int curChapter = 0;
    bool curLevelStatus = false;
    int obtainedRockets = 0;
    int totalRockets = 0;
    int userTime = 0;
    int perfectTime = 0;
    int totalTime = 0;
    int coins = 0;
    /// The home screen's sound switch; never stored, so every launch starts with sound on.
    bool soundOff = false;
    int themeMusic = 0;
    int promotion = 0;
    int launched = 0;

    /// Flushes the store and takes up what it holds; a flush that failed with
    /// writes still waiting is tried again later.
    void save();

private:
    /// Raises the counts and stars to what the store holds.
    void pullStored();

    LevelManager();

    static LevelManager* _levelManager;
    static bool instanceFlag;
};
