#include "Classes/GameOver.h"

#include <string>

#include "Classes/GameLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "engine/director/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

namespace {
constexpr const char* kFont = "aaaiight!";
}

zv::Scene* GameOver::scene() {
    zv::Scene* scene = zv::Scene::create();
    if (GameOver* layer = create()) scene->addChild(layer, 0);
    return scene;
}

GameOver* GameOver::create() {
    auto* layer = new GameOver();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameOver::~GameOver() = default;

bool GameOver::init() {
    LevelManager* levels = LevelManager::sharedLevelManager();
    zv::Size win = zv::Director::shared().getWinSize();
    levelCleared = levels->getCurLevelStatus();
    int stars = 0;
    if (levelCleared) {
        int level = levels->getCurLevel();
        stars = starsFor(levels->getTotalTime(), levels->getPerfectTime(), levels->getUserTime(),
                         levels->getObtainedRockets(), levels->getTotalRockets(), levels->getCoins(), coinTarget(level));
        levels->updateLevel(level, stars);
    }

    zv::Sprite* picture = zv::Sprite::create(levelCleared ? "missioncleared.jpg" : "missionfailed.jpg");
    picture->setPosition(win.width / 2, win.height / 2);
    addChild(picture, -1);
    std::string title = "Level " + std::to_string(levels->getCurLevel() + 1) + (levelCleared ? " cleared" : " failed");
    zv::Label* heading = zv::Label::create(title, kFont, 40);
    heading->setPosition(win.width / 2, win.height * 0.82f);
    addChild(heading);
    if (levelCleared) {
        std::string details = "Coins " + std::to_string(levels->getCoins()) + "   Rockets " +
                              std::to_string(levels->getObtainedRockets()) + "/" +
                              std::to_string(levels->getTotalRockets()) + "   Time " +
                              std::to_string(levels->getUserTime()) + " s   Stars " + std::to_string(stars);
        zv::Label* line = zv::Label::create(details, kFont, 26);
        line->setPosition(win.width / 2, win.height * 0.7f);
        addChild(line);
    }
    zv::Label* hint = zv::Label::create("Tap to continue", kFont, 26);
    hint->setPosition(win.width / 2, win.height * 0.58f);
    addChild(hint);
    setTouchEnabled(true);
    return true;
}

void GameOver::touchesBegan(const zv::TouchSet&) {
    LevelManager* levels = LevelManager::sharedLevelManager();
    zv::Director& director = zv::Director::shared();
    if (!levelCleared) {
        director.replaceScene(GameLayer::scene());
    } else if (levels->isLastLevel()) {
        director.replaceScene(LevelMenu::scene());
    } else {
        levels->setNext();
        director.replaceScene(GameLayer::scene());
    }
    // One screen change per results screen, however many fingers follow.
    setTouchEnabled(false);
}

int GameOver::coinTarget(int levelIndex) {
    if (levelIndex <= 2) return 15;
    if (levelIndex <= 4) return 20;
    if (levelIndex <= 9) return 25;
    if (levelIndex <= 14) return 30;
    if (levelIndex <= 19) return 35;
    return 40;
}

int GameOver::starsFor(int totalTime, int perfectTime, int userTime, int obtainedRockets, int totalRockets, int coins,
                       int target) {
    int left = totalTime - userTime;
    int slack = totalTime - perfectTime;
    bool allRockets = obtainedRockets == totalRockets;
    bool halfway = obtainedRockets >= totalRockets / 2 && coins >= target / 2;
    int stars = 0;
    if (left >= slack / 3) stars = allRockets && coins >= target ? 2 : 1;
    if (left >= (2 * slack) / 3 && (allRockets || coins >= target || halfway)) stars = 2;
    if (left >= slack && obtainedRockets >= totalRockets && coins >= target) stars = 3;
    if (stars == 0 && (allRockets || halfway)) stars = 1;
    return stars;
}
