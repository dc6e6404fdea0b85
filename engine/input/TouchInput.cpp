#include "engine/input/TouchInput.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace zv {

TouchInput& TouchInput::shared() {
    static TouchInput input;
    return input;
}

Touch* Touch::create(int id, Vec2 location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

void TouchInput::began(const std::vector<TouchPoint>& points) {
    Director& director = Director::shared();
    TouchSet set;
    for (const TouchPoint& p : points) {
        if (active_.count(p.id)) continue;  // a repeated "down" for a finger already down
        RefPtr<Touch> touch(Touch::create(p.id, director.convertPixelToPoint({p.x, p.y})));
        active_[p.id] = touch;
        set.push_back(touch.get());
    }
    director.getTouchDispatcher().touchesBegan(set);
}

void TouchInput::moved(const std::vector<TouchPoint>& points) { finish(Phase::Moved, points); }
void TouchInput::ended(const std::vector<TouchPoint>& points) { finish(Phase::Ended, points); }
void TouchInput::cancelled(const std::vector<TouchPoint>& points) { finish(Phase::Cancelled, points); }

void TouchInput::finish(Phase phase, const std::vector<TouchPoint>& points) {
    Director& director = Director::shared();
    TouchSet set;
    std::vector<RefPtr<Touch>> keep;
    for (const TouchPoint& p : points) {
        auto it = active_.find(p.id);
        if (it == active_.end()) continue;
        it->second->moveTo(director.convertPixelToPoint({p.x, p.y}));
        set.push_back(it->second.get());
        keep.push_back(it->second);
        if (phase != Phase::Moved) active_.erase(it);
    }
    TouchDispatcher& dispatcher = director.getTouchDispatcher();
    switch (phase) {
        case Phase::Moved: dispatcher.touchesMoved(set); break;
        case Phase::Ended: dispatcher.touchesEnded(set); break;
        case Phase::Cancelled: dispatcher.touchesCancelled(set); break;
    }
}

void TouchInput::cancelAll() {
    TouchSet set;
    std::vector<RefPtr<Touch>> keep;
    for (auto& [id, touch] : active_) {
        set.push_back(touch.get());
        keep.push_back(touch);
    }
    active_.clear();
    Director::shared().getTouchDispatcher().touchesCancelled(set);
}

}  // namespace zv
