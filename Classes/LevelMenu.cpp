/*
 * Shows one level at a time and moves between levels by replacing the whole scene rather than
 * updating nodes in place. The shown level's index lives in the shared LevelManager, so an arrow
 * handler first changes it there and then builds a new layer, whose init reads it back. The
 * Arrival value is the only thing handed from one screen to the next, and it decides just the
 * starting focus. In init the layer is laid out with arrows and back button hidden, and a delayed
 * call to setMenuVisible reveals them.
 */
#include "Classes/LevelMenu.h"

#include <string>

#include "Classes/GameLayer.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/ScreenAssets.h"
#include "Classes/ScreenFactory.h"
#include "bridge/ServiceBridge.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/SpriteFrameCache.h"

namespace {


zv::MenuItemImage* button(const char* image, LevelMenu* target, void (LevelMenu::*handler)(zv::Ref*)) {
    return zv::MenuItemImage::create(image, image, "", target, handler);
}

}  // namespace

zv::Scene* LevelMenu::scene(Arrival arrival) {
    // The lambda carries `arrival` because sceneOf calls its maker with no arguments; if create
    // returns null, the scene comes back without a layer.
    return screens::sceneOf([arrival] { return LevelMenu::create(arrival); });
}

LevelMenu* LevelMenu::create(Arrival arrival) {
    auto* layer = new LevelMenu();
    // Must be set before madeWith runs init, which reads it to choose the focused item; later it
    // would have no effect.
    layer->arrival = arrival;
    return screens::madeWith(layer, &LevelMenu::init);
}

// With 30 levels, arriving by next at 28 keeps focus on the next arrow (28 < 29), while 29 falls
// through to the level button because no next arrow remains there. Arriving by previous at 0 falls
// through in the same way.
int LevelMenu::firstFocusTag(Arrival arrival, int level, int totalLevels) {
    if (arrival == Arrival::ByNext && level < totalLevels - 1) return kNextTag;
    if (arrival == Arrival::ByPrevious && level > 0) return kPreviousTag;
    return kLevelTag;
}

LevelMenu::~LevelMenu() = default;

bool LevelMenu::init() {
    jni_showAdmob();
    zv::DelayTime* showDelay = zv::DelayTime::create(screens::kScreenChangeSeconds);
    levelManager = LevelManager::sharedLevelManager();
    int cleared = levelManager->getAllClearedLevels();
    zv::Size win = zv::Director::shared().getWinSize();

    zv::Sprite* background = zv::Sprite::create("background.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);

    int cur = levelManager->getCurLevel();
    menu = zv::Menu::create({});
    menu->setPosition(0, 0);
    zv::MenuItemImage* level = button("Menu/level.png", this, &LevelMenu::redirectLevel);
    zv::MenuItemImage* next = button("Menu/playhud.png", this, &LevelMenu::nextLevel);
    zv::MenuItemImage* previous = button("Menu/playhud.png", this, &LevelMenu::previousLevel);
    zv::MenuItemImage* back = button("Menu/back.png", this, &LevelMenu::goBack);
    back->setRole(zv::MenuItem::Role::Back);
    level->setPosition(win.width / 2, win.height / 2);
    menu->addChild(level);
    menu->addChild(next);
    menu->addChild(previous);
    menu->addChild(back);

    // Measured before the scaling below. Both arrows sit at equal distances from the centre: an
    // arrow 40 wide in an 800-wide window gives x = 623 and 177.
    float arrowW = next->getContentSize().width;
    next->setPosition(win.width / 2 + 5 * arrowW + 23, win.height / 2);
    previous->setPosition(win.width / 2 - 5 * arrowW - 23, win.height / 2);
    level->setTag(kLevelTag);
    next->setTag(kNextTag);
    previous->setTag(kPreviousTag);
    back->setTag(kBackTag);
    int firstTag = firstFocusTag(arrival, cur, levelManager->getTotalLevels());
    // At most one item gets true, since the three tags differ. The back button is never a
    // candidate.
    for (zv::MenuItemImage* item : {level, next, previous}) item->setFocusFirst(item->getTag() == firstTag);
    next->setVisible(false);
    previous->setVisible(false);

    float backH = back->getContentSize().height;
    // Takes its x from the previous arrow, so that arrow has to be positioned first. The y is one
    // and a half button heights: 90 for a height of 60.
    back->setPosition(previous->getPositionX(), backH + backH / 2);
    back->setVisible(false);

    // The uniform scales come before the mirroring, which then changes only the horizontal factor.
    next->setScale(1.5f);
    previous->setScale(1.5f);
    level->setScale(1.25f);
    // The same arrow image, mirrored to point left.
    previous->setScaleX(-1.5f);
    addChild(menu, 1);

    // With 5 levels cleared, indexes 0 to 4 take this branch, 5 is playable but has no stars yet,
    // and 6 onwards are locked. Once all 30 are cleared, every valid index lands here.
    if (levelManager->isLevelCleared(cur)) {
        locked = false;
        addStars(level->getPosition());
        addNumberLabels(level->getPosition());
    } else if (cur == cleared) {
        locked = false;
        addNumberLabels(level->getPosition());
    } else {
        locked = true;
        // Drawn at z 2, above the menu at z 1, so the lock covers the level button.
        zv::Sprite* lock = zv::Sprite::createWithSpriteFrameName("lock.png");
        lock->setPosition(level->getPosition());
        addChild(lock, 2);
    }

    // The delay equals the slide's length, so the arrows and back button stay hidden until the new
    // screen has settled. A fresh arrival waits just as long.
    runAction(zv::Sequence::create({showDelay, zv::CallFunc::create(this, &LevelMenu::setMenuVisible)}));
    return true;
}

void LevelMenu::addStars(zv::Vec2 at) {
    zv::SpriteBatch* batch = zv::SpriteBatch::create("main.png");
    addChild(batch, 1);
    int stars = levelManager->getLevelStars(levelManager->getCurLevel());
    zv::Sprite* middle = zv::Sprite::createWithSpriteFrameName("starempty.png");
    zv::Sprite* right = zv::Sprite::createWithSpriteFrameName("starempty.png");
    zv::Sprite* left = zv::Sprite::createWithSpriteFrameName("starempty.png");
    // Spacing uses the full star width, but the stars are then drawn at 0.75, so the visible gap
    // is 5 plus a quarter of the width: 15 for a star 40 wide.
    zv::Size star = middle->getContentSize();
    middle->setPosition(at.x, at.y - star.height / 2);
    left->setPosition(at.x - 5 - star.width, at.y - star.height / 2);
    right->setPosition(at.x + 5 + star.width, at.y - star.height / 2);
    for (zv::Sprite* s : {middle, right, left}) {
        s->setScale(0.75f);
        batch->addChild(s);
    }
    // Stars fill from left to right: a result of 2 fills left and middle and leaves the right one
    // empty. getLevelStars clamps to 0..3, so testing for exactly 3 is enough for the last.
    zv::SpriteFrame* fill = zv::SpriteFrameCache::shared().spriteFrameByName("starfill.png");
    if (stars > 0) left->setDisplayFrame(fill);
    if (stars > 1) middle->setDisplayFrame(fill);
    if (stars == 3) right->setDisplayFrame(fill);
}

void LevelMenu::addNumberLabels(zv::Vec2 at) {
    // Indexes start at 0, the displayed number at 1: index 9 reads "10".
    std::string number = std::to_string(levelManager->getCurLevel() + 1);
    // The shadow is the same text in a larger size at the same point, one z step below the label.
    zv::Label* shadow = zv::Label::create(number, screens::kFontFile, 36);
    shadow->setColor(zv::Color3B(40, 40, 40));
    shadow->setOpacity(100);
    zv::Label* label = zv::Label::create(number, screens::kFontFile, 30);
    label->setOpacity(200);
    for (zv::Label* l : {shadow, label}) {
        l->setHorizontalAlignment(zv::TextAlignment::Right);
        l->setPosition(at.x, at.y + 30);
    }
    addChild(shadow, 2);
    addChild(label, 3);
}

void LevelMenu::setMenuVisible() {
    int cur = levelManager->getCurLevel();
    auto show = [this](int tag) {
        if (zv::Node* item = menu->getChildByTag(tag)) item->setVisible(true);
    };
    // At either end the useless arrow is removed from the menu, not just left hidden, so later
    // lookups by its tag find nothing.
    if (cur == levelManager->getTotalLevels() - 1) {
        menu->removeChildByTag(kNextTag, true);
        show(kPreviousTag);
    } else if (cur == 0) {
        menu->removeChildByTag(kPreviousTag, true);
        show(kNextTag);
    } else {
        show(kNextTag);
        show(kPreviousTag);
    }
    show(kBackTag);
}

void LevelMenu::redirectLevel(zv::Ref*) {
    // `locked` was settled in init from the cleared count, so a tap on a locked level changes no
    // scene and plays no sound.
    if (locked) return;
    zv::Director::shared().replaceScene(GameLayer::scene());
    jni_Analytics(std::to_string(levelManager->getCurLevel() + 1).c_str());
    zv::AudioEngine::shared().playEffect(screens::kLevelSelectTapSound);
}

void LevelMenu::hideButton(int tag) {
    // The null check matters on the first and last level, where setMenuVisible has already removed
    // one arrow.
    if (zv::Node* item = menu->getChildByTag(tag)) item->setVisible(false);
}

void LevelMenu::previousLevel(zv::Ref*) {
    zv::AudioEngine::shared().playEffect(screens::kLevelSelectTapSound);
    for (int tag : {kNextTag, kPreviousTag, kBackTag}) hideButton(tag);
    // Has to precede LevelMenu::scene below, because the new layer's init reads the current level
    // while it is being built. At index 0 the manager leaves the index alone.
    levelManager->setPrevious();
    zv::Director::shared().replaceScene(
        zv::TransitionScene::create(zv::TransitionKind::SlideInLeft, screens::kScreenChangeSeconds, LevelMenu::scene(Arrival::ByPrevious)));
}

void LevelMenu::nextLevel(zv::Ref*) {
    zv::AudioEngine::shared().playEffect(screens::kLevelSelectTapSound);
    for (int tag : {kNextTag, kPreviousTag}) hideButton(tag);
    // Moves the shared index before the new layer is built from it; at the last level it stays
    // put.
    levelManager->setNext();
    hideButton(kBackTag);
    zv::Director::shared().replaceScene(
        zv::TransitionScene::create(zv::TransitionKind::SlideInRight, screens::kScreenChangeSeconds, LevelMenu::scene(Arrival::ByNext)));
}

void LevelMenu::goBack(zv::Ref*) { replaceWithHome(); }

void LevelMenu::keyBackClicked() { replaceWithHome(); }

void LevelMenu::replaceWithHome() {
    zv::Director::shared().replaceScene(
        zv::TransitionScene::create(zv::TransitionKind::CrossFade, screens::kScreenChangeSeconds, HomeLayer::scene()));
}
