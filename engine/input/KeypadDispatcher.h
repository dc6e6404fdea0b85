#pragma once

#include <cstddef>
#include <vector>

#include "engine/nodes/NodeServices.h"

namespace zv {

/// Delivers the platform's back key to the layers that enabled the keypad.
class KeypadDispatcher : public KeypadDelegates {
public:
    void addDelegate(Layer* layer) override;
    void removeDelegate(Layer* layer) override;
    /// Calls `keyBackClicked` on every registered layer, in registration order,
    /// unless dispatching is off.
    void dispatchBack();
    size_t delegateCount() const { return delegates_.size(); }
    /// While off, the key is dropped, not delivered later (the director
    /// turns it off while a scene transition runs).
    void setDispatchEvents(bool on) { dispatching_ = on; }
    bool isDispatchingEvents() const { return dispatching_; }

private:
    std::vector<Layer*> delegates_;
    bool dispatching_ = true;
};

}  // namespace zv
