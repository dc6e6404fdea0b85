#include "Classes/GameOver.h"

#include <cmath>
#include <string>

#include "Classes/GameLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "bridge/ServiceBridge.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"

namespace {

constexpr const char* kFont = "aaaiight.ttf";
constexpr const char* kTitleFont = "aaaiight!";
constexpr const char* kTapSound = "tap.mp3";
constexpr float kFadeIn = 1.0f;
constexpr float kBadgeShown = 5.0f;

/// Level index and badge count before the clear that earns the next badge.
struct PromotionRow {
    int levelIndex;
    int badgesBefore;
};
constexpr PromotionRow kPromotions[] = {{0, 0}, {4, 1}, {9, 2}, {15, 3}, {21, 4}, {29, 5}};

constexpr const char* kBadgeImages[] = {"badges/badge01.png", "badges/badge02.png", "badges/badge03.png",
                                        "badges/badge04.png", "badges/badge05.png", "badges/badge06.png"};

zv::AudioEngine& audio() { return zv::AudioEngine::shared(); }

zv::Sprite* frameSprite(const char* frame) { return zv::Sprite::createWithSpriteFrameName(frame); }

zv::Label* label(const std::string& text, const char* font, float size) {
    zv::Label* l = zv::Label::create(text, font, size);
    l->setHorizontalAlignment(zv::TextAlignment::Right);
    return l;
}

zv::MenuItemImage* button(const char* image, GameOver* target, void (GameOver::*handler)(zv::Ref*)) {
    zv::MenuItemImage* item = zv::MenuItemImage::create(image, image, "", target, handler);
    item->setScale(1.5f);
    return item;
}

/// "Level " and the level number the player sees, for the current level.
std::string levelText() { return "Level " + std::to_string(LevelManager::sharedLevelManager()->getCurLevel() + 1); }

void sendAnalytics(const std::string& text) { jni_Analytics(text.c_str()); }

}  // namespace

zv::Scene* GameOver::scene() {
    zv::Scene* scene = zv::Scene::create();
    if (GameOver* layer = create()) scene->addChild(layer);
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

GameOver::~GameOver() {
    jni_showAdmob();
    stopAllActions();
    unscheduleAllSelectors();
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
}

bool GameOver::init() {
    menuShown = false;
    promoted = false;
    jni_ChartBoostLoadInsertial();
    zv::Size win = zv::Director::shared().getWinSize();
    setTouchEnabled(true);
    sheet = zv::SpriteBatch::create("main.png");
    addChild(sheet, 2);
    countPhase = 0;
    hudBar = zv::Sprite::create("hud.png");
    hudBar->setPosition(win.width / 2, win.height - hudBar->getContentSize().height / 3);

    LevelManager& levels = *LevelManager::sharedLevelManager();
    if (levels.getCurLevelStatus()) buildCleared(levels);
    else buildFailed(levels);
    return true;
}

void GameOver::buildCleared(LevelManager& levels) {
    zv::Size win = zv::Director::shared().getWinSize();
    float hudH = hudBar->getContentSize().height;
    float hudY = hudBar->getPositionY();

    zv::Sprite* background = zv::Sprite::create("missioncleared.jpg");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);

    zv::Sprite* rocketBar = frameSprite("mainbar.png");
    zv::Size bar = rocketBar->getContentSize();
    rocketBar->setPosition(bar.width - bar.width / 6, hudY - hudH / 2 - bar.height / 2);
    sheet->addChild(rocketBar, 2);
    zv::Sprite* coinBar = frameSprite("mainbar.png");
    coinBar->setPosition(rocketBar->getPositionX(), rocketBar->getPositionY() - bar.height - 20);
    sheet->addChild(coinBar, 2);
    zv::Sprite* starBar = frameSprite("mainbar.png");
    starBar->setPosition(rocketBar->getPositionX(), coinBar->getPositionY() - bar.height - 20);
    sheet->addChild(starBar, 2);

    zv::Sprite* rocketIcon = frameSprite("rocket.png");
    float rocketW = rocketIcon->getContentSize().width;
    rocketIcon->setPosition(rocketBar->getPositionX() - 3 * rocketW, rocketBar->getPositionY());
    sheet->addChild(rocketIcon, 3);
    zv::Sprite* coinIcon = frameSprite("coinfront.png");
    float coinH = coinIcon->getContentSize().height;
    coinIcon->setPosition(coinBar->getPositionX() - rocketW - 30, coinBar->getPositionY());
    sheet->addChild(coinIcon, 3);

    zv::Label* coinCount = label("", kFont, 28);
    coinCount->setColor(zv::Color3B(255, 255, 255));
    coinCount->setPosition(coinIcon->getPositionX() + coinH, coinIcon->getPositionY());
    addChild(coinCount, 3, kCoinCountTag);
    zv::Label* rocketCount = label("", kFont, 28);
    rocketCount->setColor(zv::Color3B(255, 255, 255));
    rocketCount->setPosition(rocketIcon->getPositionX() + coinH * 3 / 2, rocketIcon->getPositionY() - 5);
    addChild(rocketCount, 3, kRocketCountTag);
    zv::Label* title = label(levelText(), kFont, 28);
    title->setColor(zv::Color3B(255, 255, 255));
    title->setPosition(win.width / 2, hudY);
    addChild(title, 3);

    zv::Sprite* stamp = frameSprite("clear.png");
    stamp->setPosition(2 * bar.width + rocketBar->getPositionX() / 2 - 25, coinBar->getPositionY());
    sheet->addChild(stamp, 4, kStampTag);
    stamp->setVisible(false);

    for (zv::Sprite*& star : starSprites) star = frameSprite("starempty.png");
    float starW = starSprites[0]->getContentSize().width;
    float starY = starBar->getPositionY() - 10;
    starSprites[0]->setPosition(starBar->getPositionX() - starW - 5, starY);
    starSprites[1]->setPosition(starBar->getPositionX(), starY);
    starSprites[2]->setPosition(starBar->getPositionX() + starW + 5, starY);
    for (zv::Sprite* star : starSprites) sheet->addChild(star, 2);

    zv::MenuItemImage* retry = button("Menu/retry.png", this, &GameOver::tryAgain);
    zv::MenuItemImage* homeItem = button("Menu/home.png", this, &GameOver::home);
    zv::MenuItemImage* nextItem = button("Menu/playhud.png", this, &GameOver::next);
    float retryW = retry->getContentSize().width;
    zv::Size homeSize = homeItem->getContentSize();
    retry->setPosition(stamp->getPositionX(), homeSize.height);
    homeItem->setPosition(retry->getPositionX() - retryW - 23, homeSize.height);
    nextItem->setPosition(retry->getPositionX() + homeSize.width + 23, homeSize.height);
    menu = zv::Menu::create({homeItem, retry, nextItem});
    menu->setPosition(0, 0);
    addChild(menu, 2);
    menu->setVisible(false);

    starsShown = 0;
    totalTime = levels.getTotalTime();
    perfectTime = levels.getPerfectTime();
    userTime = levels.getUserTime();
    obtainedRockets = levels.getObtainedRockets();
    totalRockets = levels.getTotalRockets();
    coins = levels.getCoins();
    curLevel = levels.getCurLevel();
    int target = coinTarget(curLevel);
    countValue = 0;
    starsEarned = starsFor(totalTime, perfectTime, userTime, obtainedRockets, totalRockets, coins, target);
    levels.updateLevel(curLevel, starsEarned);
    if (promotionDue(curLevel, levels.getPromotion())) {
        promoted = true;
        levels.setPromotion();
    }

    zv::Node* fading[] = {starBar, rocketBar, coinBar, rocketIcon, retry, homeItem, nextItem, rocketCount, title};
    for (zv::Node* node : fading) node->setOpacity(0);
    stamp->setOpacity(0);
    for (zv::Node* node : fading) node->runAction(zv::FadeIn::create(kFadeIn));
    scheduleUpdate();
}

void GameOver::buildFailed(LevelManager&) {
    zv::Size win = zv::Director::shared().getWinSize();
    float hudY = hudBar->getPositionY();
    audio().pauseBackgroundMusic();
    failSoundId = audio().playEffect("failed.mp3");

    zv::Sprite* background = zv::Sprite::create("missionfailed.jpg");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);

    zv::MenuItemImage* retry = button("Menu/retry.png", this, &GameOver::tryAgain);
    zv::MenuItemImage* homeItem = button("Menu/home.png", this, &GameOver::home);
    float homeH = homeItem->getContentSize().height;
    retry->setPosition(win.width / 2 + homeH / 2, homeH);
    homeItem->setPosition(retry->getPositionX() - retry->getContentSize().width - 23, homeH);
    menu = zv::Menu::create({homeItem, retry});
    menu->setPosition(0, 0);
    addChild(menu, 2);
    menu->setVisible(false);
    for (zv::MenuItemImage* item : {retry, homeItem}) {
        item->setOpacity(0);
        item->runAction(zv::FadeIn::create(kFadeIn));
    }

    zv::Label* shadow = label(levelText(), kFont, 30);
    shadow->setColor(zv::Color3B(40, 40, 40));
    shadow->setOpacity(120);
    shadow->setPosition(win.width / 2, hudY);
    addChild(shadow, 3);
    zv::Label* title = label(levelText(), kTitleFont, 28);
    title->setPosition(shadow->getPosition());
    addChild(title, 3);
    // The fade sets the opacity only from its first step, after the first frame is drawn.
    title->setOpacity(0);
    title->runAction(zv::FadeIn::create(kFadeIn));

    sendAnalytics(levelText() + " Failed");
    runAction(zv::Sequence::create({zv::DelayTime::create(1.0f), zv::DelayTime::create(1.0f),
                                    zv::DelayTime::create(1.0f), zv::CallFunc::create(this, &GameOver::showMenu)}));
}

bool GameOver::countTowards(int target, float dt) {
    // Small targets count one by one, large ones in about a second. In float,
    // as dt comes: 60 x (1/60 as float) is 1 in float but just over 1 in
    // double, whose ceiling would skip every other number.
    float sum = static_cast<float>(countValue) + std::ceil(static_cast<float>(target) * dt);
    if (sum >= target) {
        countValue = target;
        return true;
    }
    countValue = static_cast<int>(sum);
    return false;
}

void GameOver::update(float dt) {
    bool advanced = false;
    switch (countPhase) {
        case 0:
            advanced = countTowards(obtainedRockets, dt);
            if (auto* rockets = dynamic_cast<zv::Label*>(getChildByTag(kRocketCountTag)))
                rockets->setString(std::to_string(countValue) + "/" + std::to_string(totalRockets));
            break;
        case 1:
            advanced = countTowards(userTime, dt);
            break;
        case 2:
            advanced = countTowards(coins, dt);
            if (auto* coinCount = dynamic_cast<zv::Label*>(getChildByTag(kCoinCountTag)))
                coinCount->setString(std::to_string(countValue));
            break;
        default:
            startAwards();
            return;
    }
    if (advanced) {
        ++countPhase;
        countValue = 0;
    }
}

void GameOver::startAwards() {
    if (zv::Node* stamp = sheet->getChildByTag(kStampTag)) {
        stamp->setVisible(true);
        stamp->setOpacity(255);
    }
    // The stamp and what follows want full colour depth; the home and
    // gameplay screens load their art at 16 bits.
    zv::Texture2D::setDefaultAlphaPixelFormat(zv::PixelFormat::RGBA8888);
    auto delay = [] { return zv::DelayTime::create(kAwardStep); };
    auto call = [this](void (GameOver::*f)()) { return zv::CallFunc::create(this, f); };
    if (promoted) {
        runAction(zv::Sequence::create({delay(), call(&GameOver::assignStars), delay(), call(&GameOver::assignStars),
                                        delay(), call(&GameOver::assignStars), call(&GameOver::setPromotion), delay(),
                                        call(&GameOver::showMenu)}));
    } else {
        runAction(zv::Sequence::create({delay(), call(&GameOver::assignStars), delay(), call(&GameOver::assignStars),
                                        delay(), call(&GameOver::showMenu), call(&GameOver::assignStars)}));
    }
    unscheduleUpdate();
}

void GameOver::assignStars() {
    if (starsShown >= starsEarned) return;
    audio().playEffect(starsShown < 2 ? "star.mp3" : "3star.mp3");
    starSprites[starsShown]->setDisplayFrame(zv::SpriteFrameCache::shared().spriteFrameByName("starfill.png"));
    ++starsShown;
}

void GameOver::setPromotion() {
    zv::Size win = zv::Director::shared().getWinSize();
    audio().playEffect("medal.mp3");
    zv::Sprite* badge = zv::Sprite::create(badgeImage(LevelManager::sharedLevelManager()->getPromotion()));
    zv::Sprite* ring = zv::Sprite::create("badges/starround.png");
    zv::Sprite* text = zv::Sprite::create("badges/promotext.png");
    badge->setPosition(win.width / 2, win.height / 2);
    ring->setPosition(badge->getPosition());
    text->setPosition(badge->getPositionX(),
                      badge->getPositionY() + badge->getContentSize().height / 2 + text->getContentSize().height);
    badge->setScale(1.25f);
    ring->setScale(1.25f);
    addChild(ring, 4, kRingTag);
    addChild(text, 4, kPromotionTextTag);
    addChild(badge, 4, kBadgeTag);
    ring->runAction(zv::RepeatForever::create(zv::RotateBy::create(2.0f, -90)));
    runAction(zv::Sequence::create(
        {zv::DelayTime::create(kBadgeShown), zv::CallFunc::create(this, &GameOver::hidePromotion)}));
}

void GameOver::hidePromotion() {
    for (int tag : {kBadgeTag, kRingTag, kPromotionTextTag}) removeChildByTag(tag, true);
}

void GameOver::showMenu() {
    audio().playEffect("backloop.mp3", true);
    menu->setVisible(true);
    menuShown = true;
    jni_hideAdmob();
}

bool GameOver::leave(zv::Scene* nextScene) {
    if (leaving) return false;
    leaving = true;
    zv::Director::shared().replaceScene(nextScene);
    return true;
}

void GameOver::tryAgain(zv::Ref*) {
    if (leaving) return;
    LevelManager& levels = *LevelManager::sharedLevelManager();
    sendAnalytics(levelText() + " Tryagain");
    if (!levels.getCurLevelStatus()) audio().stopEffect(failSoundId);
    leave(GameLayer::scene());
    audio().playEffect(kTapSound);
}

void GameOver::home(zv::Ref*) {
    if (leaving) return;
    LevelManager& levels = *LevelManager::sharedLevelManager();
    sendAnalytics(levelText() + " Home" + (levels.getCurLevelStatus() ? " cleared" : " failed"));
    leave(LevelMenu::scene());
    audio().playEffect(kTapSound);
}

void GameOver::next(zv::Ref*) {
    if (leaving) return;
    LevelManager& levels = *LevelManager::sharedLevelManager();
    if (levels.isLastLevel()) {
        leave(LevelMenu::scene());
    } else {
        levels.setNext();
        leave(GameLayer::scene());
        audio().playEffect(kTapSound);
    }
    sendAnalytics(std::to_string(levels.getCurLevel() + 1));
}

void GameOver::touchesBegan(const zv::TouchSet&) {
    if (!menuShown) return;
    if (LevelManager::sharedLevelManager()->getCurLevelStatus()) next(nullptr);
    else tryAgain(nullptr);
}

int GameOver::coinTarget(int levelIndex) {
    if (levelIndex < 0 || levelIndex > 29) return 0;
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

bool GameOver::promotionDue(int levelIndex, int badgesBefore) {
    for (const PromotionRow& row : kPromotions)
        if (row.levelIndex == levelIndex && row.badgesBefore == badgesBefore) return true;
    return false;
}

const char* GameOver::badgeImage(int badge) { return badge >= 1 && badge <= 6 ? kBadgeImages[badge - 1] : kBadgeImages[0]; }
