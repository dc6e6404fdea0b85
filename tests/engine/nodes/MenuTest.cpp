/*
 * Checks how a menu shares touches with the layer it sits on, and how its items handle images,
 * opacity and scale. The fixture builds one running scene: a layer that records what reaches it,
 * holding a menu with a visible item 1 and a hidden item 2. A tap that hits an item ends up in
 * taps, while a tap the menu does not claim raises began on the layer. Comparing the two shows who
 * took each touch.
 */
#include "engine/nodes/Menu.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/input/TouchInput.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace zv {
namespace {

class RecordingLayer : public Layer {
public:
    void touchesBegan(const TouchSet& t) override { began += static_cast<int>(t.size()); }
    void touchesEnded(const TouchSet& t) override { ended += static_cast<int>(t.size()); }
    void keyBackClicked() override { ++backs; }
    // The cast relies on the menu passing the activated item, which is a Node; its tag tells the
    // items apart.
    void tapped(Ref* item) { taps.push_back(static_cast<Node*>(item)->getTag()); }
    void tick(float) { ++ticks; }
    int began = 0, ended = 0, backs = 0, ticks = 0;
    std::vector<int> taps;
};

Sprite* box(float w, float h) {
    Sprite* s = Sprite::create();
    // The rectangle gives the sprite its size without an image file, and that size becomes the
    // item's touch area.
    s->setTextureRect(Rect(0, 0, w, h));
    return s;
}

class MenuTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        layer = new RecordingLayer();
        layer->autorelease();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        // Item 1 has a selected image but no disabled one; item 2 has just the normal image.
        a = MenuItemImage::createWithNodes(box(40, 40), box(40, 40), nullptr, layer, menuSelector(&RecordingLayer::tapped));
        a->setTag(1);
        a->setPosition(100, 100);
        b = MenuItemImage::createWithNodes(box(40, 40), nullptr, nullptr, layer, menuSelector(&RecordingLayer::tapped));
        b->setTag(2);
        b->setPosition(300, 100);
        b->setVisible(false);
        Menu* menu = Menu::create({a, b});
        // With the menu at the origin, item positions are also design points, so tests can tap at
        // them directly.
        menu->setPosition(0, 0);
        layer->addChild(menu);
        Director::shared().runWithScene(scene);
    }
    // Taps at a design point (the surface is 800 x 480 pixels, y from the top).
    void tap(float x, float y, int id = 0) {
        // Input counts y from the top: design y 95 is sent as pixel 385.
        TouchInput::shared().began({{id, x, 480 - y}});
        TouchInput::shared().ended({{id, x, 480 - y}});
    }
    Scene* scene = nullptr;
    RecordingLayer* layer = nullptr;
    MenuItemImage* a = nullptr;
    MenuItemImage* b = nullptr;
};

TEST_F(MenuTest, TouchOnAnItemIsTakenByTheMenuOthersReachTheLayer) {
    tap(110, 95);  // inside item 1 (80..120 x 80..120)
    EXPECT_EQ(layer->taps, std::vector<int>{1});
    EXPECT_EQ(layer->began, 0);
    tap(300, 100);  // on the hidden item 2: not taken
    tap(600, 400);  // on nothing
    EXPECT_EQ(layer->taps, std::vector<int>{1});
    // Both missed taps came through to the layer; the hit on item 1 did not.
    EXPECT_EQ(layer->began, 2);
    EXPECT_EQ(layer->ended, 2);
    b->setVisible(true);
    tap(300, 100);
    EXPECT_EQ(layer->taps, (std::vector<int>{1, 2}));
}

TEST_F(MenuTest, DisabledItemTakesNoTouchAndReplacedImageSetsTheHitArea) {
    a->setEnabled(false);
    tap(110, 95);
    EXPECT_TRUE(layer->taps.empty());
    EXPECT_EQ(layer->began, 1);
    a->setEnabled(true);
    a->setNormalImage(box(100, 100));  // now 50..150 x 50..150
    // (145, 145) lies outside the old 80..120 square, so a hit proves the area follows the new
    // image.
    tap(145, 145);
    EXPECT_EQ(layer->taps, std::vector<int>{1});
}

TEST_F(MenuTest, SelectedImageShowsWhilePressedAndReleasingOffTheItemCancels) {
    // Pixel y 380 is design y 100, the centre of item 1.
    TouchInput::shared().began({{7, 100, 380}});
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    TouchInput::shared().moved({{7, 700, 50}});
    // The finger lifts far from the item, so nothing is activated and the normal image comes back.
    TouchInput::shared().ended({{7, 700, 50}});
    EXPECT_TRUE(layer->taps.empty());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_EQ(layer->began, 0);  // the menu claimed the touch when it began
}

TEST_F(MenuTest, MirroredItemTakesTouchesOnItsMirroredArea) {
    a->setScale(1.5f);
    // This must follow setScale(), which sets both axes and would undo the mirroring. The width is
    // 40 * 1.5 = 60, hence 30 points to each side of 100.
    a->setScaleX(-1.5f);  // 70..130 x 70..130, drawn the other way round
    tap(72, 128);
    tap(128, 72);
    // Five points beyond the right edge at 130, so this tap goes to the layer.
    tap(135, 100);
    EXPECT_EQ(layer->taps, (std::vector<int>{1, 1}));
    EXPECT_EQ(layer->began, 1);
}

TEST_F(MenuTest, ItemOpacityReachesEveryImageAndImagesGivenLater) {
    a->setOpacity(0);
    EXPECT_EQ(a->getNormalImage()->getOpacity(), 0);
    EXPECT_EQ(a->getSelectedImage()->getOpacity(), 0);
    a->runAction(FadeTo::create(1.0f, 255));
    Director::shared().mainLoop(0.5f);
    // Halfway from 0 to 255 is 127.5; the tolerance of 1 allows rounding either way.
    EXPECT_NEAR(a->getNormalImage()->getOpacity(), 128, 1);
    a->setDisabledImage(box(40, 40));
    // An image set during the fade takes the item's present opacity instead of starting fully
    // opaque.
    EXPECT_EQ(a->getDisabledImage()->getOpacity(), a->getOpacity());
}

TEST_F(MenuTest, ItemRemovedByTagTakesNoTouches) {
    // Fetched first, because the item must not be used once it has been removed with clean-up.
    Node* menu = a->getParent();
    EXPECT_EQ(menu->getChildByTag(1), a);
    menu->removeChildByTag(1, true);
    EXPECT_EQ(menu->getChildByTag(1), nullptr);
    tap(100, 100);
    EXPECT_TRUE(layer->taps.empty());
    EXPECT_EQ(layer->began, 1);
}

TEST_F(MenuTest, PausedDirectorStopsActionsAndTimersButNotTouchesMenusOrTheBackKey) {
    Node* spinner = Node::create();
    layer->addChild(spinner);
    spinner->runAction(RotateBy::create(1.0f, 100));
    // An interval of 0 fires on each unpaused frame, so ticks counts the frames that reached the
    // scheduler.
    layer->schedule(&RecordingLayer::tick, 0.0f);
    frame(0.1f);
    Director::shared().pause();
    frame(0.5f);
    frame(0.5f);
    // 100 degrees a second for 0.1 s gives 10; the paused second would have carried the spinner on
    // to 100.
    EXPECT_NEAR(spinner->getRotation(), 10, 1e-3);
    EXPECT_EQ(layer->ticks, 1);
    // One tap on item 1 and one on empty space, to cover both the menu and the layer while paused.
    tap(100, 100);
    tap(700, 300);
    Director::shared().getKeypadDispatcher().dispatchBack();
    EXPECT_EQ(layer->taps, std::vector<int>{1});
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->backs, 1);
    Director::shared().resume();
    frame(0.1f);
    // The action goes on from where it stopped: another 0.1 s adds 10 degrees, with no jump for
    // the paused time.
    EXPECT_NEAR(spinner->getRotation(), 20, 1e-3);
    EXPECT_EQ(layer->ticks, 2);
}

}  // namespace
}  // namespace zv
