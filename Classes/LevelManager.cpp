#include "Classes/LevelManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/director/Director.h"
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

/// Every stored key with its range; what a damaged file gives up is kept only within them.
bool keepSalvaged(const std::string& key, int& value) {
    int low = 0, high = INT_MAX;
    int level = -1;
    char rest = 0;
    if (key == "LevelsCleared") high = LevelManager::kTotalLevels;
    else if (key == "Promotion") high = LevelManager::kTotalBadges;
    else if (key == "Launched") high = INT_MAX;
    else if (std::sscanf(key.c_str(), "Level%d%c", &level, &rest) == 1 && isValidLevel(level) && key == levelKey(level))
        high = kMaxStars;
    else
        return false;
    value = std::clamp(value, low, high);
    return true;
}

/// Saves that found the file locked are tried again every `kInterval` seconds of play until one succeeds.
class SaveRetry : public zv::Ref {
public:
    static constexpr float kInterval = 0.5f;
    void retry(float) {
        zv::Director::shared().getScheduler().unschedule(this, zv::scheduleSelector(&SaveRetry::retry));
        LevelManager::sharedLevelManager()->save();
    }
};

SaveRetry& saveRetry() {
    static SaveRetry* retry = new SaveRetry;  // never released: the scheduler may hold it at exit
    return *retry;
}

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
    store().setSalvageFilter(keepSalvaged);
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

void LevelManager::save() {
    bool saved = store().flush();
    pullStored();
    if (!saved && store().hasPendingWrites())
        zv::Director::shared().getScheduler().schedule(&saveRetry(), zv::scheduleSelector(&SaveRetry::retry),
                                                       SaveRetry::kInterval, false);
}

void LevelManager::pullStored() {
    // Another copy of the game may have saved more since this one started.
    allClearedLevels = std::max(allClearedLevels, std::clamp(store().getIntegerForKey("LevelsCleared", 0), 0, kTotalLevels));
    for (int i = 0; i < allClearedLevels; ++i)
        levelStars[i] = std::max(levelStars[i], store().getIntegerForKey(levelKey(i), kDefaultStarsOfClearedLevel));
    promotion = std::max(promotion, store().getIntegerForKey("Promotion", 0));
    launched = std::max(launched, store().getIntegerForKey("Launched", 0));
}

int LevelManager::getLaunchValue() {
    // Added to what the file holds when saved, so two copies count two launches.
    // A count edited to the int maximum stays there rather than wrapping to negative.
    if (launched < INT_MAX) ++launched;
    store().addToIntegerForKey("Launched", 1);
    save();
    return launched;
}

int LevelManager::getPromotion() const { return std::clamp(promotion, 0, kTotalBadges); }

void LevelManager::setPromotion() {
    // From the count the screens show: one badge more than an edited -100 is 1, not -99.
    promotion = std::max(promotion, getPromotion() + 1);
    store().raiseIntegerForKey("Promotion", promotion);
    save();
}

int LevelManager::getLevelStars(int level) const {
    // A store edited outside the game may hold any number; the screens index
    // their three stars with it.
    return isValidLevel(level) ? std::clamp(levelStars[level], 0, kMaxStars) : 0;
}

void LevelManager::updateLevel(int level, int stars) {
    if (!isValidLevel(level)) return;
    // Stored as "keep the larger", so a copy of the game that started earlier never lowers them.
    if (isLevelCleared(level)) {
        if (levelStars[level] >= stars) return;
        levelStars[level] = stars;
        store().raiseIntegerForKey(levelKey(level), stars);
        save();
        return;
    }
    ++allClearedLevels;
    levelStars[level] = stars;
    store().raiseIntegerForKey(levelKey(level), stars);
    store().raiseIntegerForKey("LevelsCleared", allClearedLevels);
    save();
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
