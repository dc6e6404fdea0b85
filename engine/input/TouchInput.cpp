/*
 * Tracks the fingers that are down by platform id and turns each report into a call on the
 * dispatcher. A Touch is created when its id goes down, and that same object is moved and
 * delivered until it ends or is cancelled, which lets the dispatcher match claims by pointer.
 * Touches are tracked even while no dispatcher is set.
 */
#include "engine/input/TouchInput.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/render/View.h"

namespace zv {

namespace {
Vec2 toPoints(const TouchPoint& p) { return View::shared().policy().pixelToPoint({p.x, p.y}); }
}  // namespace

TouchInput& TouchInput::shared() {
    static TouchInput input;
    return input;
}

void TouchInput::began(const std::vector<TouchPoint>& points) {
    TouchSet set;
    for (const TouchPoint& p : points) {
        if (active_.count(p.id)) continue;  // a repeated "down" for a finger already down
        RefPtr<Touch> touch(Touch::create(p.id, toPoints(p)));
        active_[p.id] = touch;
        set.push_back(touch.get());
    }
    if (dispatcher_) dispatcher_->touchesBegan(set);
}

void TouchInput::moved(const std::vector<TouchPoint>& points) { finish(Phase::Moved, points); }
void TouchInput::ended(const std::vector<TouchPoint>& points) { finish(Phase::Ended, points); }
void TouchInput::cancelled(const std::vector<TouchPoint>& points) { finish(Phase::Cancelled, points); }

void TouchInput::finish(Phase phase, const std::vector<TouchPoint>& points) {
    TouchSet set;
    std::vector<RefPtr<Touch>> keep;
    for (const TouchPoint& p : points) {
        auto it = active_.find(p.id);
        // An id that isn't down is skipped, such as one that ends after cancelAll or is listed
        // twice in one end.
        if (it == active_.end()) continue;
        it->second->moveTo(toPoints(p));
        set.push_back(it->second.get());
        // The erase below drops the map's reference; this one keeps the touch alive until the
        // dispatcher returns.
        keep.push_back(it->second);
        if (phase != Phase::Moved) active_.erase(it);
    }
    if (!dispatcher_) return;
    switch (phase) {
        case Phase::Moved: dispatcher_->touchesMoved(set); break;
        case Phase::Ended: dispatcher_->touchesEnded(set); break;
        case Phase::Cancelled: dispatcher_->touchesCancelled(set); break;
    }
}

void TouchInput::cancelAll() {
    TouchSet set;
    std::vector<RefPtr<Touch>> keep;
    for (auto& [id, touch] : active_) {
        set.push_back(touch.get());
        keep.push_back(touch);
    }
    // Emptied before delivery, so a callback that calls cancelAll again finds nothing left to
    // cancel.
    active_.clear();
    if (dispatcher_) dispatcher_->touchesCancelled(set);
}

}  // namespace zv
