#pragma once

#include <optional>
#include <string>

#include "engine/base/Selectors.h"
#include "engine/nodes/Node.h"

namespace zv {

/// A tappable node that calls a member function with itself.
class MenuItem : public Node {
public:
    MenuItem();
    void setTarget(Ref* target, SelMenuHandler selector) { target_ = target; selector_ = selector; }
    /// Calls the call-back (if enabled).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The area that takes touches, in the parent's coordinates.
    Rect rect() const { return boundingBox(); }
    /// Where the item's image shows something, in the item's own points: the
    /// keyboard's focus ring goes around it. The whole box unless set (by an
    /// item whose art fills only part of a box that all takes taps).
    void setVisibleBox(const Rect& box) { visibleBox_ = box; }
    Rect visibleBox() const;
    /// What a key or a pad's button may press the item for, beyond a tap on
    /// it: the screen's way back (closing a view) or its pause.
    enum class Role { Plain, Back, Pause };
    void setRole(Role role) { role_ = role; }
    Role role() const { return role_; }
    /// The item a key's focus starts on when its screen shows (the one a
    /// player most likely wants next).
    void setFocusFirst(bool first) { focusFirst_ = first; }
    bool isFocusFirst() const { return focusFirst_; }
    const char* className() const override { return "MenuItem"; }

protected:

private:
    Ref* target_ = nullptr;
    SelMenuHandler selector_ = nullptr;
    bool enabled_ = true;
    bool selected_ = false;
    Role role_ = Role::Plain;
    bool focusFirst_ = false;
    std::optional<Rect> visibleBox_;
};

/// A menu item shown by one of three images: normal, selected (while
/// pressed) and disabled. The images are child nodes that can be replaced.
class MenuItemImage : public MenuItem {
public:
    template <class T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 T* target, void (T::*selector)(Ref*)) {
        return create(normal, selected, disabled, static_cast<Ref*>(target), menuSelector(selector));
    }
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Ref* target, SelMenuHandler selector);
    /// An item from nodes (usually sprites); any may be null but the normal one.
    static MenuItemImage* createWithNodes(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SelMenuHandler selector);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    /// The item's opacity, given to its images too, so an item can fade in.
    void setOpacity(uint8_t opacity) override;
    const char* className() const override { return "MenuItemImage"; }

private:
    MenuItemImage() = default;
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace zv
