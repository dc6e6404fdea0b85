#include "Classes/GameLayer.h"

#include <cmath>
#include <string>

#include <box2d/box2d.h>

#include "Classes/CarFrame.h"
#include "Classes/GameLayerDetail.h"
#include "Classes/GameOver.h"
#include "Classes/Hero.h"
#include "Classes/LevelManager.h"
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
#include "engine/nodes/Sprite.h"

using zv::AudioEngine;
using zv::Director;
using zv::Rect;
using zv::Size;
using zv::Sprite;
using zv::Vec2;
using namespace gamelayer;

namespace {

// The process-wide values of the main loop: they start at 0 with the program
// and carry over from one level to the next.
double timeAccumulator = 0;
float cameraX = 0;

}  // namespace

double GameLayer::getTimeAccumulator() { return timeAccumulator; }
float GameLayer::getCameraX() { return cameraX; }
double GameLayer::physicsStep() { return physics::kStep; }

void GameLayer::resetProcessWideState() { setProcessWideState(0, 0); }

void GameLayer::setProcessWideState(double accumulatedSeconds, float camera) {
    timeAccumulator = accumulatedSeconds;
    cameraX = camera;
}

// The frame update --------------------------------------------------------

int GameLayer::advancePhysics(double dt) {
    timeAccumulator += dt;
    // After a long stall drop the excess and take a single step: the game
    // slows down rather than jumping ahead.
    if (timeAccumulator > physics::kMaxCatchUpSteps * physics::kStep) timeAccumulator = physics::kStep;
    int steps = 0;
    while (timeAccumulator >= physics::kStep) {
        timeAccumulator -= physics::kStep;
        physics::step(*world);
        ++steps;
    }
    physicsSteps += steps;
    return steps;
}

// The scene's own steps of a frame, in the order that playCarFrame gives them.
struct GameLayer::FrameSteps {
    GameLayer& layer;
    float dt;
    void applyTouch() { layer.applyTouch(); }
    void limitSpeed() { layer.hero->limitVelocity(); }
    void pickUpRockets() { layer.hero->setPower(layer.ground->getPowers()); }
    void hitBlocks() { layer.hitBlocks(); }
    void stepPhysics() { layer.advancePhysics(dt); }
    void followCar() { layer.followCar(); }
    void collectCoins() {
        layer.scanSkyCoins();
        layer.scanGroundCoins();
    }
};

void GameLayer::update(float dt) {
    LevelObserver* observer = LevelObserver::installed();
    if (observer) observer->frameStarting(*this, dt);
    // The run-out is over once the car is far enough past the end. This
    // holds in every later frame too, so several sequences may start; the
    // first to fire ends the scene.
    if (isLevelOver && hero->getPositionX() / terrain::kUnit >= static_cast<float>(levelLength + kRunOutUnits)) {
        hero->stopCatching();
        isFinished = true;
        runAction(zv::Sequence::create({zv::DelayTime::create(1.5f), zv::CallFunc::create(this, &GameLayer::clearLevel)}));
    }
    FrameSteps steps{*this, dt};
    playCarFrame(steps);
    if (observer) observer->frameEnded(*this);
}

void GameLayer::applyTouch() {
    // The first frame with a finger down wakes the car, later ones dive.
    if (isLevelOver) return;
    if (isTouching) {
        if (!hero->awake) {
            hero->wake();
        } else {
            hero->dive();
            hero->diving = true;
        }
    } else {
        hero->diving = false;
    }
}

void GameLayer::followCar() {
    if (isVillainActive) advanceVillain();
    hero->update();
    float zoom = followWithZoom();
    followWithCamera();

    skyBackground1->setBlendFunc(zv::BlendFunc::disable());
    skyBackground2->setBlendFunc(zv::BlendFunc::disable());
    if (cameraX != 0) ground->setOffsetX(cameraX);
    if (isRaining) scrollRain();
    scrollBackgrounds(zoom);
    setHeroAction();

    // Finish by distance (the distance of the previous frame).
    if (distance >= levelLength && !isLevelOver) {
        AudioEngine& audio = AudioEngine::shared();
        unschedule(&GameLayer::timeUp);
        isLevelOver = true;
        if (!levelManager->soundOff) audio.setBackgroundMusicVolume(0.3f);
        audio.playEffect("levelend.mp3", false);
        audio.stopBackgroundMusic();
        runAction(zv::Sequence::create({zv::DelayTime::create(1.0f), zv::CallFunc::create(this, &GameLayer::clearLevel)}));
    }

    if (!isLevelOver && cameraX != 0) showProgress();
}

void GameLayer::hitBlocks() {
    Rect carBox = hitBox(hero);
    for (const auto& block : *ground->getBlocks()) {
        // A burst block stays in the list, hidden: it bursts only once.
        if (!block->isVisible() || !hitBox(block).intersectsRect(carBox)) continue;
        AudioEngine::shared().playEffect("stone.mp3", false);
        hero->blockCollide();
        block->setTag(terrain::kHitBlockTag);
        ground->explodeBlock();
        block->setVisible(false);
    }
}

void GameLayer::advanceVillain() {
    // The flag turns along the ball's path, smoothed over the last frames.
    b2Vec2 v = villainBody->GetLinearVelocity();
    Vec2 direction(v.x, v.y);
    for (const Vec2& past : villainVelocities) direction += past;
    villainVelocities[villainVelocityIndex] = Vec2(v.x, v.y);
    villainVelocityIndex = (villainVelocityIndex + 1) % kVillainHistory;

    // Keep it rolling right, and push it down once it starts to fall.
    if (villainBody->GetLinearVelocity().x < kBallMinVelocityX)
        villainBody->SetLinearVelocity(b2Vec2(kBallMinVelocityX, villainBody->GetLinearVelocity().y));
    b2Vec2 now = villainBody->GetLinearVelocity();
    if (now.y < -1.5f && now.y > -7.0f) villainBody->SetLinearVelocity(b2Vec2(now.x, now.y - 2));

    b2Vec2 ball = villainBody->GetPosition();
    villainFlag->setPosition(ball.x * physics::kPointsPerMetre, ball.y * physics::kPointsPerMetre - 5);
    villainFlag->setRotation(-direction.angle() * physics::kDegreesPerRadian);
    if (getScale() > 1.002f) setScale(getScale() - 0.002f);
    if (villainFlag->getPositionX() >= winSize().width + villainFlag->getContentSize().width / 2) destroyVillain();
}

float GameLayer::followWithZoom() {
    // A car flying higher than 3/4 of the window shrinks the world with it.
    float s = (3 * winSize().height / 4) / hero->getPositionY();
    if (s > 1) s = 1;
    if (s < 0.45f && !heehaaPlayed && !hero->boosted) {
        heehaaPlayed = true;
        AudioEngine::shared().playEffect("heehaa.mp3", false);
    } else if (s == 1 && heehaaPlayed) {
        heehaaPlayed = false;
    }
    ground->setScale(s);
    hillBackground->setScale(0.9f + 0.2f * s);
    return s;
}

void GameLayer::followWithCamera() {
    float carX = hero->getPositionX();
    if (!hero->catching && !isFinished) {
        cameraX = carX;
    } else if (hero->catching && !isFinished) {
        // The run-out: the camera trails at half the car's speed while the
        // layer zooms in and sinks.
        if (carX - cameraX >= 5) cameraX += hero->body->GetLinearVelocity().x / 2;
        if (getScale() < kMaxRunOutZoom) {
            setScale(getScale() + 0.01f);
            setPositionY(getPositionY() - 2);
        } else {
            hero->zoomedIn = true;
        }
    }
}

void GameLayer::scrollRain() {
    Size win = winSize();
    if (rain)
        rain->setTextureRect(Rect(0, static_cast<float>(rainScroll), 1.5f * win.width, 1.5f * win.height));
    rainScroll -= 5;
}

void GameLayer::scrollBackgrounds(float zoom) {
    // The distant hills move at three tenths of the camera's speed, the sky
    // at a tenth; the two sky images leapfrog each other to the right.
    Size win = winSize();
    Size hillRect = hillBackground->getTextureRect().size;
    hillBackground->setTextureRect(
        Rect(static_cast<float>(0.3 * cameraX + 0.2 * zoom), 0, hillRect.width, hillRect.height));
    double skyShift = 0.1 * cameraX * getScale();
    skyBackground1->setPositionX(static_cast<float>(win.width / 2 + skyWrap1 - skyShift));
    skyBackground2->setPositionX(static_cast<float>(3 * win.width / 2 + skyWrap2 - skyShift));
    if (skyBackground2->getPositionX() <= -win.width / 2) skyWrap2 += 2 * skyBackground2->getContentSize().width;
    if (skyBackground1->getPositionX() <= -win.width / 2) skyWrap1 += 2 * skyBackground1->getContentSize().width;
}

void GameLayer::showProgress() {
    distance = static_cast<int>(cameraX) / terrain::kUnit;
    // The flag icon walks with the timer, so the car icon meets it exactly
    // when the distance reaches the level's length.
    if (carIcon && flagIcon) {
        carIcon->setPositionX(carIconStartX + (distance / 5) * (flagIcon->getPositionX() - carIconStartX) /
                                                  (flagIconStartX - carIconStartX));
    }
    std::string text = std::to_string(coinCount);
    coinLabel->setString(text);
    coinLabelShadow->setString(text);
}

bool GameLayer::isBehindCamera(const Sprite* coin) const {
    return (coin->getPositionX() - cameraX) + winSize().width / 3 < -coin->getContentSize().width / 2;
}

void GameLayer::scanSkyCoins() {
    Rect carBox = hitBox(hero);
    for (const auto& coin : skyCoins) {
        if (coin->isVisible() && hitBox(coin, kCoinHitShrink).intersectsRect(carBox)) collectCoin(coin);
        // Coins left behind go to the front of the rows: they never end.
        if (isBehindCamera(coin)) {
            coin->setPosition(skyCoinRowEnd + 2 * coin->getContentSize().width, coin->getPositionY());
            skyCoinRowEnd = coin->getPositionX();
            coin->setVisible(true);
        }
    }
}

void GameLayer::scanGroundCoins() {
    SpriteList* coins = ground->getCoins();
    if (!coins || coins->empty()) return;
    Rect carBox = hitBox(hero);
    for (size_t i = 0; i < coins->size();) {
        Sprite* coin = (*coins)[i];
        if (coin->isVisible() && hitBox(coin, kCoinHitShrink).intersectsRect(carBox)) collectCoin(coin);
        if (isBehindCamera(coin)) {
            // The batch still holds the coin while it leaves the list.
            coins->erase(coins->begin() + static_cast<std::ptrdiff_t>(i));
            coin->removeFromParentAndCleanup(true);
            ground->coinCount -= 1;
            continue;
        }
        ++i;
    }
}

void GameLayer::collectCoin(Sprite* coin) {
    AudioEngine& audio = AudioEngine::shared();
    coinCount += 1;
    // Only one coin sound at a time: a new coin cuts the previous one off.
    if (coinCount > 1) audio.stopEffect(lastCoinEffect);
    coin->setVisible(false);
    lastCoinEffect = audio.playEffect("coin.mp3", false);
}

void GameLayer::setHeroAction() {
    if (!hero->awake) return;
    if (hero->body->GetContactList()) {
        hero->noStunt();
    } else if (!hero->isDoingStunt() && hero->getPositionY() > 3 * winSize().height / 4) {
        hero->doStunt();
    }
}

void GameLayer::timeUp(float) {
    if (timeLeft > 0) {
        if (isLevelOver) return;
        timeLeft -= 1;
        if (flagIcon) flagIcon->setPositionX(flagIcon->getPositionX() + 2);
    } else if (timeLeft == 0) {
        isLevelOver = true;
        timeLeft = -1;
        levelManager->setCurLevelStatus(false);
    } else if (timeLeft == -1) {
        Director::shared().replaceScene(GameOver::scene());
        AudioEngine::shared().stopBackgroundMusic();
    }
}

void GameLayer::clearLevel() {
    if (!isCleared) {
        levelManager->setCurLevelStatus(true);
        levelManager->setTotalRockets(rocketCount);
        levelManager->setTotalTime(timeAllowance);
        levelManager->setUserTime(timeAllowance - timeLeft);
        levelManager->setPerfectTime(perfectTime);
        levelManager->setObtainedRockets(hero->rocketsCollected);
        levelManager->setCoins(coinCount);
        if (isFinished) {
            Director::shared().replaceScene(
                zv::TransitionScene::create(zv::TransitionKind::FadeTopRight, screens::kScreenChangeSeconds, GameOver::scene()));
            AudioEngine::shared().stopBackgroundMusic();
            isCleared = true;
            clearLevel();
        } else {
            hero->setCatching();
        }
    } else {
        // The scene being replaced is left empty.
        unscheduleUpdate();
        removeAllChildrenWithCleanup(true);
        stopAllActions();
        unscheduleAllSelectors();
        removeFromParentAndCleanup(true);
    }
}
