#include "Classes/GameOver.h"

#include <string>

#include "Classes/GameLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "engine/director/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"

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

    std::string title = "Level " + std::to_string(levels->getCurLevel() + 1) + (levelCleared ? " cleared" : " failed");
    zv::Label* heading = zv::Label::create(title, kFont, 40);
    heading->setPosition(win.width / 2, win.height * 2 / 3);
    addChild(heading);
    if (levelCleared) {
        std::string details = "Coins " + std::to_string(levels->getCoins()) + "   Rockets " +
                              std::to_string(levels->getObtainedRockets()) + "/" +
                              std::to_string(levels->getTotalRockets()) + "   Time " +
                              std::to_string(levels->getUserTime()) + " s";
        zv::Label* line = zv::Label::create(details, kFont, 26);
        line->setPosition(win.width / 2, win.height / 2);
        addChild(line);
    }
    zv::Label* hint = zv::Label::create("Tap to continue", kFont, 26);
    hint->setPosition(win.width / 2, win.height / 4);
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
