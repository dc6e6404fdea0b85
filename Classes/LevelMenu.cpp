#include "Classes/LevelMenu.h"

#include <string>

#include "Classes/GameLayer.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"

namespace {
constexpr const char* kFont = "aaaiight!";
}

zv::Scene* LevelMenu::scene() {
    zv::Scene* scene = zv::Scene::create();
    if (LevelMenu* layer = create()) scene->addChild(layer, 0);
    return scene;
}

LevelMenu* LevelMenu::create() {
    auto* layer = new LevelMenu();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LevelMenu::~LevelMenu() = default;

bool LevelMenu::init() {
    zv::Size win = zv::Director::shared().getWinSize();
    int level = LevelManager::sharedLevelManager()->getCurLevel();
    zv::Label* title = zv::Label::create("Level " + std::to_string(level + 1), kFont, 48);
    title->setPosition(win.width / 2, win.height * 3 / 5);
    addChild(title);
    zv::Label* hint = zv::Label::create("Tap to play", kFont, 26);
    hint->setPosition(win.width / 2, win.height / 3);
    addChild(hint);
    setTouchEnabled(true);
    return true;
}

void LevelMenu::touchesBegan(const zv::TouchSet&) {
    zv::Director::shared().replaceScene(GameLayer::scene());
    setTouchEnabled(false);
}

void LevelMenu::keyBackClicked() {
    zv::Director::shared().replaceScene(
        zv::TransitionScene::create(zv::TransitionKind::CrossFade, 0.7f, HomeLayer::scene()));
}
