#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/nodes/NodeServices.h"
#include "engine/nodes/Touch.h"

namespace zv {

class Layer;

/// Hands touch events to layers of the running scene. Targeted delegates
/// (menus) are asked first, by priority; a touch one of them claims goes to
/// it alone until it ends. Standard delegates (layers) receive the rest as a
/// set. Delegates added or removed during a delivery take effect afterwards.
class TouchDispatcher : public TouchDelegates {
public:
    void addStandardDelegate(Layer* layer, int priority) override;
    void addTargetedDelegate(Layer* layer, int priority, bool swallowsTouches) override;
    void removeDelegate(Layer* layer) override;
    void removeAllDelegates();
    /// While off, events are dropped (during scene transitions).
    void setDispatchEvents(bool on) { dispatching_ = on; }
    bool isDispatchingEvents() const { return dispatching_; }

    void touchesBegan(const TouchSet& touches);
    void touchesMoved(const TouchSet& touches);
    void touchesEnded(const TouchSet& touches);
    void touchesCancelled(const TouchSet& touches);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        Layer* layer;
        int priority;
        bool targeted;
        bool swallows;
        std::vector<Touch*> claimed;
    };
    void dispatch(Phase phase, const TouchSet& touches);
    Handler* findHandler(Layer* layer);

    std::vector<Handler> handlers_;
    bool dispatching_ = true;
};

}  // namespace zv
