#include "Classes/GameLayer.h"

#include <box2d/box2d.h>

#include "Classes/GameLayerDetail.h"
#include "Classes/Hero.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "Classes/LevelObserver.h"
#include "Classes/ScreenAssets.h"
#include "Classes/terrain.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"

using zv::AudioEngine;
using zv::Color3B;
using zv::Director;
using zv::Label;
using zv::Size;
using zv::Sprite;
using zv::Vec2;
using namespace gamelayer;

namespace {

// The level's observer hears of each input and may drop it.
bool inputAccepted(GameLayer& layer, LevelObserver::Input what) {
    LevelObserver* observer = LevelObserver::installed();
    return !observer || observer->input(layer, what);
}

}  // namespace

// Input and level flow ----------------------------------------------------

void GameLayer::touchesBegan(const zv::TouchSet&) {
    if (!inputAccepted(*this, LevelObserver::Input::FingerDown)) return;
    if (isVillainActive) return;  // the villain's run cannot be skipped
    if (showStory) {
        showStory = false;
        removeChildByTag(kStoryTag, true);
        initVillain();
        return;
    }
    if (showTutorial) {
        showTutorial = false;
        if (tutorialLayer) removeChild(tutorialLayer, true);
        tutorialLayer = nullptr;
        return;
    }
    if (isLevelOver) return;
    if (!hero->awake) {
        removeChildByTag(kTapLabelTag, true);
        removeChildByTag(kTapLabelFrontTag, true);
        schedule(&GameLayer::timeUp, 1.0f);
    }
    hero->runForceAnimation();
    isTouching = true;
}

void GameLayer::touchesMoved(const zv::TouchSet&) {}

void GameLayer::touchesEnded(const zv::TouchSet&) {
    if (!inputAccepted(*this, LevelObserver::Input::FingerUp)) return;
    liftFinger();
}

// The system takes a finger away (the app paused, the window lost the
// mouse): no finger is down any more, so the dive ends as on a lift.
void GameLayer::touchesCancelled(const zv::TouchSet&) {
    if (!inputAccepted(*this, LevelObserver::Input::FingerCancel)) return;
    liftFinger();
}

void GameLayer::liftFinger() {
    isTouching = false;
    hero->runNormalAnimation();
}

void GameLayer::initVillain() {
    setScale(1.4f);

    // Same shape and mass as the car, where the car waits (its body is
    // inactive until it wakes, so the two do not collide).
    villainBody = Hero::createCarShapedBody(world.get(), &villainFixture);
    isVillainActive = true;

    villainFlag = Sprite::createWithSpriteFrameName("flag.png");
    villainFlag->setAnchorPoint(Vec2(0.75f, 0.5f));
    b2Vec2 ball = villainBody->GetPosition();
    villainFlag->setPosition(ball.x * physics::kPointsPerMetre, ball.y * physics::kPointsPerMetre - 10);
    ground->itemBatch->addChild(villainFlag, kZVillainFlag);

    villainBody->SetEnabled(true);
    villainBody->SetLinearVelocity(b2Vec2(kBallStartVelocityX, 0));
    villainVelocityIndex = 0;
    AudioEngine::shared().playEffect("levelstart.mp3", false);
}

void GameLayer::destroyVillain() {
    Size win = winSize();
    isVillainActive = false;
    villainFlag->removeFromParentAndCleanup(true);
    villainFlag = nullptr;
    villainBody->DestroyFixture(villainFixture);
    villainFixture = nullptr;
    world->DestroyBody(villainBody);
    villainBody = nullptr;
    setScale(1.0f);

    Vec2 at(win.width / 2, 3 * win.height / 4);
    Label* shadow = makeLabel("Tap To start", 30, at, 255);
    shadow->setColor(Color3B(55, 55, 55));
    Label* front = makeLabel("Tap To start", 30, at, 220);
    addChild(shadow, kZTutorial, kTapLabelTag);
    addChild(front, kZTutorial, kTapLabelFrontTag);
    setupTutorial();
}

void GameLayer::setPauseItemImage(const char* file) {
    auto* item = static_cast<zv::MenuItemImage*>(hudMenu->getChildByTag(kPauseItemTag));
    if (!item) return;
    item->setNormalImage(Sprite::create(file));
    item->setSelectedImage(Sprite::create(file));
}

void GameLayer::showCoinDisplay(bool show) {
    for (int tag : {kCoinIconTag, kCoinLabelShadowTag, kCoinLabelTag})
        if (zv::Node* node = getChildByTag(tag)) node->setVisible(show);
    for (int tag : {kRetryItemTag, kHomeItemTag})
        if (zv::Node* node = hudMenu->getChildByTag(tag)) node->setVisible(!show);
}

void GameLayer::pauseGame(zv::Ref*) {
    if (!inputAccepted(*this, LevelObserver::Input::Pause)) return;
    Size win = winSize();
    AudioEngine& audio = AudioEngine::shared();
    if (!isPaused) {
        jni_ChartBoostLoadMore();
        showCoinDisplay(false);
        setPauseItemImage("Menu/playhud.png");

        pauseLayer = zv::LayerColor::create(zv::Color4B(0, 0, 0, 0), win.width, win.height);
        pauseLayer->ignoreAnchorPointForPosition(false);
        pauseLayer->setAnchorPoint(Vec2(0.5f, 0.5f));
        pauseLayer->setPosition(win.width / 2, win.height / 2);
        addChild(pauseLayer, kZPauseLayer);
        audio.pauseAllEffects();
        audio.pauseBackgroundMusic();
        pauseLayer->runAction(zv::FadeTo::create(0.2f, 200));
        // The director stops only after the overlay has faded in.
        zv::Action* pending =
            zv::Sequence::create({zv::DelayTime::create(0.2f), zv::CallFunc::create(this, &GameLayer::pauseAction)});
        pending->setTag(kPauseActionTag);
        runAction(pending);
        isPaused = true;

        Label* shadow = makeLabel("Game Paused", 26, Vec2(win.width / 2, win.height / 2), 130);
        shadow->setColor(Color3B(40, 40, 40));
        pauseLayer->addChild(shadow, 5);
        Label* front = makeLabel("Game Paused", 22, Vec2(win.width / 2, win.height / 2), 220);
        pauseLayer->addChild(front, 5);
    } else {
        showCoinDisplay(true);
        setPauseItemImage("Menu/pause.png");
        if (pauseLayer) pauseLayer->removeFromParentAndCleanup(true);
        pauseLayer = nullptr;
        isPaused = false;
        // A resume within 0.2 s of pausing comes before the director has been
        // paused: cancel that pending pause, or the game would freeze un-paused.
        stopActionByTag(kPauseActionTag);
        Director::shared().resume();
        audio.resumeBackgroundMusic();
    }
}

void GameLayer::pauseAction() { Director::shared().pause(); }

void GameLayer::cancelPendingPause() {
    // Leaving within 0.2 s of the pause button: the pause still pending on
    // this layer would otherwise fire while the next scene takes over (this
    // layer keeps running during a transition) and leave the game paused.
    stopActionByTag(kPauseActionTag);
    // It may also have fired in the very frame the level ended (the last
    // timer tick replaces the scene, then the actions run): a pause the
    // player gets no overlay for must not outlive the level.
    Director& director = Director::shared();
    if (isPaused && director.isPaused()) director.resume();
}

void GameLayer::onExitTransitionDidStart() {
    cancelPendingPause();
    CustomLayer::onExitTransitionDidStart();
}

void GameLayer::onExit() {
    cancelPendingPause();
    CustomLayer::onExit();
}

void GameLayer::tryAgain(zv::Ref*) {
    AudioEngine& audio = AudioEngine::shared();
    sendAnalytics("Level %d Tryagain", LevelManager::sharedLevelManager()->getCurLevel() + 1);
    audio.stopAllEffects();
    Director& director = Director::shared();
    if (director.isPaused()) director.resume();
    director.replaceScene(GameLayer::scene());
    audio.playEffect(screens::kTapSound, false);
    if (!levelManager->soundOff) audio.setBackgroundMusicVolume(1.0f);
}

void GameLayer::goHome(zv::Ref*) {
    AudioEngine& audio = AudioEngine::shared();
    sendAnalytics("Level %d Home", LevelManager::sharedLevelManager()->getCurLevel() + 1);
    Director& director = Director::shared();
    if (director.isPaused()) director.resume();
    audio.stopAllEffects();
    director.replaceScene(LevelMenu::scene());
    audio.stopBackgroundMusic();
    audio.playEffect("backloop.mp3", true);
    audio.playEffect(screens::kTapSound, false);
}

void GameLayer::keyBackClicked() {
    Director& director = Director::shared();
    if (director.isPaused()) director.resume();
    director.replaceScene(zv::TransitionScene::create(zv::TransitionKind::CrossFade, screens::kScreenChangeSeconds, HomeLayer::scene()));
    AudioEngine::shared().playEffect("backloop.mp3", true);
    AudioEngine::shared().stopBackgroundMusic();
}

// Destruction ---------------------------------------------------------------

GameLayer::~GameLayer() {
    if (LevelObserver* observer = LevelObserver::installed()) observer->levelGone(*this);
    stopAllActions();
    unscheduleAllSelectors();
    skyCoins.clear();
    // The terrain destroys its ground body in the world, so the world goes last.
    hero.reset();
    ground.reset();
    removeAllChildrenWithCleanup(true);
    world.reset();
}
