/*
 * Follows one touch at a time across the menu's items and activates the item it was last on when
 * it lifts. A touch that begins on an item is claimed, its moves shift the selection, and its end
 * or cancel frees the menu for the next touch.
 */
#include "engine/nodes/Menu.h"

#include "engine/base/EngineConfig.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/NodeServices.h"
#include "engine/render/View.h"

namespace zv {

Menu::Menu() {
    Size win = View::shared().winSize();
    setPosition(win.width / 2, win.height / 2);
    setTouchEnabled(true);
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    auto* menu = new Menu();
    for (MenuItem* item : items) menu->addItem(item);
    menu->autorelease();
    return menu;
}

void Menu::addItem(MenuItem* item) {
    if (item) addChild(item, 0, item->getTag());
}

void Menu::registerWithTouchDispatcher() {
    if (TouchDelegates* t = NodeServices::installed().touches) t->addTargetedDelegate(this, kMenuTouchPriority, true);
}

MenuItem* Menu::itemForTouch(Vec2 worldPoint) const {
    // Where items overlap, the first in child order wins; a point on an item's border counts as
    // inside.
    for (const auto& child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child.get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(worldPoint);
        Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // While one finger is tracked a second is refused, even on another item.
    if (tracking_ || !isVisible() || !isRunning()) return false;
    for (Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    active_ = itemForTouch(touch->getLocation());
    if (!active_) return false;
    active_->selected();
    tracking_ = true;
    return true;
}

void Menu::touchMoved(Touch* touch) {
    MenuItem* item = itemForTouch(touch->getLocation());
    if (item == active_) return;
    if (active_) active_->unselected();
    // Null once the finger slides off the items; the touch stays claimed and can select an item
    // again, but lifting it outside activates nothing.
    active_ = item;
    if (active_) active_->selected();
}

void Menu::touchEnded(Touch* touch) {
    tracking_ = false;
    // The local reference keeps the item alive through its callback, and active_ is already clear
    // by then.
    RefPtr<MenuItem> item = active_;
    active_.reset();
    if (!item) return;
    item->unselected();
    item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    tracking_ = false;
    if (active_) active_->unselected();
    active_.reset();
}

}  // namespace zv
