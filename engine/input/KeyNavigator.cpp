#include "engine/input/KeyNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/input/ExitScreen.h"
#include "engine/input/FingerScreen.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/View.h"

namespace zv {

namespace {

constexpr float kRingMargin = 1.25f;  // the ring's size over what the item shows
constexpr int kRingZOrder = 1000;     // above the item's own images

// Looks at the ancestors as well, since collectItems only checks visibility from its starting node
// downwards.
bool shownOnScreen(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

struct ScreenRead {
    bool untilFinger = false;  ///< stop at a level being played: it shows no focus
    std::vector<MenuItem*> items;
    bool fingerPlays = false;
    bool endsGame = false;
};

// The items a tap can reach: in a running menu that takes touches, shown,
// enabled. Front to back does not matter: the rule chooses among them.
void collectItems(Node* node, ScreenRead& read) {
    if (auto* screen = dynamic_cast<const FingerScreen*>(node); screen && screen->fingerKeysPlay()) read.fingerPlays = true;
    if (auto* screen = dynamic_cast<const ExitScreen*>(node); screen && screen->backKeyEndsGame()) read.endsGame = true;
    if (!node->isVisible() || (read.fingerPlays && read.untilFinger)) return;
    if (auto* menu = dynamic_cast<Menu*>(node)) {
        if (!menu->isRunning() || !menu->isTouchEnabled()) return;
        for (const auto& child : menu->getChildren())
            if (auto* item = dynamic_cast<MenuItem*>(child.get()); item && item->isVisible() && item->isEnabled())
                read.items.push_back(item);
        return;
    }
    for (const auto& child : node->getChildren()) {
        collectItems(child.get(), read);
        if (read.fingerPlays && read.untilFinger) return;
    }
}

// What the item draws, in window points: where the ring goes and what a key aims at.
Rect shownBox(const MenuItem* item) {
    const Rect box = item->visibleBox();
    Vec2 a = item->convertToWorldSpace(box.origin);
    Vec2 b = item->convertToWorldSpace(Vec2(box.maxX(), box.maxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

Vec2 centreOf(const MenuItem* item) {
    const Rect box = shownBox(item);
    return {box.midX(), box.midY()};
}

bool contains(const MenuItem* item, Vec2 worldPoint) {
    // Tested in the item's own space, so its position and scale are already accounted for.
    Vec2 local = item->convertToNodeSpace(worldPoint);
    Size size = item->getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

}  // namespace

KeyNavigator::KeyNavigator(int firstTouchId, TouchSink sink)
    : pressId_(firstTouchId), tapId_(firstTouchId + 1), sink_(std::move(sink)) {}

void KeyNavigator::update(Node* scene) {
    auto* asScene = dynamic_cast<Scene*>(scene);
    unsigned long serial = asScene ? asScene->serial() : 0;
    if (serial != sceneSerial_) {
        // What is held now was pressed for the screen that went.
        stale_ = held_;
        sceneSerial_ = serial;
    }
    scene_ = scene;
    // The scene is read every frame only while a focus shows or is wanted,
    // and in a level being played (its whole world) only until that is known.
    if (!focused_ && !showFocus_) return;
    refresh(true);
    bool reachable = false;
    for (MenuItem* item : items_) reachable = reachable || item == focused_.get();
    if (!reachable || fingerPlays_) setFocus(nullptr);
    if (!focused_ && showFocus_ && !fingerPlays_) setFocus(firstItem());
}

void KeyNavigator::refresh(bool untilFinger) {
    ScreenRead read;
    read.untilFinger = untilFinger;
    if (scene_ && shownOnScreen(scene_)) collectItems(scene_, read);
    items_ = std::move(read.items);
    fingerPlays_ = read.fingerPlays;
    endsGame_ = read.endsGame;
}

MenuItem* KeyNavigator::firstItem() const {
    // An open view's items are collected after the screen's beneath it.
    MenuItem* first = nullptr;
    for (MenuItem* item : items_)
        if (item->isFocusFirst()) first = item;
    return first;
}

void KeyNavigator::setFocus(MenuItem* item) {
    // Focusing the same item again keeps the ring it has.
    if (item == focused_.get()) return;
    if (ring_) ring_->removeFromParentAndCleanup(true);
    ring_.reset();
    focused_ = item;
    // Without a ring image the focus still moves and works; it just isn't drawn.
    if (!item || ringImage_.empty()) return;
    Sprite* ring = Sprite::create(ringImage_);
    if (!ring) return;
    const Rect box = item->visibleBox();
    const Size image = ring->getContentSize();
    ring->setPosition(box.midX(), box.midY());
    if (image.width > 0 && image.height > 0) {
        // An item showing 80 points across with a 40 point image gets a scale of 1.25 * 80 / 40 =
        // 2.5.
        ring->setScaleX(kRingMargin * box.size.width / image.width);
        ring->setScaleY(kRingMargin * box.size.height / image.height);
    }
    item->addChild(ring, kRingZOrder);
    ring_ = ring;
}

void KeyNavigator::hideFocus() {
    showFocus_ = false;
    setFocus(nullptr);
}

void KeyNavigator::showFocus() {
    showFocus_ = true;
    update(scene_);
}

Vec2 KeyNavigator::freeSpot() const {
    // The middle of the window if no item is there, else the first free
    // point of a grid over it.
    Size win = View::shared().winSize();
    // Relies on items_ being fresh, which press sees to before it calls here.
    auto isFree = [&](Vec2 p) {
        for (const MenuItem* item : items_)
            if (contains(item, p)) return false;
        return true;
    };
    Vec2 middle(win.width / 2, win.height / 2);
    if (isFree(middle)) return middle;
    constexpr int kColumns = 9, kRows = 7;
    for (int row = 1; row < kRows; ++row)
        for (int column = 1; column < kColumns; ++column) {
            // Indices start at 1, which keeps the points off the window's edges: a 900x700 window
            // is tried from (100, 100) to (800, 600).
            Vec2 p(win.width * float(column) / kColumns, win.height * float(row) / kRows);
            if (isFree(p)) return p;
        }
    // With every grid point covered, the press lands in the middle after all.
    return middle;
}

void KeyNavigator::down(int source, Control control, bool repeat) {
    if (stale_.count(source)) return;
    held_.insert(source);
    const bool focusShown = focused_ != nullptr;
    showFocus();
    if (fingerPlays_) {
        if (!repeat && control != Control::Down && control != Control::Left && control != Control::Right)
            hold(source);
        return;
    }
    // An arrow that brings the focus back to the screen's first item has done its job.
    if (!focusShown && focused_ && control != Control::Press) return;
    switch (control) {
        case Control::Finger: break;
        case Control::Press:
            if (!repeat) hold(source);
            break;
        case Control::Up: move(Direction::Up); break;
        case Control::Down: move(Direction::Down); break;
        case Control::Left: move(Direction::Left); break;
        case Control::Right: move(Direction::Right); break;
    }
}

void KeyNavigator::up(int source) {
    held_.erase(source);
    stale_.erase(source);
    if (!holders_.erase(source) || !holders_.empty()) return;
    sink_(Phase::Ended, pressAt_);
}

void KeyNavigator::hold(int source) {
    if (!holders_.insert(source).second || holders_.size() > 1) return;
    Vec2 at = focused_ ? centreOf(focused_.get()) : freeSpot();
    Vec2 pixel = View::shared().policy().pointToPixel(at);
    pressAt_ = {pressId_, pixel.x, pixel.y};
    sink_(Phase::Began, pressAt_);
}

// Sends no Ended. A later release from a dropped source finds nothing to erase and does nothing.
void KeyNavigator::dropPresses() { holders_.clear(); }

void KeyNavigator::move(Direction direction) {
    if (!holders_.empty()) return;  // the item under a held press stays
    Size win = View::shared().winSize();
    Rect from = focused_ ? shownBox(focused_.get()) : Rect(win.width / 2, win.height / 2, 0, 0);
    std::vector<Rect> boxes;
    boxes.reserve(items_.size());
    for (MenuItem* item : items_) boxes.push_back(shownBox(item));
    int chosen = chooseFocus(from, direction, boxes);
    // The first key on a screen without a first item shows a focus even
    // where nothing lies that way: the item nearest the middle.
    if (chosen < 0 && !focused_) {
        float nearest = std::numeric_limits<float>::max();
        for (size_t i = 0; i < boxes.size(); ++i) {
            float dx = boxes[i].midX() - from.midX(), dy = boxes[i].midY() - from.midY();
            if (dx * dx + dy * dy < nearest) {
                nearest = dx * dx + dy * dy;
                chosen = int(i);
            }
        }
    }
    if (chosen >= 0) setFocus(items_[size_t(chosen)]);
}

// The first match in scene order wins. Searches the list as it stands, so callers refresh first.
MenuItem* KeyNavigator::itemWithRole(MenuItem::Role role) const {
    for (MenuItem* item : items_)
        if (item->role() == role) return item;
    return nullptr;
}

void KeyNavigator::tap(Vec2 worldPoint) {
    Vec2 pixel = View::shared().policy().pointToPixel(worldPoint);
    TouchPoint p{tapId_, pixel.x, pixel.y};
    // Both phases go out at the same point within one call, under the tap's own id, so a held
    // press is not disturbed.
    sink_(Phase::Began, p);
    sink_(Phase::Ended, p);
}

void KeyNavigator::pause() {
    refresh();
    if (MenuItem* item = itemWithRole(MenuItem::Role::Pause)) tap(centreOf(item));
}

void KeyNavigator::pauseIfPlaying() {
    refresh();
    if (fingerPlays_) pause();
}

bool KeyNavigator::close() {
    refresh();
    MenuItem* item = itemWithRole(MenuItem::Role::Back);
    // A screen without a back item is closed through its pause item; false tells the caller that
    // neither was there to tap.
    if (!item) item = itemWithRole(MenuItem::Role::Pause);
    if (!item) return false;
    tap(centreOf(item));
    return true;
}

bool KeyNavigator::backEndsGame() {
    refresh();
    return endsGame_;
}

}  // namespace zv
