#include "Classes/HomeLayer.h"

#include "Classes/LevelMenu.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "bridge/ServiceBridge.h"

namespace {
constexpr zv::Color4B kBackground(40, 110, 170, 255);  // a daytime sky blue, behind the picture
}  // namespace

zv::Scene* HomeLayer::scene() {
    zv::Scene* scene = zv::Scene::create();
    if (!scene) return nullptr;
    if (HomeLayer* layer = HomeLayer::create()) scene->addChild(layer);
    return scene;
}

HomeLayer* HomeLayer::create() {
    auto* layer = new HomeLayer();
    if (!layer->setup()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HomeLayer::setup() {
    zv::Size win = zv::Director::shared().getWinSize();
    addChild(zv::LayerColor::create(kBackground), 0);
    // The title picture, with the play button over it; a touch anywhere plays.
    zv::Sprite* picture = zv::Sprite::create("home.jpg");
    picture->setPosition(win.width / 2, win.height / 2);
    addChild(picture, 1);
    zv::Sprite* play = zv::Sprite::create("Menu/play.png");
    play->setPosition(win.width * 3 / 4, win.height / 4);
    addChild(play, 2);
    // Every sprite frame of the game comes from this one sheet.
    zv::SpriteFrameCache::shared().addSpriteFramesWithFile("main.plist");
    setTouchEnabled(true);
    return true;
}

void HomeLayer::touchesBegan(const zv::TouchSet&) {
    zv::Director::shared().replaceScene(
        zv::TransitionScene::create(zv::TransitionKind::CrossFade, 0.7f, LevelMenu::scene()));
    setTouchEnabled(false);
}

void HomeLayer::keyBackClicked() {
    zv::Director::shared().end();
    jni_ChartBoostLoadMore();
}
