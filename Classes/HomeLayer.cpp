/*
 * Takes the start screen from its loading label through the home menu to the overlays and screens
 * that menu opens. setup() puts up the picture and label and requests the images; their
 * completions run through loadingCallBack(), which has the menu built once, and from then on the
 * menu's items call the handlers below. homeMenu doubles as the state: null while loading, set
 * once the menu exists. The overlays are found again by tag when they close. The sound flag lives
 * in the shared LevelManager, so a newly built screen shows the current choice.
 */
#include "Classes/HomeLayer.h"

#include "Classes/CreditsView.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "Classes/MenuArt.h"
#include "Classes/ScreenAssets.h"
#include "Classes/ScreenFactory.h"
#include "bridge/ServiceBridge.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

using zv::Menu;
using zv::MenuItemImage;
using zv::Size;
using zv::Sprite;

namespace {

constexpr const char* kSoundOnImage = "Menu/soundon.png";
constexpr const char* kSoundOffImage = "Menu/soundoff.png";

/// The counter starts here; the completion that finds it above
/// kMenuThreshold, the seventh, builds the menu.
constexpr int kLoadCounterStart = 10;
constexpr int kMenuThreshold = 15;

/// Requested in this order; most are for the gameplay and results screens,
/// which then find them in the cache.
constexpr const char* kPreloadedImages[] = {
    "background.png", "tut.jpg",          "Menu/play.png",   "Menu/more.png",  "Menu/soundon.png",
    "Menu/soundoff.png", "Menu/retry.png", "Menu/home.png",  "Menu/playhud.png", "Menu/review.png",
    "Menu/Like.png",  "Menu/info.png",    "snowTile.png",    "backTerrain.png", "hud.png",
};

// Tints multiply a sprite's own colours: black leaves only its shape, white leaves the image as
// drawn.
constexpr zv::Color3B kBlack(0, 0, 0);
constexpr zv::Color3B kWhite(255, 255, 255);

zv::Size winSize() { return zv::Director::shared().getWinSize(); }

/// An image item whose normal and selected images are the same file.
MenuItemImage* imageItem(const char* file, HomeLayer* target, void (HomeLayer::*handler)(zv::Ref*)) {
    return MenuItemImage::create(file, file, "", target, handler);
}

// A frame missing from the cache gives a zero size, so the layout still gets numbers, only without
// that frame's share.
Size frameSize(const char* name) {
    zv::SpriteFrame* frame = zv::SpriteFrameCache::shared().spriteFrameByName(name);
    return frame ? frame->originalSize() : Size();
}

/// A menu at the origin, so its items' positions are window positions.
Menu* menuAtOrigin(std::initializer_list<zv::MenuItem*> items) {
    Menu* menu = Menu::create(items);
    menu->setPosition(0, 0);
    return menu;
}

void playTap() { zv::AudioEngine::shared().playEffect(screens::kTapSound); }

}  // namespace

zv::Scene* HomeLayer::scene() { return screens::sceneOf(&HomeLayer::create); }

HomeLayer* HomeLayer::create() { return screens::madeWith(new HomeLayer(), &HomeLayer::setup); }

bool HomeLayer::setup() {
    jni_hideAdmob();
    jni_ChartBoostLoadInsertial();
    loadCounter = kLoadCounterStart;
    Size win = winSize();

    // The label has to be in the tree before the image requests below: when they complete at once,
    // buildHomeMenu() runs inside that loop and removes the label by its tag. Added later, it
    // would stay on top of the finished menu.
    zv::Label* loading = zv::Label::create("Loading...", screens::kDefaultFontName, 26);
    loading->setHorizontalAlignment(zv::TextAlignment::Right);
    loading->setPosition(win.width / 2, win.height / 12);
    loading->setColor(zv::Color3B(40, 40, 40));
    loading->setOpacity(200);
    addChild(loading, 1);
    loading->setTag(kLoadingLabelTag);

    // 16 bits a pixel, four for each channel. Set ahead of the picture and the preloads, so that
    // it is already the default when they are requested.
    zv::Texture2D::setDefaultAlphaPixelFormat(zv::PixelFormat::RGBA4444);

    Sprite* picture = Sprite::create("home.jpg");
    picture->setPosition(win.width / 2, win.height / 2);
    addChild(picture, 0);

    // On a return every image is cached, so the seventh completes inside its
    // request and the menu is built here, before the first frame.
    for (const char* file : kPreloadedImages)
        zv::TextureCache::shared().addImageAsync(file, this, [this](zv::Texture2D* texture) { loadingCallBack(texture); });

    // Every sprite frame of the game comes from this one sheet.
    zv::SpriteFrameCache::shared().addSpriteFramesWithFile("main.plist");
    return true;
}

// The texture is ignored, so an image that could not be read counts like a loaded one and cannot
// hold the menu back. Six completions raise the counter from 10 to 16; the seventh finds 16 above
// 15 and goes on to build.
void HomeLayer::loadingCallBack(zv::Ref*) {
    if (loadCounter <= kMenuThreshold) {
        ++loadCounter;
        return;
    }
    // The other eight of the fifteen completions still arrive after the menu exists; without this
    // check each would add another one.
    if (homeMenu) return;
    buildHomeMenu();
}

// The positions form a chain, so the order of the statements matters: info is placed from sound,
// more from play, the review item from more and achievements from the review item. Moving one item
// shifts those placed from it.
void HomeLayer::buildHomeMenu() {
    removeChildByTag(kLoadingLabelTag, true);
    Size win = winSize();
    const bool soundOff = LevelManager::sharedLevelManager()->soundOff;

    MenuItemImage* play = imageItem("Menu/play.png", this, &HomeLayer::levelScreen);
    MenuItemImage* more = imageItem("Menu/more.png", this, &HomeLayer::more);
    MenuItemImage* info = imageItem("Menu/info.png", this, &HomeLayer::about);
    MenuItemImage* achievements = imageItem("Menu/achievement.png", this, &HomeLayer::achievement);
    MenuItemImage* sound = imageItem(soundOff ? kSoundOffImage : kSoundOnImage, this, &HomeLayer::sound);
    sound->setTag(kSoundItemTag);

    // The layout formulas are the designer's: some use a height where a
    // width would be expected (S.h in x, the bar's width in y); kept as given.
    const Size S = sound->getContentSize();
    const Size I = info->getContentSize();
    const Size P = play->getContentSize();
    const Size M = more->getContentSize();
    const Size mb = frameSize("mainbar.png");

    // In the 800 x 480 window an item 48 points high lands at x = 400 + 288 + 16 - 25 = 679 and y
    // = 480 - 48 = 432.
    sound->setPosition(win.width / 2 + 6 * S.height + S.height / 3 - 25, win.height - S.height);
    sound->setScale(1.5f);
    info->setPosition(sound->getPositionX() + 1.5f * I.width, sound->getPositionY());
    info->setScale(1.5f);

    const zv::Vec2 g1(win.width / 2 + 1.5f * P.width, P.height / 2 + mb.width / 2 - 10);
    Sprite* firstPipe = Sprite::createWithSpriteFrameName("pipe.png");
    firstPipe->setPosition(g1.x, g1.y - 10);
    firstPipe->setScale(1.5f);
    addChild(firstPipe, 1);

    play->setPosition(g1.x + mb.height / 2 + P.height / 2, g1.y + mb.width / 4);
    play->setVisibleBox(zv::Rect(0, 0, menu_art::kPlayBoardWidth, P.height));
    play->setFocusFirst(true);
    more->setPosition(play->getPositionX() - P.width - 3, g1.y);

    MenuItemImage* reviewItem = imageItem("Menu/review.png", this, &HomeLayer::review);
    reviewItem->setPosition(more->getPositionX() - M.height / 2 + M.width + 6, more->getPositionY() - 2 * M.height + 5);
    reviewItem->setScale(0.75f);

    MenuItemImage* like = imageItem("Menu/Like.png", this, &HomeLayer::fbLike);
    const Size L = like->getContentSize();
    like->setPosition(win.width / 2, win.height / 2 - L.height + 2);

    // Half a window, 400 points, to the left of the review item and level with it.
    achievements->setPosition(reviewItem->getPositionX() - win.width / 2, reviewItem->getPositionY());

    homeMenu = menuAtOrigin({play, more, sound, info});
    // Above the pipes at 1, which in turn lie above the picture at 0.
    addChild(homeMenu, 2);

    const zv::Vec2 g2(like->getPositionX(), like->getPositionY() - mb.width / 8);
    Sprite* secondPipe = Sprite::createWithSpriteFrameName("pipe.png");
    secondPipe->setPosition(g2.x, g2.y - 6);
    secondPipe->setScale(0.75f);
    addChild(secondPipe, 1);

    // These join the same menu instead of getting their own, so setMenuCovered() switches off all
    // seven items with one call.
    homeMenu->addItem(reviewItem);
    homeMenu->addItem(like);
    homeMenu->addItem(achievements);
}

// Needs homeMenu, which holds whenever the call comes from the item inside it. The flag is flipped
// first because the image, the volumes and the tap sound below all follow its new value.
void HomeLayer::sound(zv::Ref*) {
    auto* item = dynamic_cast<MenuItemImage*>(homeMenu->getChildByTag(kSoundItemTag));
    LevelManager* levels = LevelManager::sharedLevelManager();
    zv::AudioEngine& audio = zv::AudioEngine::shared();
    // The effect volume also silences the looping "backloop.mp3" of start-up.
    levels->soundOff = !levels->soundOff;
    const char* image = levels->soundOff ? kSoundOffImage : kSoundOnImage;
    // Without an item of this tag only the picture stays as it was; the sound is still switched.
    if (item) {
        item->setNormalImage(Sprite::create(image));
        item->setSelectedImage(Sprite::create(image));
    }
    const float volume = levels->soundOff ? 0.0f : 1.0f;
    audio.setBackgroundMusicVolume(volume);
    audio.setEffectsVolume(volume);
    // Played after the volumes are back at 1, so the tap is heard as confirmation; switching off
    // stays silent.
    if (!levels->soundOff) playTap();
}

void HomeLayer::achievement(zv::Ref*) {
    Size win = winSize();
    zv::Layer* view = zv::Layer::create();
    view->setPosition(0, 0);

    // Two rows of three, in badge order from the top left. At 800 x 480 the columns are at x =
    // 200, 400 and 600, the rows at y = 360 and 150.
    const zv::Vec2 places[] = {
        {win.width / 4, 3 * win.height / 4},      {win.width / 2, 3 * win.height / 4},
        {3 * win.width / 4, 3 * win.height / 4},  {win.width / 4, win.height / 4 + 30},
        {win.width / 2, win.height / 4 + 30},     {3 * win.width / 4, win.height / 4 + 30},
    };
    Sprite* badges[6] = {};
    for (int k = 0; k < 6; ++k) {
        badges[k] = Sprite::create(screens::kBadgeImages[k]);
        badges[k]->setPosition(places[k]);
        view->addChild(badges[k], 1);
    }
    // Black silhouettes, except the badges earned, which show their colours.
    for (Sprite* badge : badges) badge->setColor(kBlack);
    const int earned = LevelManager::sharedLevelManager()->getPromotion();
    // Badges are numbered from 1 and the array from 0: with two earned, badges[0] and badges[1]
    // turn white and the other four stay black. With none earned all six stay black.
    for (int k = 1; k <= 6; ++k)
        if (earned >= k) badges[k - 1]->setColor(kWhite);

    Sprite* backdrop = Sprite::create("background.png");
    backdrop->setPosition(win.width / 2, win.height / 2);
    view->addChild(backdrop, 0);

    MenuItemImage* back = imageItem("Menu/back.png", this, &HomeLayer::backFromAchievement);
    back->setRole(zv::MenuItem::Role::Back);
    back->setFocusFirst(true);
    Sprite* fourth = badges[3];
    // Hangs 20 points below the lower edge of the bottom-left badge: with that badge at y = 150
    // and 100 points high, the item is at 150 - 50 - 20 = 80.
    back->setPosition(win.width / 2 - 2 * back->getContentSize().width,
                      fourth->getPositionY() - fourth->getContentSize().height / 2 - 20);
    // The back item gets a menu of its own inside the view, so it keeps taking touches while
    // homeMenu is switched off.
    view->addChild(menuAtOrigin({back}), 2);

    view->setTag(kAchievementsViewTag);
    // Layer 5 puts the view over the home menu at 2.
    addChild(view, 5);
    setMenuCovered(true);
}

void HomeLayer::backFromAchievement(zv::Ref*) {
    removeChildByTag(kAchievementsViewTag, true);
    setMenuCovered(false);
}

void HomeLayer::about(zv::Ref*) {
    MenuItemImage* back = imageItem("Menu/back.png", this, &HomeLayer::goBack);
    back->setRole(zv::MenuItem::Role::Back);
    back->setFocusFirst(true);
    // The view is added under the tag by which goBack() removes it.
    addChild(makeCreditsView(back, kCreditsMenuTag), 10, kCreditsViewTag);
    setMenuCovered(true);
}

void HomeLayer::goBack(zv::Ref*) {
    playTap();
    removeChildByTag(kCreditsViewTag, true);
    setMenuCovered(false);
}

void HomeLayer::levelScreen(zv::Ref*) {
    zv::Director::shared().replaceScene(
        zv::TransitionScene::create(zv::TransitionKind::CrossFade, screens::kScreenChangeSeconds, LevelMenu::scene()));
    playTap();
}

void HomeLayer::more(zv::Ref*) {
    jni_ChartBoostLoadMore();
    jni_Analytics("More");
    playTap();
}

void HomeLayer::review(zv::Ref*) {
    playTap();
    jni_ReviewRedirect();
    // Comes last, so it also cuts off the tap started above if that is still sounding.
    zv::AudioEngine::shared().stopAllEffects();
}

void HomeLayer::fbLike(zv::Ref*) {
    playTap();
    jni_FBPageRedirect();
    zv::AudioEngine::shared().stopAllEffects();
}

void HomeLayer::keyBackClicked() {
    zv::Director::shared().end();
    jni_ChartBoostLoadMore();
}

// Sets a plain on/off state and counts nothing, so closing one view uncovers the menu even if
// another were open. That suffices because both views are opened from homeMenu's items, which take
// no touches while one is showing.
void HomeLayer::setMenuCovered(bool covered) {
    if (homeMenu) homeMenu->setTouchEnabled(!covered);
}
