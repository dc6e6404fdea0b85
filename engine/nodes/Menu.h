#pragma once

#include <initializer_list>

#include "engine/nodes/Layer.h"
#include "engine/nodes/MenuItemImage.h"

namespace zv {

/// Holds menu items and takes the touches that land on a visible, enabled
/// item; other touches go on to the layers below.
class Menu : public Layer {
public:
    Menu();
    static Menu* create(std::initializer_list<MenuItem*> items);
    void addItem(MenuItem* item);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    /// The visible, enabled item under a world point, or null.
    MenuItem* itemForTouch(Vec2 worldPoint) const;
    const char* className() const override { return "Menu"; }

protected:
    void registerWithTouchDispatcher() override;

private:
    RefPtr<MenuItem> active_;
    bool tracking_ = false;
};

}  // namespace zv
