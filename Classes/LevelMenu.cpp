#include "Classes/LevelMenu.h"

#include <string>

#include "Classes/GameLayer.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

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
    zv::Sprite* sky = zv::Sprite::create("background.png");
    sky->setPosition(win.width / 2, win.height / 2);
    addChild(sky, 0);
    zv::Sprite* button = zv::Sprite::create("Menu/level.png");
    button->setPosition(win.width / 2, win.height * 3 / 5);
    addChild(button, 1);
    zv::Label* number = zv::Label::create(std::to_string(level + 1), kFont, 64);
    number->setPosition(button->getPosition());
    addChild(number, 2);
    zv::Label* hint = zv::Label::create("Tap to play level " + std::to_string(level + 1), kFont, 26);
    hint->setPosition(win.width / 2, win.height / 4);
    hint->setColor(zv::Color3B(30, 70, 130));  // dark enough for the pale bottom of the sky
    addChild(hint, 2);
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
