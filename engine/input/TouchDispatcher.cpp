/*
 * Keeps one list of layers, targeted ones ahead of standard ones, and passes touch events down it.
 * The four public entry points share one routine. Targeted layers are offered each touch singly
 * and may claim it when it begins; its later events reach them only through that claim. Touches
 * they don't swallow go on to the standard layers as one set. Callbacks may change the list, so
 * handler pointers are looked up again after them.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/nodes/Layer.h"

namespace zv {

TouchDispatcher::Handler* TouchDispatcher::findHandler(Layer* layer) {
    for (Handler& h : handlers_)
        if (h.layer == layer) return &h;
    return nullptr;
}

void TouchDispatcher::addStandardDelegate(Layer* layer, int priority) {
    // A layer has at most one entry, so a second add of either kind changes nothing, not even its
    // priority.
    if (findHandler(layer)) return;
    handlers_.push_back({layer, priority, false, false, {}});
}

void TouchDispatcher::addTargetedDelegate(Layer* layer, int priority, bool swallows) {
    if (findHandler(layer)) return;
    // Keep targeted handlers sorted by priority; equal priorities keep their order.
    auto pos = std::find_if(handlers_.begin(), handlers_.end(),
                            [&](const Handler& h) { return !h.targeted || h.priority > priority; });
    // With targeted priorities -1, 0 and 5, a new 0 goes in just before the 5; a new 7 goes after
    // the 5, ahead of the first standard handler.
    handlers_.insert(pos, {layer, priority, true, swallows, {}});
}

void TouchDispatcher::removeDelegate(Layer* layer) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.layer == layer; }),
                    handlers_.end());
}

void TouchDispatcher::removeAllDelegates() { handlers_.clear(); }

void TouchDispatcher::touchesBegan(const TouchSet& t) { dispatch(Phase::Began, t); }
void TouchDispatcher::touchesMoved(const TouchSet& t) { dispatch(Phase::Moved, t); }
void TouchDispatcher::touchesEnded(const TouchSet& t) { dispatch(Phase::Ended, t); }
void TouchDispatcher::touchesCancelled(const TouchSet& t) { dispatch(Phase::Cancelled, t); }

void TouchDispatcher::dispatch(Phase phase, const TouchSet& touches) {
    if (!dispatching_ || touches.empty()) return;
    // Handlers may add or remove handlers (a menu call-back replacing the
    // scene): walk a snapshot, and skip layers that left meanwhile.
    std::vector<Layer*> snapshot;
    for (const Handler& h : handlers_) snapshot.push_back(h.layer);
    // These references last until the delivery ends, so a layer that a callback releases isn't
    // destroyed while the loops still use it.
    std::vector<RefPtr<Layer>> keep(snapshot.begin(), snapshot.end());

    TouchSet remaining = touches;
    for (Layer* layer : snapshot) {
        Handler* h = findHandler(layer);
        if (!h || !h->targeted) continue;
        for (auto it = remaining.begin(); it != remaining.end();) {
            Touch* touch = *it;
            bool claimedHere = false;
            if (phase == Phase::Began) {
                if (layer->touchBegan(touch)) {
                    // The callback may have taken its own layer off the list; no claim is recorded
                    // then, yet the touch still counts as taken.
                    if ((h = findHandler(layer))) h->claimed.push_back(touch);
                    claimedHere = true;
                }
            } else if (std::find(h->claimed.begin(), h->claimed.end(), touch) != h->claimed.end()) {
                claimedHere = true;
                if (phase == Phase::Moved) {
                    layer->touchMoved(touch);
                } else {
                    // The claim goes before the last callback, so the handler keeps no pointer to
                    // a finished touch.
                    if (Handler* again = findHandler(layer))
                        again->claimed.erase(std::remove(again->claimed.begin(), again->claimed.end(), touch),
                                             again->claimed.end());
                    if (phase == Phase::Ended) layer->touchEnded(touch);
                    else layer->touchCancelled(touch);
                }
            }
            h = findHandler(layer);
            // A claimed touch stops here if its layer swallows or has just left the list; a claim
            // without swallowing lets later layers see it too.
            if (claimedHere && (!h || h->swallows)) {
                it = remaining.erase(it);
            } else {
                ++it;
            }
            if (!h) break;
        }
        if (remaining.empty()) return;
    }
    for (Layer* layer : snapshot) {
        Handler* h = findHandler(layer);
        if (!h || h->targeted) continue;
        switch (phase) {
            case Phase::Began: layer->touchesBegan(remaining); break;
            case Phase::Moved: layer->touchesMoved(remaining); break;
            case Phase::Ended: layer->touchesEnded(remaining); break;
            case Phase::Cancelled: layer->touchesCancelled(remaining); break;
        }
    }
}

}  // namespace zv
