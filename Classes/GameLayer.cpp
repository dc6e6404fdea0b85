/*
 * Builds the screen for one level, from the row of the level table to a scene ready for its first
 * frame. init() runs the set-up steps in a fixed order, because later steps read what earlier ones
 * left behind: the level's parameters size the terrain, the physics world must exist before the
 * terrain and the car, and the terrain's item batch takes the car and the sky coins. The display
 * along the top is laid out as a chain, each group placed from the position of the one before it.
 * The tutorial is the exception: it is set up only once the villain's run has ended.
 */
#include "Classes/GameLayer.h"

#include <cmath>
#include <string>

#include <box2d/box2d.h>

#include "Classes/GameLayerDetail.h"
#include "Classes/Hero.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelObserver.h"
#include "Classes/ScreenFactory.h"
#include "Classes/terrain.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/GL.h"
#include "engine/render/Texture2D.h"

using zv::AudioEngine;
using zv::Color3B;
using zv::Label;
using zv::Rect;
using zv::Size;
using zv::Sprite;
using zv::Vec2;
using namespace gamelayer;

namespace {

// The level table: length in units of 50 points, rockets, perfect time and
// base time in seconds (the level allows base + 10), night, rain.
constexpr GameLayer::LevelParams kLevels[LevelManager::kTotalLevels] = {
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

// The distant hills and the rain are textures that repeat as they scroll.
void setRepeatParameters(zv::Sprite* sprite, bool repeatVertically) {
    // The current parameters are read, changed and written back, so the hills, which repeat only
    // sideways, keep whatever vertical wrap their texture had. A sprite without a texture is left
    // alone.
    zv::Texture2D* texture = sprite->getTexture();
    if (!texture) return;
    zv::TexParams params = texture->texParams();
    params.minFilter = GL_LINEAR;
    params.magFilter = GL_LINEAR;
    params.wrapS = GL_REPEAT;
    if (repeatVertically) params.wrapT = GL_REPEAT;
    texture->setTexParameters(params);
}


}  // namespace

const GameLayer::LevelParams& GameLayer::levelParams(int levelIndex) {
    // A corrupt store could hold any index; play the nearest real level.
    if (levelIndex < 0) levelIndex = 0;
    // The last valid index is one below the count, so an index equal to kTotalLevels also gets the
    // last row.
    if (levelIndex >= LevelManager::kTotalLevels) levelIndex = LevelManager::kTotalLevels - 1;
    return kLevels[levelIndex];
}

// Set-up ------------------------------------------------------------------

zv::Scene* GameLayer::scene() { return screens::sceneOf(&GameLayer::create); }

GameLayer* GameLayer::create() { return screens::madeWith(new GameLayer(), &GameLayer::init); }

GameLayer::GameLayer() = default;

bool GameLayer::init() {
    Size win = winSize();
    AudioEngine& audio = AudioEngine::shared();
    // The observer is told twice: here, before anything of the level exists, and at the end of
    // init() with the finished layer.
    if (LevelObserver* observer = LevelObserver::installed()) observer->levelBuilding();

    audio.stopAllEffects();
    coinCount = 0;
    zv::Texture2D::setDefaultAlphaPixelFormat(zv::PixelFormat::RGBA4444);
    lastCoinEffect = static_cast<unsigned>(-1);
    isTouching = false;
    showTutorial = true;
    heehaaPlayed = false;
    levelManager = LevelManager::sharedLevelManager();
    // Must come before the terrain is made: it sets isNight, levelLength and rocketCount, which
    // the terrain takes below. It also replaces the showTutorial value set above.
    initLevel();
    isFinished = false;
    if (!levelManager->soundOff) {
        audio.setBackgroundMusicVolume(1.0f);
        audio.playBackgroundMusic("Unending_Moonwade.mp3", true);
    }
    loadGameplayResources();
    setupWorld();
    isPaused = false;

    // The layer takes over the reference that create returns and holds it beside the node tree's
    // own, so the destructor can release the terrain before the world.
    ground = zv::RefPtr<terrain>::adopt(terrain::create(world.get(), isNight));
    ground->setLevel(levelLength, rocketCount);

    // The distant hills: one image repeated sideways, bottom edge on the
    // window's bottom, 100 points wider than the window on both sides.
    hillBackground = Sprite::create("backTerrain.png");
    setRepeatParameters(hillBackground, false);
    float hillHeight = hillBackground->getContentSize().height;
    // This works out to half the image's height: with a window 480 high and an image 200 high, 240
    // - 140 = 100, which puts the bottom edge at 0.
    hillBackground->setPosition(win.width / 2, win.height / 2 - (win.height - hillHeight) / 2);
    // The rectangle may be wider than the image; the sideways repeat set above fills the rest with
    // further copies.
    hillBackground->setTextureRect(Rect(0, 0, win.width + 200, hillHeight));

    addChild(ground, kZGround);
    // Adds hillBackground as well as the two sky pictures, so the hills must have been created by
    // now.
    genBackground();
    setTouchEnabled(true);
    scheduleUpdate();

    hero = zv::RefPtr<Hero>::adopt(new Hero());
    if (!hero->initWithWorld(world.get())) {
        // Without its frame the car is an empty sprite, but it still needs its body.
        hero->world = world.get();
        hero->createBody();
    }
    // The car shares this parent with the sky coins and the villain's flag, so its z-order counts
    // against theirs (car 1, flag 2, coins 3) and not against the layer's own children.
    ground->itemBatch->addChild(hero, kZCar);

    isLevelOver = false;
    distance = 0;
    skyWrap1 = skyWrap2 = 0;
    buildHud();
    // On the first level the story is showing, and the touch that closes it starts the villain
    // instead. The run needs both the world and the terrain's item batch.
    if (!showStory && !isVillainActive) initVillain();
    skyCoins.clear();
    // Needs the HUD menu from buildHud, and buildProgressIndicator in turn needs the coin icon
    // made here.
    buildCoinDisplay();
    buildSkyCoins();
    if (isNight) {
        skyBackground1->setColor(Color3B(90, 90, 140));
        skyBackground2->setColor(Color3B(90, 90, 140));
        hillBackground->setColor(Color3B(70, 70, 120));
    }
    if (isRaining) buildRain();
    buildProgressIndicator();
    if (LevelObserver* observer = LevelObserver::installed()) observer->levelBuilt(*this);
    return true;
}

void GameLayer::initLevel() {
    isVillainActive = false;
    isNight = false;
    isRaining = false;
    int level = levelManager->getCurLevel();
    // Level indexes start at 0, so the first three levels have the tutorial.
    showTutorial = level <= 2;
    const LevelParams& p = levelParams(level);
    levelLength = p.levelLength;
    rocketCount = p.rocketCount;
    perfectTime = p.perfectTime;
    isNight = p.night;
    isRaining = p.rain;
    // The first level has a base time of 60, so it starts with 60 + 10 = 70 seconds.
    timeLeft = p.baseTime + kExtraSeconds;
    isCleared = false;
    // Keeps the full time apart from timeLeft, because the progress indicator is laid out from it.
    timeAllowance = timeLeft;

    showStory = false;
    if (level == 0) {
        showStory = true;
        Size win = winSize();
        Sprite* story = Sprite::create("story.jpg");
        story->setPosition(win.width / 2, win.height / 2);
        // The story is the first child added, but its z-order of 11 is the highest among the
        // layer's children, so what init() adds later stays beneath it.
        addChild(story, kZStory, kStoryTag);
    }
}

void GameLayer::setupWorld() {
    // Terrain, car and villain all put bodies in this world, so it must exist before them and
    // outlive them.
    world = std::make_unique<b2World>(b2Vec2(0, physics::kGravityY));
    world->SetAllowSleeping(true);
}

void GameLayer::genBackground() {
    Size win = winSize();
    skyBackground1 = Sprite::create("background.png");
    skyBackground2 = Sprite::create("background.png");
    skyBackground1->setPosition(win.width / 2, win.height / 2);
    // The second picture's centre is one picture width to the right, so the two meet edge to edge.
    // With a picture 1000 wide in a window 800 wide, the centres are 400 and 1400 and the seam is
    // at 900.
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
    // The tags are how the coin display, the pause image change and the show and hide code find
    // these items in the menu.
    retry->setTag(kRetryItemTag);
    home->setTag(kHomeItemTag);
    pause->setTag(kPauseItemTag);
    pause->setRole(zv::MenuItem::Role::Pause);
    // Paused, it is the resume item: what a player most likely presses next.
    pause->setFocusFirst(true);
    for (zv::MenuItem* item : {static_cast<zv::MenuItem*>(retry), static_cast<zv::MenuItem*>(home),
                               static_cast<zv::MenuItem*>(pause)})
        item->setScale(1.5f);

    Size r = retry->getContentSize();
    Size m = home->getContentSize();
    // For example, with icons 36 points square in an 800 x 480 window, retry is at (688, 444),
    // home at x = 688 - 59 = 629 and pause at x = 688 + 59 = 747.
    retry->setPosition(win.width / 2 + 8 * m.height, win.height - r.width);
    home->setPosition(retry->getPositionX() - r.width - 23, retry->getPositionY());
    pause->setPosition(retry->getPositionX() + m.width + 23, retry->getPositionY());

    hudMenu = zv::Menu::create({home, retry, pause});
    // With the menu at the origin, item positions are also layer positions, which buildCoinDisplay
    // relies on when it places the layer's children from them.
    hudMenu->setPosition(0, 0);
    // Retry and home appear only while the game is paused; showCoinDisplay then swaps them with
    // the coin display, which takes up the same place.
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
    // Both labels share one position and z-order. The larger, darker one is added first, so it
    // lies behind the other as its outline.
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
            // In a window 480 high the lower row is at 800, well above the top edge, and the upper
            // row is one coin height plus 10 points higher.
            float y = 5 * win.height / 3 + (row == 1 ? size.height + 10 : 0);
            // Columns are three coin widths apart, starting at 0. With coins 30 wide that is 90
            // points, and the 35th column is at 3060.
            lastX = 3 * i * size.width;
            coin->setPosition(lastX, y);
            coin->setScale(0.75f);
            batch->addChild(coin, kZSkyCoins);
            skyCoins.emplace_back(coin);
        }
    }
    // The right edge of the last column at full image width, ignoring the 0.75 scale: 3060 + 15 =
    // 3075 in the same example.
    skyCoinRowEnd = lastX + w / 2;
}

void GameLayer::buildRain() {
    Size win = winSize();
    rain = Sprite::create("rain.png");
    setRepeatParameters(rain, true);
    rain->setInkOnly(true);  // thin streaks over the whole window: blend only them
    rain->setPosition(win.width / 2, win.height / 2 + 35);
    rain->setRotation(30);
    rain->setColor(Color3B(150, 150, 150));
    rain->setOpacity(120);
    rainScroll = 0;
    // Rain has the same z-order as the hills but is added after them, so it falls in front of the
    // hills and behind the ground.
    addChild(rain, kZRain, kRainTag);
}

void GameLayer::buildProgressIndicator() {
    zv::Node* coinIcon = getChildByTag(kCoinIconTag);

    Sprite* xIcon = Sprite::createWithSpriteFrameName("x.png");
    xIcon->setPosition(coinIcon->getPositionX() - 2 * xIcon->getContentSize().width, coinIcon->getPositionY());
    xIcon->setScale(0.75f);
    addChild(xIcon, kZIcons);

    // The flag walks 2 points a second and meets the x when the time is up.
    flagIcon = Sprite::createWithSpriteFrameName("flag.png");
    flagIcon->setScale(0.65f);
    // Placed from the full time: on the first level, with 70 seconds, the flag starts 140 points
    // left of the x.
    flagIcon->setPosition(xIcon->getPositionX() - 2 * timeAllowance, xIcon->getPositionY());
    addChild(flagIcon, kZIcons, kFlagIconTag);
    flagIconStartX = flagIcon->getPositionX();

    carIcon = Sprite::createWithSpriteFrameName("car_00.png");
    carIcon->setScale(0.65f);
    // One point for every 5 units of level length: the first level's 300 units put the car 60
    // points left of the flag, 200 left of the x.
    carIcon->setPosition(flagIcon->getPositionX() - levelLength / 5, xIcon->getPositionY() + 5);
    addChild(carIcon, kZIcons, kCarIconTag);
    carIconStartX = carIcon->getPositionX();

    Sprite* bar = Sprite::createWithSpriteFrameName("bar.png");
    float span = xIcon->getPositionX() - carIcon->getPositionX();
    bar->setPosition(carIconStartX + span / 2, carIcon->getPositionY() - 5);
    addChild(bar, kZBar);
    // A bar image exactly as wide as the span gets a scale of 1.1; a narrower one gets more, but
    // less than 2.1. The scale applies to the bar's height too.
    bar->setScale(static_cast<float>(2.1 - static_cast<double>(bar->getContentSize().width) / span));
    bar->setOpacity(200);
}

// Called by destroyVillain, so the overlay appears once the villain has gone. The next accepted
// touch removes it and clears showTutorial without waking the car; that takes another touch.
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
    // Has the same z-order as the start labels, which destroyVillain adds just before, so the
    // overlay covers them until it is closed.
    addChild(tutorialLayer, kZTutorial);
}
