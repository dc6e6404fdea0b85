#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/nodes/Layer.h"

namespace zv {

void KeypadDispatcher::addDelegate(Layer* layer) {
    if (std::find(delegates_.begin(), delegates_.end(), layer) == delegates_.end()) delegates_.push_back(layer);
}

void KeypadDispatcher::removeDelegate(Layer* layer) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), layer), delegates_.end());
}

void KeypadDispatcher::dispatchBack() {
    // Dropped, not kept for later, while a transition runs (both scenes are
    // still registered): a quick double press must not skip the screen being
    // entered, nor end the game from the gameplay scene by reaching home's
    // handler.
    if (!dispatching_) return;
    // A handler usually replaces the scene; walk a retained snapshot.
    std::vector<RefPtr<Layer>> snapshot(delegates_.begin(), delegates_.end());
    for (auto& layer : snapshot)
        if (std::find(delegates_.begin(), delegates_.end(), layer.get()) != delegates_.end()) layer->keyBackClicked();
}

}  // namespace zv
