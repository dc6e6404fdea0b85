#include "Classes/GameLayer.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Classes/GameOver.h"
#include "Classes/Hero.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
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
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/Texture2D.h"
#include "bridge/ServiceBridge.h"

using zv::AudioEngine;
using zv::Color3B;
using zv::Director;
using zv::Label;
using zv::Rect;
using zv::Size;
using zv::Sprite;
using zv::Vec2;

namespace {

// The level table: length in units of 50 points, rockets, perfect time and
// base time in seconds (the level allows base + 10), night, rain.
constexpr GameLayer::LevelParams kLevels[GameLayer::kLevelCount] = {
    {300, 1, 50, 60, false, false},   {300, 1, 50, 60, false, false},   {300, 1, 50, 60, false, true},
    {400, 2, 45, 60, false, true},    {400, 2, 45, 60, false, true},    {400, 2, 45, 60, false, false},
    {400, 2, 45, 60, false, false},   {400, 2, 45, 60, true, false},    {400, 2, 45, 60, true, false},
    {400, 2, 50, 65, true, false},    {650, 3, 40, 65, false, false},   {650, 3, 40, 65, false, false},
    {650, 3, 40, 65, false, false},   {650, 3, 40, 65, true, false},    {650, 3, 40, 65, true, false},
    {650, 3, 50, 70, true, true},     {650, 3, 50, 70, true, true},     {650, 3, 50, 70, true, true},
    {650, 3, 50, 70, true, true},     {700, 4, 60, 80, false, false},   {900, 4, 60, 80, false, false},
    {900, 4, 60, 80, false, false},   {900, 4, 60, 80, false, false},   {900, 4, 60, 80, true, false},
    {900, 4, 60, 80, true, false},    {900, 4, 70, 90, false, true},    {900, 4, 70, 90, false, true},
    {900, 4, 70, 90, false, true},    {900, 4, 70, 90, true, false},    {1000, 4, 85, 110, true, true},
};
constexpr int kExtraSeconds = 10;

// Physics: 32 points per metre, gravity in m/s^2, and the fixed step. The step
// is 1/60 s rounded to a float and then widened, so it is a hair longer than
// 1/60 s; catch-up is capped at five steps.
constexpr float kPtm = 32.0f;
constexpr float kGravityY = -7.0f;
const double kStep = static_cast<double>(1.0f / 60.0f);
constexpr int kMaxCatchUpSteps = 5;
constexpr int kVelocityIterations = 3;
constexpr int kPositionIterations = 2;

// The flag ball of the level-start run has the car's shape and mass.
constexpr float kBallStartVelocityX = 3.0f;
constexpr float kBallMinVelocityX = 6.0f;
constexpr int kVillainHistory = 10;
constexpr float kDegreesPerRadian = 57.29578f;

constexpr float kUnit = 50.0f;            // length unit, points
constexpr int kRunOutUnits = 26;          // the run-out ends this far past the level's end
constexpr float kCoinHitShrink = 0.85f;   // coins are easier to miss than their image
constexpr float kMaxRunOutZoom = 1.5f;

constexpr const char* kFont = "aaaiight!";

// Sky-coin rows and layer children z-orders.
constexpr int kZSky = 1;
constexpr int kZHills = 2;
constexpr int kZRain = 2;
constexpr int kZGround = 3;
constexpr int kZBar = 3;
constexpr int kZPauseLayer = 3;
constexpr int kZIcons = 4;
constexpr int kZHud = 5;
constexpr int kZTutorial = 10;
constexpr int kZStory = 11;
// Inside the ground's item batch.
constexpr int kZCar = 1;
constexpr int kZVillainFlag = 2;
constexpr int kZSkyCoins = 3;

// The process-wide values of the main loop: they start at 0 with the program
// and carry over from one level to the next.
double timeAccumulator = 0;
float cameraX = 0;

Size winSize() { return Director::shared().getWinSize(); }

// A box of the node's content size (scaled by `shrink`) centred on its position.
Rect hitBox(const zv::Node* node, float shrink = 1.0f) {
    Size s = node->getContentSize();
    float w = s.width * shrink, h = s.height * shrink;
    Vec2 p = node->getPosition();
    return Rect(p.x - w / 2, p.y - h / 2, w, h);
}

Label* makeLabel(const char* text, float size, Vec2 position, uint8_t opacity) {
    Label* label = Label::create(text, kFont, size);
    label->setHorizontalAlignment(zv::TextAlignment::Right);
    label->setPosition(position);
    label->setOpacity(opacity);
    return label;
}

void setRepeatParameters(Sprite* sprite, bool repeatVertically) {
    zv::Texture2D* texture = sprite->getTexture();
    if (!texture) return;
    zv::TexParams params = texture->texParams();
    params.minFilter = GL_LINEAR;
    params.magFilter = GL_LINEAR;
    params.wrapS = GL_REPEAT;
    if (repeatVertically) params.wrapT = GL_REPEAT;
    texture->setTexParameters(params);
}

void sendAnalytics(const char* format, int levelNumber) {
    char text[64];
    std::snprintf(text, sizeof text, format, levelNumber);
    jni_Analytics(text);
}

}  // namespace

const GameLayer::LevelParams& GameLayer::levelParams(int levelIndex) {
    // A corrupt store could hold any index; play the nearest real level.
    if (levelIndex < 0) levelIndex = 0;
    if (levelIndex >= kLevelCount) levelIndex = kLevelCount - 1;
    return kLevels[levelIndex];
}

double GameLayer::getTimeAccumulator() { return timeAccumulator; }
float GameLayer::getCameraX() { return cameraX; }
double GameLayer::physicsStep() { return kStep; }

void GameLayer::resetProcessWideState() {
    timeAccumulator = 0;
    cameraX = 0;
}

// Set-up ------------------------------------------------------------------

zv::Scene* GameLayer::scene() {
    zv::Scene* scene = zv::Scene::create();
    if (GameLayer* layer = create()) scene->addChild(layer, 0);
    return scene;
}

GameLayer* GameLayer::create() {
    auto* layer = new GameLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameLayer::GameLayer() = default;

bool GameLayer::init() {
    Size win = winSize();
    AudioEngine& audio = AudioEngine::shared();

    audio.stopAllEffects();
    coinCount = 0;
    zv::Texture2D::setDefaultAlphaPixelFormat(zv::PixelFormat::RGBA4444);
    lastCoinEffect = static_cast<unsigned>(-1);
    isTouching = false;
    showTutorial = true;
    heehaaPlayed = false;
    levelManager = LevelManager::sharedLevelManager();
    initLevel();
    isFinished = false;
    if (!levelManager->soundOff) {
        audio.setBackgroundMusicVolume(1.0f);
        audio.playBackgroundMusic("Unending_Moonwade.mp3", true);
    }
    loadGameplayResources();
    setupWorld();
    isPaused = false;

    ground = zv::RefPtr<terrain>::adopt(terrain::create(world.get(), isNight));
    ground->setLevel(levelLength, rocketCount);

    // The distant hills: one image repeated sideways, bottom edge on the
    // window's bottom, 100 points wider than the window on both sides.
    hillBackground = Sprite::create("backTerrain.png");
    setRepeatParameters(hillBackground, false);
    float hillHeight = hillBackground->getContentSize().height;
    hillBackground->setPosition(win.width / 2, win.height / 2 - (win.height - hillHeight) / 2);
    hillBackground->setTextureRect(Rect(0, 0, win.width + 200, hillHeight));

    addChild(ground, kZGround);
    genBackground();
    setTouchEnabled(true);
    scheduleUpdate();

    hero = zv::RefPtr<Hero>::adopt(new Hero());
    if (!hero->initWithWorld(world.get())) {
        // Without its frame the car is an empty sprite, but it still needs its body.
        hero->world = world.get();
        hero->createBody();
    }
    ground->itemBatch->addChild(hero, kZCar);

    isLevelOver = false;
    distance = 0;
    skyWrap1 = skyWrap2 = 0;
    buildHud();
    if (!showStory && !isVillainActive) initVillain();
    skyCoins.clear();
    buildCoinDisplay();
    buildSkyCoins();
    if (isNight) {
        skyBackground1->setColor(Color3B(90, 90, 140));
        skyBackground2->setColor(Color3B(90, 90, 140));
        hillBackground->setColor(Color3B(70, 70, 120));
    }
    if (isRaining) buildRain();
    buildProgressIndicator();
    return true;
}

void GameLayer::initLevel() {
    isVillainActive = false;
    isNight = false;
    isRaining = false;
    int level = levelManager->getCurLevel();
    showTutorial = level <= 2;
    const LevelParams& p = levelParams(level);
    levelLength = p.levelLength;
    rocketCount = p.rocketCount;
    perfectTime = p.perfectTime;
    isNight = p.night;
    isRaining = p.rain;
    timeLeft = p.baseTime + kExtraSeconds;
    isCleared = false;
    timeAllowance = timeLeft;

    showStory = false;
    if (level == 0) {
        showStory = true;
        Size win = winSize();
        Sprite* story = Sprite::create("story.jpg");
        story->setPosition(win.width / 2, win.height / 2);
        addChild(story, kZStory, kStoryTag);
    }
}

void GameLayer::setupWorld() {
    world = std::make_unique<b2World>(b2Vec2(0, kGravityY));
    world->SetAllowSleeping(true);
}

void GameLayer::genBackground() {
    Size win = winSize();
    skyBackground1 = Sprite::create("background.png");
    skyBackground2 = Sprite::create("background.png");
    skyBackground1->setPosition(win.width / 2, win.height / 2);
    skyBackground2->setPosition(win.width / 2 + skyBackground1->getContentSize().width, win.height / 2);
    addChild(hillBackground, kZHills);
    addChild(skyBackground1, kZSky);
    addChild(skyBackground2, kZSky);
}

void GameLayer::loadGameplayResources() {}

void GameLayer::buildHud() {
    Size win = winSize();
    auto* retry = zv::MenuItemImage::create("Menu/retry.png", "Menu/retry.png", "Menu/retry.png", this,
                                            &GameLayer::tryAgain);
    auto* home = zv::MenuItemImage::create("Menu/home.png", "Menu/home.png", "Menu/home.png", this,
                                           &GameLayer::goHome);
    auto* pause = zv::MenuItemImage::create("Menu/pause.png", "Menu/pause.png", "Menu/playhud.png", this,
                                            &GameLayer::pauseGame);
    retry->setTag(kRetryItemTag);
    home->setTag(kHomeItemTag);
    pause->setTag(kPauseItemTag);
    for (zv::MenuItem* item : {static_cast<zv::MenuItem*>(retry), static_cast<zv::MenuItem*>(home),
                               static_cast<zv::MenuItem*>(pause)})
        item->setScale(1.5f);

    Size r = retry->getContentSize();
    Size m = home->getContentSize();
    retry->setPosition(win.width / 2 + 8 * m.height, win.height - r.width);
    home->setPosition(retry->getPositionX() - r.width - 23, retry->getPositionY());
    pause->setPosition(retry->getPositionX() + m.width + 23, retry->getPositionY());

    hudMenu = zv::Menu::create({home, retry, pause});
    hudMenu->setPosition(0, 0);
    retry->setVisible(false);
    home->setVisible(false);
    addChild(hudMenu, kZHud);
}

void GameLayer::buildCoinDisplay() {
    zv::Node* retry = hudMenu->getChildByTag(kRetryItemTag);
    zv::Node* home = hudMenu->getChildByTag(kHomeItemTag);
    Vec2 r = retry->getPosition();
    float homeHeight = home->getContentSize().height;

    // The coin display sits where the hidden retry button is.
    Sprite* coinIcon = Sprite::createWithSpriteFrameName("coinfront.png");
    coinIcon->setPosition(r.x - coinIcon->getContentSize().width / 2, r.y);
    addChild(coinIcon, kZHud, kCoinIconTag);

    std::string text = std::to_string(coinCount);
    Vec2 labelPosition(coinIcon->getPositionX() + 0.75f * homeHeight, r.y);
    coinLabelShadow = makeLabel(text.c_str(), 26, labelPosition, 130);
    coinLabelShadow->setColor(Color3B(40, 40, 40));
    addChild(coinLabelShadow, kZHud, kCoinLabelShadowTag);
    coinLabel = makeLabel(text.c_str(), 22, labelPosition, 220);
    addChild(coinLabel, kZHud, kCoinLabelTag);
}

void GameLayer::buildSkyCoins() {
    Size win = winSize();
    zv::SpriteBatch* batch = ground->itemBatch;
    float lastX = 0;
    float w = 0;
    for (int i = 0; i < kSkyCoinColumns; ++i) {
        for (int row = 0; row < 2; ++row) {
            Sprite* coin = Sprite::createWithSpriteFrameName("coinfront.png");
            Size size = coin->getContentSize();
            w = size.width;
            float y = 5 * win.height / 3 + (row == 1 ? size.height + 10 : 0);
            lastX = 3 * i * size.width;
            coin->setPosition(lastX, y);
            coin->setScale(0.75f);
            batch->addChild(coin, kZSkyCoins);
            skyCoins.emplace_back(coin);
        }
    }
    skyCoinRowEnd = lastX + w / 2;
}

void GameLayer::buildRain() {
    Size win = winSize();
    Sprite* rain = Sprite::create("rain.png");
    setRepeatParameters(rain, true);
    rain->setPosition(win.width / 2, win.height / 2 + 35);
    rain->setRotation(30);
    rain->setColor(Color3B(150, 150, 150));
    rain->setOpacity(120);
    rainScroll = 0;
    addChild(rain, kZRain, kRainTag);
}

void GameLayer::buildProgressIndicator() {
    zv::Node* coinIcon = getChildByTag(kCoinIconTag);

    Sprite* xIcon = Sprite::createWithSpriteFrameName("x.png");
    xIcon->setPosition(coinIcon->getPositionX() - 2 * xIcon->getContentSize().width, coinIcon->getPositionY());
    xIcon->setScale(0.75f);
    addChild(xIcon, kZIcons);

    // The flag walks 2 points a second and meets the x when the time is up.
    Sprite* flagIcon = Sprite::createWithSpriteFrameName("flag.png");
    flagIcon->setScale(0.65f);
    flagIcon->setPosition(xIcon->getPositionX() - 2 * timeAllowance, xIcon->getPositionY());
    addChild(flagIcon, kZIcons, kFlagIconTag);
    flagIconStartX = flagIcon->getPositionX();

    Sprite* carIcon = Sprite::createWithSpriteFrameName("car_00.png");
    carIcon->setScale(0.65f);
    carIcon->setPosition(flagIcon->getPositionX() - levelLength / 5, xIcon->getPositionY() + 5);
    addChild(carIcon, kZIcons, kCarIconTag);
    carIconStartX = carIcon->getPositionX();

    Sprite* bar = Sprite::createWithSpriteFrameName("bar.png");
    float span = xIcon->getPositionX() - carIcon->getPositionX();
    bar->setPosition(carIconStartX + span / 2, carIcon->getPositionY() - 5);
    addChild(bar, kZBar);
    bar->setScale(static_cast<float>(2.1 - static_cast<double>(bar->getContentSize().width) / span));
    bar->setOpacity(200);
}

void GameLayer::setupTutorial() {
    if (!showTutorial) return;
    Size win = winSize();
    Sprite* picture = Sprite::create("tut.jpg");
    picture->setPosition(win.width / 2, win.height / 2);
    tutorialLayer = zv::Layer::create();
    tutorialLayer->setPosition(0, 0);
    Label* shadow = makeLabel("Tap To Continue", 30, Vec2(win.width / 2, 50), 255);
    shadow->setColor(Color3B(55, 55, 55));
    Label* front = makeLabel("Tap To Continue", 30, shadow->getPosition(), 220);
    front->setColor(Color3B(0, 91, 184));
    tutorialLayer->addChild(picture);
    tutorialLayer->addChild(shadow);
    tutorialLayer->addChild(front);
    addChild(tutorialLayer, kZTutorial);
}

// The frame update --------------------------------------------------------

int GameLayer::advancePhysics(double dt) {
    timeAccumulator += dt;
    // After a long stall drop the excess and take a single step: the game
    // slows down rather than jumping ahead.
    if (timeAccumulator > kMaxCatchUpSteps * kStep) timeAccumulator = kStep;
    int steps = 0;
    while (timeAccumulator >= kStep) {
        timeAccumulator -= kStep;
        world->Step(static_cast<float>(kStep), kVelocityIterations, kPositionIterations);
        world->ClearForces();
        ++steps;
    }
    physicsSteps += steps;
    return steps;
}

void GameLayer::update(float dt) {
    // 1. The run-out is over once the car is far enough past the end. This
    // holds in every later frame too, so several sequences may start; the
    // first to fire ends the scene.
    if (isLevelOver && hero->getPositionX() / kUnit >= static_cast<float>(levelLength + kRunOutUnits)) {
        hero->stopCatching();
        isFinished = true;
        runAction(zv::Sequence::create({zv::DelayTime::create(1.5f), zv::CallFunc::create(this, &GameLayer::clearLevel)}));
    }

    // 2. Input: the first frame with a finger down wakes the car, later ones dive.
    if (!isLevelOver) {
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

    hero->limitVelocity();
    hero->setPower(ground->getPowers());
    hitBlocks();
    advancePhysics(dt);
    if (isVillainActive) advanceLevelStartRun();
    hero->update();
    float zoom = followWithZoom();
    followWithCamera();

    skyBackground1->setBlendFunc(zv::BlendFunc::disable());
    skyBackground2->setBlendFunc(zv::BlendFunc::disable());
    if (cameraX != 0) ground->setOffsetX(cameraX);
    if (isRaining) scrollRain();
    scrollBackgrounds(zoom);
    setHeroAction();

    // 15. Finish by distance (the distance of the previous frame).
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
    scanSkyCoins();
    scanGroundCoins();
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

void GameLayer::advanceLevelStartRun() {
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
    villainFlag->setPosition(ball.x * kPtm, ball.y * kPtm - 5);
    villainFlag->setRotation(-direction.angle() * kDegreesPerRadian);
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
    if (auto* rain = static_cast<Sprite*>(getChildByTag(kRainTag)))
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
    distance = static_cast<int>(cameraX) / 50;
    // The flag icon walks with the timer, so the car icon meets it exactly
    // when the distance reaches the level's length.
    zv::Node* carIcon = getChildByTag(kCarIconTag);
    zv::Node* flagIcon = getChildByTag(kFlagIconTag);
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
        if (zv::Node* flagIcon = getChildByTag(kFlagIconTag)) flagIcon->setPositionX(flagIcon->getPositionX() + 2);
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
                zv::TransitionScene::create(zv::TransitionKind::FadeTopRight, 0.7f, GameOver::scene()));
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

// Input and level flow ----------------------------------------------------

void GameLayer::touchesBegan(const zv::TouchSet&) {
    if (isVillainActive) return;  // the level-start run cannot be skipped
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
    isTouching = false;
    hero->runNormalAnimation();
}

// A cancelled touch leaves the car diving until a later touch ends.
void GameLayer::touchesCancelled(const zv::TouchSet&) {}

void GameLayer::initVillain() {
    setScale(1.4f);

    // Same shape and mass as the car, where the car waits (its body is
    // inactive until it wakes, so the two do not collide).
    villainBody = Hero::createCarShapedBody(world.get(), &villainFixture);
    isVillainActive = true;

    villainFlag = Sprite::createWithSpriteFrameName("flag.png");
    villainFlag->setAnchorPoint(Vec2(0.75f, 0.5f));
    b2Vec2 ball = villainBody->GetPosition();
    villainFlag->setPosition(ball.x * kPtm, ball.y * kPtm - 10);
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
}

void GameLayer::tryAgain(zv::Ref*) {
    cancelPendingPause();
    AudioEngine& audio = AudioEngine::shared();
    sendAnalytics("Level %d Tryagain", LevelManager::sharedLevelManager()->getCurLevel() + 1);
    audio.stopAllEffects();
    Director& director = Director::shared();
    if (director.isPaused()) director.resume();
    director.replaceScene(GameLayer::scene());
    audio.playEffect("tap.mp3", false);
    if (!levelManager->soundOff) audio.setBackgroundMusicVolume(1.0f);
}

void GameLayer::goHome(zv::Ref*) {
    cancelPendingPause();
    AudioEngine& audio = AudioEngine::shared();
    sendAnalytics("Level %d Home", LevelManager::sharedLevelManager()->getCurLevel() + 1);
    Director& director = Director::shared();
    if (director.isPaused()) director.resume();
    audio.stopAllEffects();
    director.replaceScene(LevelMenu::scene());
    audio.stopBackgroundMusic();
    audio.playEffect("backloop.mp3", true);
    audio.playEffect("tap.mp3", false);
}

void GameLayer::keyBackClicked() {
    cancelPendingPause();
    Director& director = Director::shared();
    if (director.isPaused()) director.resume();
    director.replaceScene(zv::TransitionScene::create(zv::TransitionKind::CrossFade, 0.7f, HomeLayer::scene()));
    AudioEngine::shared().playEffect("backloop.mp3", true);
    AudioEngine::shared().stopBackgroundMusic();
}

// Destruction ---------------------------------------------------------------

GameLayer::~GameLayer() {
    stopAllActions();
    unscheduleAllSelectors();
    skyCoins.clear();
    // The terrain destroys its ground body in the world, so the world goes last.
    hero.reset();
    ground.reset();
    removeAllChildrenWithCleanup(true);
    world.reset();
}
