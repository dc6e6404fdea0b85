#pragma once

#include "engine/nodes/Touch.h"
#include "engine/nodes/Node.h"

namespace zv {

/// A window-sized node that can take touches and the back key while its
/// scene runs.
class Layer : public Node {
public:
    Layer();
    static Layer* create();

    /// Receives touch sets (`touchesBegan` ...) while running.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Receives the back key (`keyBackClicked`) while running.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Multi-touch hooks: each event once, with all of its touches.
    virtual void touchesBegan(const TouchSet& touches) {}
    virtual void touchesMoved(const TouchSet& touches) {}
    virtual void touchesEnded(const TouchSet& touches) {}
    virtual void touchesCancelled(const TouchSet& touches) {}
    /// The platform's back key.
    virtual void keyBackClicked() {}

    // Targeted hooks, used by layers that register as targeted (menus):
    // return true from touchBegan to claim the touch.
    virtual bool touchBegan(Touch* touch) { return false; }
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}

    void onEnter() override;
    void onExit() override;
    const char* className() const override { return "Layer"; }

protected:
    ~Layer() override;
    /// Registers with the touch dispatcher; menus override it to be targeted.
    virtual void registerWithTouchDispatcher();

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

}  // namespace zv
