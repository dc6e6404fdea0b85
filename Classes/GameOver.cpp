/*
 * Shows the result of a level, cleared or failed, and leads on to the next scene. The level's
 * outcome must already be in LevelManager when init runs, because init picks the layout from it. A
 * clear is scored and recorded while the layout is built; update then counts the results up phase
 * by phase, and the last phase starts a timed sequence of stars, an optional badge and the menu. A
 * failure has nothing to count and only waits before showing its menu. Buttons and plain touches
 * end in the same handlers, and the leaving flag lets just one of them replace the scene.
 */
#include "Classes/GameOver.h"

#include <cmath>
#include <string>

#include "Classes/GameLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "Classes/ScreenAssets.h"
#include "Classes/ScreenFactory.h"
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

constexpr float kFadeIn = 1.0f;
// Seconds until hidePromotion. The delay runs as an action of its own, so the awards sequence goes
// on to the menu meanwhile.
constexpr float kBadgeShown = 5.0f;

/// Level index and badge count before the clear that earns the next badge.
struct PromotionRow {
    // Counted from 0, so index 4 is the level that levelText shows as "Level 5".
    int levelIndex;
    int badgesBefore;
};
// Both values of a row must match, which makes the badges a ladder: clearing index 9 with only one
// badge earns nothing, because the badge of index 4 has to come first.
constexpr PromotionRow kPromotions[] = {{0, 0}, {4, 1}, {9, 2}, {15, 3}, {21, 4}, {29, 5}};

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

/// The picture behind a layout, centred.
void addBackground(GameOver& layer, const char* image) {
    zv::Size win = zv::Director::shared().getWinSize();
    zv::Sprite* background = zv::Sprite::create(image);
    background->setPosition(win.width / 2, win.height / 2);
    layer.addChild(background, 0);
}

/// The nodes of the cleared layout that later parts place against or fade in.
struct ClearedNodes {
    zv::Sprite* rocketBar = nullptr;
    zv::Sprite* coinBar = nullptr;
    zv::Sprite* starBar = nullptr;
    zv::Size bar;
    zv::Sprite* rocketIcon = nullptr;
    zv::Label* rocketCount = nullptr;
    zv::Label* title = nullptr;
    zv::Sprite* stamp = nullptr;
    zv::MenuItemImage* retry = nullptr;
    zv::MenuItemImage* homeItem = nullptr;
    zv::MenuItemImage* nextItem = nullptr;
};

/// The rocket, coin and star bars, one under the other below the HUD bar.
void addBars(ClearedNodes& n, zv::SpriteBatch& sheet, const zv::Sprite& hudBar) {
    // Each bar is placed from the one above it, so the order of these steps matters. With the HUD
    // bar at y 600 and 80 high, and bars 60 high, the rocket bar lands at 600 - 40 - 30 = 530, the
    // coin bar at 530 - 60 - 20 = 450 and the star bar at 370.
    float hudH = hudBar.getContentSize().height;
    float hudY = hudBar.getPositionY();
    n.rocketBar = frameSprite("mainbar.png");
    n.bar = n.rocketBar->getContentSize();
    n.rocketBar->setPosition(n.bar.width - n.bar.width / 6, hudY - hudH / 2 - n.bar.height / 2);
    sheet.addChild(n.rocketBar, 2);
    n.coinBar = frameSprite("mainbar.png");
    n.coinBar->setPosition(n.rocketBar->getPositionX(), n.rocketBar->getPositionY() - n.bar.height - 20);
    sheet.addChild(n.coinBar, 2);
    n.starBar = frameSprite("mainbar.png");
    n.starBar->setPosition(n.rocketBar->getPositionX(), n.coinBar->getPositionY() - n.bar.height - 20);
    sheet.addChild(n.starBar, 2);
}

/// The rocket and coin icons on their bars, their counts (empty until the
/// count-up) and the level's title in the HUD bar.
void addCounts(ClearedNodes& n, GameOver& layer, zv::SpriteBatch& sheet, const zv::Sprite& hudBar) {
    zv::Size win = zv::Director::shared().getWinSize();
    n.rocketIcon = frameSprite("rocket.png");
    float rocketW = n.rocketIcon->getContentSize().width;
    n.rocketIcon->setPosition(n.rocketBar->getPositionX() - 3 * rocketW, n.rocketBar->getPositionY());
    sheet.addChild(n.rocketIcon, 3);
    zv::Sprite* coinIcon = frameSprite("coinfront.png");
    float coinH = coinIcon->getContentSize().height;
    coinIcon->setPosition(n.coinBar->getPositionX() - rocketW - 30, n.coinBar->getPositionY());
    sheet.addChild(coinIcon, 3);

    zv::Label* coinCount = label("", screens::kFontFile, 28);
    coinCount->setColor(zv::Color3B(255, 255, 255));
    coinCount->setPosition(coinIcon->getPositionX() + coinH, coinIcon->getPositionY());
    // The tag is how update finds this label again: the ClearedNodes struct is gone once
    // buildCleared returns. The rocket count below is tagged for the same reason.
    layer.addChild(coinCount, 3, GameOver::kCoinCountTag);
    n.rocketCount = label("", screens::kFontFile, 28);
    n.rocketCount->setColor(zv::Color3B(255, 255, 255));
    n.rocketCount->setPosition(n.rocketIcon->getPositionX() + coinH * 3 / 2, n.rocketIcon->getPositionY() - 5);
    layer.addChild(n.rocketCount, 3, GameOver::kRocketCountTag);
    n.title = label(levelText(), screens::kFontFile, 28);
    n.title->setColor(zv::Color3B(255, 255, 255));
    n.title->setPosition(win.width / 2, hudBar.getPositionY());
    layer.addChild(n.title, 3);
}

/// The clear stamp beside the coin bar, hidden until the awards start.
void addStamp(ClearedNodes& n, zv::SpriteBatch& sheet) {
    n.stamp = frameSprite("clear.png");
    // With bars 300 wide the rocket bar is at x 250, which puts the stamp at 600 + 125 - 25 = 700.
    // The menu takes its x from here.
    n.stamp->setPosition(2 * n.bar.width + n.rocketBar->getPositionX() / 2 - 25, n.coinBar->getPositionY());
    // The stamp is a child of the sheet, not of the layer, so startAwards has to look the tag up
    // there.
    sheet.addChild(n.stamp, 4, GameOver::kStampTag);
    n.stamp->setVisible(false);
}

/// Three empty stars on the star bar.
void addStars(zv::Sprite* (&stars)[3], zv::SpriteBatch& sheet, const zv::Sprite& starBar) {
    // The array is taken by reference, so this fills the caller's starSprites, which assignStars
    // later indexes from left to right.
    for (zv::Sprite*& star : stars) star = frameSprite("starempty.png");
    float starW = stars[0]->getContentSize().width;
    float starY = starBar.getPositionY() - 10;
    // Stars 50 wide stand 55 apart: with the bar at x 250 they are at 195, 250 and 305.
    stars[0]->setPosition(starBar.getPositionX() - starW - 5, starY);
    stars[1]->setPosition(starBar.getPositionX(), starY);
    stars[2]->setPosition(starBar.getPositionX() + starW + 5, starY);
    for (zv::Sprite* star : stars) sheet.addChild(star, 2);
}

/// Home, retry and next under the stamp, hidden until the awards end.
zv::Menu* addClearedMenu(ClearedNodes& n, GameOver& layer) {
    n.retry = button("Menu/retry.png", &layer, &GameOver::tryAgain);
    n.homeItem = button("Menu/home.png", &layer, &GameOver::home);
    n.nextItem = button("Menu/playhud.png", &layer, &GameOver::next);
    float retryW = n.retry->getContentSize().width;
    zv::Size homeSize = n.homeItem->getContentSize();
    // Retry goes first because the other two are placed from its x. With the stamp at 700 and
    // buttons 80 wide, home lands at 597 and next at 803.
    n.retry->setPosition(n.stamp->getPositionX(), homeSize.height);
    n.homeItem->setPosition(n.retry->getPositionX() - retryW - 23, homeSize.height);
    n.nextItem->setPosition(n.retry->getPositionX() + homeSize.width + 23, homeSize.height);
    // The focus starts where a touch beside the buttons goes on: the next level.
    n.nextItem->setFocusFirst(true);
    zv::Menu* menu = zv::Menu::create({n.homeItem, n.retry, n.nextItem});
    menu->setPosition(0, 0);
    layer.addChild(menu, 2);
    menu->setVisible(false);
    return menu;
}

void sendAnalytics(const std::string& text) { jni_Analytics(text.c_str()); }

}  // namespace

zv::Scene* GameOver::scene() { return screens::sceneOf(&GameOver::create); }

GameOver* GameOver::create() { return screens::madeWith(new GameOver(), &GameOver::init); }

GameOver::~GameOver() {
    // Runs for each destroyed screen, even one that never got as far as showMenu and its
    // jni_hideAdmob.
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
    // Created before the layouts, since buildCleared puts its bars, icons, stars and stamp into
    // it.
    sheet = zv::SpriteBatch::create("main.png");
    addChild(sheet, 2);
    countPhase = 0;
    hudBar = zv::Sprite::create("hud.png");
    // Positioned before either layout is built: both take the height of their title from this bar,
    // and the cleared one hangs its bars below it.
    hudBar->setPosition(win.width / 2, win.height - hudBar->getContentSize().height / 3);

    LevelManager& levels = *LevelManager::sharedLevelManager();
    // GameLayer sets this status before it replaces the scene: true in clearLevel, false in timeUp
    // once the time has run out.
    if (levels.getCurLevelStatus()) buildCleared(levels);
    else buildFailed(levels);
    return true;
}

// The order of the parts is fixed by what they read: the counts, stamp and stars need the bars,
// and the menu needs the stamp.
void GameOver::buildCleared(LevelManager& levels) {
    addBackground(*this, "missioncleared.jpg");
    ClearedNodes nodes;
    addBars(nodes, *sheet, *hudBar);
    addCounts(nodes, *this, *sheet, *hudBar);
    addStamp(nodes, *sheet);
    addStars(starSprites, *sheet, *nodes.starBar);
    menu = addClearedMenu(nodes, *this);
    // Has to come before scheduleUpdate, because update counts towards the values that are read
    // here.
    recordClear(levels);

    zv::Node* fading[] = {nodes.starBar, nodes.rocketBar, nodes.coinBar, nodes.rocketIcon, nodes.retry,
                          nodes.homeItem, nodes.nextItem, nodes.rocketCount, nodes.title};
    for (zv::Node* node : fading) node->setOpacity(0);
    nodes.stamp->setOpacity(0);
    for (zv::Node* node : fading) node->runAction(zv::FadeIn::create(kFadeIn));
    // The count-up starts at once and so overlaps the fade-in.
    scheduleUpdate();
}

// Scores the clear and hands the stars and any badge to LevelManager before the animation starts;
// the later steps only display what is decided here.
void GameOver::recordClear(LevelManager& levels) {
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
    // The badge count is tested before setPromotion is called, as the table holds the count from
    // before the clear. Index 4 with one badge is a match and sets promoted, which makes
    // startAwards choose the longer sequence.
    if (promotionDue(curLevel, levels.getPromotion())) {
        promoted = true;
        levels.setPromotion();
    }
}

void GameOver::buildFailed(LevelManager&) {
    zv::Size win = zv::Director::shared().getWinSize();
    float hudY = hudBar->getPositionY();
    audio().pauseBackgroundMusic();
    // The id is kept so that tryAgain can cut this sound off.
    failSoundId = audio().playEffect("failed.mp3");

    addBackground(*this, "missionfailed.jpg");

    zv::MenuItemImage* retry = button("Menu/retry.png", this, &GameOver::tryAgain);
    zv::MenuItemImage* homeItem = button("Menu/home.png", this, &GameOver::home);
    float homeH = homeItem->getContentSize().height;
    retry->setPosition(win.width / 2 + homeH / 2, homeH);
    homeItem->setPosition(retry->getPositionX() - retry->getContentSize().width - 23, homeH);
    // As a touch beside the buttons does after a failure: another try.
    retry->setFocusFirst(true);
    menu = zv::Menu::create({homeItem, retry});
    menu->setPosition(0, 0);
    addChild(menu, 2);
    menu->setVisible(false);
    for (zv::MenuItemImage* item : {retry, homeItem}) {
        item->setOpacity(0);
        item->runAction(zv::FadeIn::create(kFadeIn));
    }

    zv::Label* shadow = label(levelText(), screens::kFontFile, 30);
    shadow->setColor(zv::Color3B(40, 40, 40));
    shadow->setOpacity(120);
    shadow->setPosition(win.width / 2, hudY);
    addChild(shadow, 3);
    zv::Label* title = label(levelText(), screens::kDefaultFontName, 28);
    title->setPosition(shadow->getPosition());
    addChild(title, 3);
    // The fade sets the opacity only from its first step, after the first frame is drawn.
    title->setOpacity(0);
    title->runAction(zv::FadeIn::create(kFadeIn));

    sendAnalytics(levelText() + " Failed");
    // The menu comes up after three seconds in all, by which time the one-second fade of its
    // buttons is over. Touches are ignored until then, because showMenu is what sets menuShown.
    runAction(zv::Sequence::create({zv::DelayTime::create(1.0f), zv::DelayTime::create(1.0f),
                                    zv::DelayTime::create(1.0f), zv::CallFunc::create(this, &GameOver::showMenu)}));
}

// Moves countValue one frame closer to the target and returns true in the call that reaches it. At
// 60 frames a second a target of 3 adds ceil(0.05) = 1 per frame and takes three frames, while 120
// adds 2 per frame and takes sixty. A target of 0 is reached in the first call.
bool GameOver::countTowards(int target, float dt) {
    // Small targets count one by one, large ones in about a second. In float,
    // as dt comes: 60 x (1/60 as float) is 1 in float but just over 1 in
    // double, whose ceiling would skip every other number.
    float sum = static_cast<float>(countValue) + std::ceil(static_cast<float>(target) * dt);
    if (sum >= target) {
        // The step may overshoot, so the count is clamped and the label ends on the exact number.
        countValue = target;
        return true;
    }
    countValue = static_cast<int>(sum);
    return false;
}

// Each phase counts one value up from 0: rockets, then time, then coins. A phase ends in the frame
// that reaches its target, after the label has been written, so the final number stays on screen
// when countValue is reset.
void GameOver::update(float dt) {
    bool advanced = false;
    switch (countPhase) {
        case 0:
            advanced = countTowards(obtainedRockets, dt);
            // A missing tag or a node of another type gives null here; the count then goes on
            // without being shown.
            if (auto* rockets = dynamic_cast<zv::Label*>(getChildByTag(kRocketCountTag)))
                rockets->setString(std::to_string(countValue) + "/" + std::to_string(totalRockets));
            break;
        case 1:
            // No label shows the time, so this phase only takes up its share of the count-up.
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
        // Undoes both ways in which the stamp was hidden: addStamp made it invisible and
        // buildCleared set its opacity to 0.
        stamp->setVisible(true);
        stamp->setOpacity(255);
    }
    // The stamp and what follows want full colour depth; the home and
    // gameplay screens load their art at 16 bits.
    zv::Texture2D::setDefaultAlphaPixelFormat(zv::PixelFormat::RGBA8888);
    auto delay = [] { return zv::DelayTime::create(kAwardStep); };
    auto call = [this](void (GameOver::*f)()) { return zv::CallFunc::create(this, f); };
    // assignStars is queued three times whatever was earned, since surplus calls do nothing. With
    // a badge the menu waits one more step, after setPromotion; without one it appears together
    // with the third star.
    if (promoted) {
        runAction(zv::Sequence::create({delay(), call(&GameOver::assignStars), delay(), call(&GameOver::assignStars),
                                        delay(), call(&GameOver::assignStars), call(&GameOver::setPromotion), delay(),
                                        call(&GameOver::showMenu)}));
    } else {
        runAction(zv::Sequence::create({delay(), call(&GameOver::assignStars), delay(), call(&GameOver::assignStars),
                                        delay(), call(&GameOver::showMenu), call(&GameOver::assignStars)}));
    }
    // Without this the default phase would run again in the next frame and start a second awards
    // sequence.
    unscheduleUpdate();
}

// Fills the next empty star, one per call. With one star earned the second and third calls return
// here. The index stays within the three sprites because starsFor never gives more than 3.
void GameOver::assignStars() {
    if (starsShown >= starsEarned) return;
    // starsShown is still the number before this star, so the third star is the one with its own
    // sound.
    audio().playEffect(starsShown < 2 ? "star.mp3" : "3star.mp3");
    starSprites[starsShown]->setDisplayFrame(zv::SpriteFrameCache::shared().spriteFrameByName("starfill.png"));
    ++starsShown;
}

// Only displays the badge; the count was already changed by LevelManager's setPromotion in
// recordClear, so getPromotion gives the badge just earned.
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
    // Has no end of its own: a full turn takes eight seconds, and the ring goes on until
    // hidePromotion removes it with cleanup.
    ring->runAction(zv::RepeatForever::create(zv::RotateBy::create(2.0f, -90)));
    runAction(zv::Sequence::create(
        {zv::DelayTime::create(kBadgeShown), zv::CallFunc::create(this, &GameOver::hidePromotion)}));
}

void GameOver::hidePromotion() {
    for (int tag : {kBadgeTag, kRingTag, kPromotionTextTag}) removeChildByTag(tag, true);
}

// The last step of both layouts. Setting menuShown is what lets touchesBegan act.
void GameOver::showMenu() {
    audio().playEffect("backloop.mp3", true);
    menu->setVisible(true);
    menuShown = true;
    jni_hideAdmob();
}

// Lets the first request win and refuses later ones. The argument is already a built scene when
// the flag is tested here, so the handlers check leaving themselves first; otherwise a second tap
// would build another scene and report to analytics again.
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
    // failSoundId is set only by buildFailed, so after a clear there is no sound to stop.
    if (!levels.getCurLevelStatus()) audio().stopEffect(failSoundId);
    leave(GameLayer::scene());
    audio().playEffect(screens::kTapSound);
}

void GameOver::home(zv::Ref*) {
    if (leaving) return;
    LevelManager& levels = *LevelManager::sharedLevelManager();
    sendAnalytics(levelText() + " Home" + (levels.getCurLevelStatus() ? " cleared" : " failed"));
    leave(LevelMenu::scene());
    audio().playEffect(screens::kTapSound);
}

void GameOver::next(zv::Ref*) {
    if (leaving) return;
    LevelManager& levels = *LevelManager::sharedLevelManager();
    if (levels.isLastLevel()) {
        leave(LevelMenu::scene());
    } else {
        // Must come before GameLayer::scene, so that the current level has already moved on when
        // the new scene is built.
        levels.setNext();
        leave(GameLayer::scene());
        audio().playEffect(screens::kTapSound);
    }
    // Sent after setNext, so it reports the level being entered; on the last level, where setNext
    // is not called, it is the one just cleared.
    sendAnalytics(std::to_string(levels.getCurLevel() + 1));
}

// A touch stands for the likeliest button: next after a clear, retry after a failure. Null can be
// passed because neither handler uses its argument.
void GameOver::touchesBegan(const zv::TouchSet&) {
    if (!menuShown) return;
    if (LevelManager::sharedLevelManager()->getCurLevelStatus()) next(nullptr);
    else tryAgain(nullptr);
}

// Coins needed for full marks, by index from 0: index 12 needs 30, index 15 needs 35. An index out
// of range gives 0, which any count of coins from 0 up satisfies in starsFor.
int GameOver::coinTarget(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= LevelManager::kTotalLevels) return 0;
    if (levelIndex <= 2) return 15;
    if (levelIndex <= 4) return 20;
    if (levelIndex <= 9) return 25;
    if (levelIndex <= 14) return 30;
    if (levelIndex <= 19) return 35;
    return 40;
}

// Rates a clear from 0 to 3 by the time left, the rockets and the coins. With 60 seconds allowed
// and a perfect time of 30, slack is 30 and the time limits are 10, 20 and 30 seconds left. Using
// 35 seconds leaves 25; with 2 of 5 rockets and 10 of 20 coins the first test gives 1, the second
// raises it to 2 through halfway, and the third fails on time.
int GameOver::starsFor(int totalTime, int perfectTime, int userTime, int obtainedRockets, int totalRockets, int coins,
                       int target) {
    int left = totalTime - userTime;
    int slack = totalTime - perfectTime;
    bool allRockets = obtainedRockets == totalRockets;
    // Integer division rounds the halves down: 2 of 5 rockets and 7 of 15 coins are enough.
    bool halfway = obtainedRockets >= totalRockets / 2 && coins >= target / 2;
    int stars = 0;
    // The tests run from the lowest time limit to the highest, and a later one only raises the
    // result. Passing this limit is worth one star even with no rockets or coins.
    if (left >= slack / 3) stars = allRockets && coins >= target ? 2 : 1;
    if (left >= (2 * slack) / 3 && (allRockets || coins >= target || halfway)) stars = 2;
    if (left >= slack && obtainedRockets >= totalRockets && coins >= target) stars = 3;
    // A slow clear still gets one star for all rockets or for reaching both halves; only a slow
    // clear with neither gets 0.
    if (stars == 0 && (allRockets || halfway)) stars = 1;
    return stars;
}

// A replay earns nothing: index 9 matches with two badges, but no longer with three.
bool GameOver::promotionDue(int levelIndex, int badgesBefore) {
    for (const PromotionRow& row : kPromotions)
        if (row.levelIndex == levelIndex && row.badgesBefore == badgesBefore) return true;
    return false;
}

// Badges count from 1 and the images from 0, so badge 2 uses entry 1. A number out of range falls
// back to the first image instead of indexing outside the table.
const char* GameOver::badgeImage(int badge) { return badge >= 1 && badge <= LevelManager::kTotalBadges ? screens::kBadgeImages[badge - 1] : screens::kBadgeImages[0]; }
