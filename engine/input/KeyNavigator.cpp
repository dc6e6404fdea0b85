/*
 * Lets keys and buttons work menus by turning them into touches sent to a sink. Each request first
 * calls refresh, which walks the scene and lists the menu items a tap could reach; focus, taps and
 * free spots are all worked out from that list. Direction keys move a focus ring between items,
 * and a press becomes a touch held at the focused item. While a FingerScreen says the keys play,
 * directions move no focus and Up acts as the press. The list holds plain pointers, so it must be
 * rebuilt before use whenever the scene may have changed.
 */
#include "engine/input/KeyNavigator.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/input/FingerScreen.h"
#include "engine/nodes/Menu.h"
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

// The items a tap can reach: in a running menu that takes touches, shown,
// enabled. Front to back does not matter: the nearest one is chosen.
void collectItems(Node* node, std::vector<MenuItem*>& items, bool& fingerPlays) {
    if (auto* screen = dynamic_cast<const FingerScreen*>(node); screen && screen->fingerKeysPlay()) fingerPlays = true;
    if (!node->isVisible()) return;
    if (auto* menu = dynamic_cast<Menu*>(node)) {
        if (!menu->isRunning() || !menu->isTouchEnabled()) return;
        for (const auto& child : menu->getChildren())
            if (auto* item = dynamic_cast<MenuItem*>(child.get()); item && item->isVisible() && item->isEnabled())
                items.push_back(item);
        // Only a menu's direct children count as items; nothing deeper is searched.
        return;
    }
    for (const auto& child : node->getChildren()) collectItems(child.get(), items, fingerPlays);
}

Vec2 centreOf(const MenuItem* item) {
    Size size = item->getContentSize();
    return item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

bool contains(const MenuItem* item, Vec2 worldPoint) {
    // Tested in the item's own space, so its position and scale are already accounted for.
    Vec2 local = item->convertToNodeSpace(worldPoint);
    Size size = item->getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

Vec2 unit(KeyNavigator::Direction direction) {
    switch (direction) {
        case KeyNavigator::Direction::Up: return {0, 1};
        case KeyNavigator::Direction::Down: return {0, -1};
        case KeyNavigator::Direction::Left: return {-1, 0};
        case KeyNavigator::Direction::Right: return {1, 0};
    }
    return {0, 0};
}

}  // namespace

KeyNavigator::KeyNavigator(int firstTouchId, TouchSink sink)
    : pressId_(firstTouchId), tapId_(firstTouchId + 1), sink_(std::move(sink)) {}

void KeyNavigator::update(Node* scene) {
    scene_ = scene;
    // Only a shown focus is checked every frame: the scene is read when a key asks.
    if (!focused_) return;
    refresh();
    bool reachable = false;
    for (MenuItem* item : items_) reachable = reachable || item == focused_.get();
    // Focus goes as soon as its item is hidden, disabled or gone from the scene, or when play with
    // the finger begins.
    if (!reachable || fingerPlays_) setFocus(nullptr);
}

void KeyNavigator::refresh() {
    items_.clear();
    fingerPlays_ = false;
    if (scene_ && shownOnScreen(scene_)) collectItems(scene_, items_, fingerPlays_);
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

void KeyNavigator::hideFocus() { setFocus(nullptr); }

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

void KeyNavigator::press(int source) {
    // Several keys can hold the one press: only the first source sends Began, and a repeat from a
    // source already holding is ignored.
    if (!holders_.insert(source).second || holders_.size() > 1) return;
    refresh();
    Vec2 at = focused_ ? centreOf(focused_.get()) : freeSpot();
    Vec2 pixel = View::shared().policy().pointToPixel(at);
    // Remembered so that release ends the touch exactly where it began, even if the focus or the
    // item has moved since.
    pressAt_ = {pressId_, pixel.x, pixel.y};
    sink_(Phase::Began, pressAt_);
}

void KeyNavigator::release(int source) {
    // Ended goes out when the last holder lets go; a source that holds nothing is ignored.
    if (!holders_.erase(source) || !holders_.empty()) return;
    sink_(Phase::Ended, pressAt_);
}

// Sends no Ended. A later release from a dropped source finds nothing to erase and does nothing.
void KeyNavigator::dropPresses() { holders_.clear(); }

void KeyNavigator::move(Direction direction, int source) {
    refresh();
    if (fingerPlays_) {
        if (direction == Direction::Up) press(source);
        return;
    }
    if (!holders_.empty()) return;  // the item under a held press stays
    Size win = View::shared().winSize();
    Vec2 from = focused_ ? centreOf(focused_.get()) : Vec2(win.width / 2, win.height / 2);
    Vec2 way = unit(direction);
    // Along the way counts once, across it twice: the nearest item in a
    // cone wins over a nearer one off to the side.
    MenuItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (MenuItem* item : items_) {
        if (item == focused_.get()) continue;
        Vec2 d = centreOf(item) - from;
        float along = d.x * way.x + d.y * way.y;
        float across = std::fabs(d.x * way.y - d.y * way.x);
        // Leaves out items level with or behind the start, and those more than about 63 degrees
        // off the direction.
        if (along <= 0.5f || across > 2 * along) continue;
        // An item 90 ahead and 50 aside scores 190 and loses to one 150 straight ahead, although
        // it is nearer.
        float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = item;
        }
    }
    // The first key pressed shows a focus even where nothing lies that way.
    if (!best && !focused_) {
        // bestScore is still at its maximum here because nothing was chosen above, so it can be
        // reused for squared distances.
        for (MenuItem* item : items_) {
            Vec2 d = centreOf(item) - from;
            float score = d.x * d.x + d.y * d.y;
            if (score < bestScore) {
                bestScore = score;
                best = item;
            }
        }
    }
    if (best) setFocus(best);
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

}  // namespace zv
