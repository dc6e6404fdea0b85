#include "Classes/LevelManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace {

constexpr int kDefaultStarsOfClearedLevel = 2;
constexpr int kMaxStars = 3;
constexpr int kLastLevel = LevelManager::kTotalLevels - 1;

zv::KeyValueStore& store() { return zv::KeyValueStore::shared(); }

std::string levelKey(int level) {
    char key[16];
    std::snprintf(key, sizeof key, "Level%d", level);
    return key;
}

bool isValidLevel(int level) { return level >= 0 && level < LevelManager::kTotalLevels; }

}  // namespace

LevelManager* LevelManager::_levelManager = nullptr;
bool LevelManager::instanceFlag = false;

LevelManager* LevelManager::sharedLevelManager() {
    if (!instanceFlag) {
        _levelManager = new LevelManager();
        instanceFlag = true;
    }
    return _levelManager;
}

void LevelManager::purgeSharedLevelManager() {
    delete _levelManager;
    _levelManager = nullptr;
}

LevelManager::LevelManager() {
    soundOff = false;
    promotion = store().getIntegerForKey("Promotion", 0);
    // A count edited outside the game must not overrun the 30 star slots.
    allClearedLevels = std::clamp(store().getIntegerForKey("LevelsCleared", 0), 0, kTotalLevels);
    launched = store().getIntegerForKey("Launched", 0);
    for (int i = 0; i < allClearedLevels; ++i)
        levelStars[i] = store().getIntegerForKey(levelKey(i), kDefaultStarsOfClearedLevel);
    // The first uncleared level; the last one once everything is cleared.
    curLevel = allClearedLevels == kTotalLevels ? kLastLevel : allClearedLevels;
    totalTime = 0;
    totalRockets = 0;
    obtainedRockets = 0;
    userTime = 0;
}

LevelManager::~LevelManager() { instanceFlag = false; }

int LevelManager::getLaunchValue() {
    // A count edited to the int maximum stays there rather than wrapping to negative.
    if (launched < INT_MAX) ++launched;
    store().setIntegerForKey("Launched", launched);
    store().flush();
    return launched;
}

int LevelManager::getPromotion() const { return std::clamp(promotion, 0, kTotalBadges); }

void LevelManager::setPromotion() {
    if (promotion < INT_MAX) ++promotion;
    store().setIntegerForKey("Promotion", promotion);
    store().flush();
}

int LevelManager::getLevelStars(int level) const {
    // A store edited outside the game may hold any number; the screens index
    // their three stars with it.
    return isValidLevel(level) ? std::clamp(levelStars[level], 0, kMaxStars) : 0;
}

void LevelManager::updateLevel(int level, int stars) {
    if (!isValidLevel(level)) return;
    if (isLevelCleared(level)) {
        if (levelStars[level] >= stars) return;
        levelStars[level] = stars;
        store().setIntegerForKey(levelKey(level), stars);
        store().flush();
        return;
    }
    ++allClearedLevels;
    levelStars[level] = stars;
    store().setIntegerForKey(levelKey(level), stars);
    store().setIntegerForKey("LevelsCleared", allClearedLevels);
    store().flush();
}

void LevelManager::setNext() {
    if (curLevel <= kLastLevel - 1) ++curLevel;
}

void LevelManager::setPrevious() {
    if (curLevel > 0) --curLevel;
}

int LevelManager::getMinDistanceForCurLevel() const {
    switch (curChapter) {
        case 0: return 300;
        case 1: return 600;
        case 2: return 900;
        default: return -1;
    }
}
