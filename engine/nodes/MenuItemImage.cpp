/*
 * Runs a menu item's call-back and shows the item through up to three child images. Each change of
 * image, press state or enabled state ends in updateImagesVisibility, which leaves at most one
 * image visible. The child list holds the references to the images; normal_, selected_ and
 * disabled_ only point at them.
 */
#include "engine/nodes/MenuItemImage.h"

#include "engine/nodes/Sprite.h"

namespace zv {

namespace {
constexpr int kNormalTag = 0x4e4f524d;
constexpr int kSelectedTag = 0x53454c45;
constexpr int kDisabledTag = 0x44495341;

Node* spriteOrNull(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }
}  // namespace

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

Rect MenuItem::visibleBox() const {
    if (visibleBox_) return *visibleBox_;
    const Size size = getContentSize();
    return Rect(0, 0, size.width, size.height);
}

void MenuItem::activate() {
    if (!enabled_ || !target_ || !selector_) return;
    // The handler may release the target or take this item out of its parent; both references last
    // until it returns.
    RefPtr<Ref> keepTarget(target_);
    RefPtr<Ref> keepSelf(this);
    (target_->*selector_)(this);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SelMenuHandler selector) {
    return createWithNodes(spriteOrNull(normal), spriteOrNull(selected), spriteOrNull(disabled), target, selector);
}

MenuItemImage* MenuItemImage::createWithNodes(Node* normal, Node* selected, Node* disabled, Ref* target,
                                              SelMenuHandler selector) {
    auto* item = new MenuItemImage();
    item->setTarget(target, selector);
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->autorelease();
    return item;
}

void MenuItemImage::replaceImage(Node*& slot, Node* image, int tag) {
    // An image already in the slot has a parent: addChild would refuse it and removeChild would
    // then take it out.
    if (slot == image) return;
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint({0, 0});
        image->ignoreAnchorPointForPosition(false);
        image->setPosition(0, 0);
        image->setOpacity(getOpacity());
    }
    if (slot) removeChild(slot, true);
    slot = image;
    updateImagesVisibility();
}

void MenuItemImage::setNormalImage(Node* image) {
    replaceImage(normal_, image, kNormalTag);
    // Only the normal image sizes the item: with a normal image of 80 x 40 and a selected one of
    // 100 x 50, the box stays 80 x 40. Clearing the image keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
}
void MenuItemImage::setSelectedImage(Node* image) { replaceImage(selected_, image, kSelectedTag); }
void MenuItemImage::setDisabledImage(Node* image) { replaceImage(disabled_, image, kDisabledTag); }

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemImage::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {normal_, selected_, disabled_})
        if (image) image->setOpacity(opacity);
}

void MenuItemImage::updateImagesVisibility() {
    Node* shown = normal_;
    // A disabled item ignores the press: without a disabled image it shows the normal one even
    // while isSelected() is true.
    if (!isEnabled() && disabled_) shown = disabled_;
    else if (isEnabled() && isSelected() && selected_) shown = selected_;
    for (Node* image : {normal_, selected_, disabled_})
        if (image) image->setVisible(image == shown);
}

}  // namespace zv
