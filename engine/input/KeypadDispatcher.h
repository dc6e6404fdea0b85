#pragma once

#include <cstddef>
#include <vector>

namespace zv {

class Layer;

/// Delivers the platform's back key to the layers that enabled the keypad.
class KeypadDispatcher {
public:
    void addDelegate(Layer* layer);
    void removeDelegate(Layer* layer);
    /// Calls `keyBackClicked` on every registered layer, in registration order.
    /// While a scene transition runs the key is dropped (not delivered later).
    void dispatchBack();
    size_t delegateCount() const { return delegates_.size(); }

private:
    std::vector<Layer*> delegates_;
};

}  // namespace zv
