#pragma once

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/nodes/Touch.h"

namespace zv {

class TouchDispatcher;

/// A touch as the platform reports it: id and position in surface pixels,
/// origin at the top left corner.
struct TouchPoint {
    int id;
    float x;
    float y;
};

/// Turns platform touch events (pixels) into `Touch` objects (design points,
/// through the render floor's View) and hands them to the director's touch
/// dispatcher.
class TouchInput {
public:
    static TouchInput& shared();

    /// The dispatcher that receives the touches: the director's, which it
    /// sets when it is made (null: touches are dropped).
    void deliverTo(TouchDispatcher* dispatcher) { dispatcher_ = dispatcher; }

    void began(const std::vector<TouchPoint>& points);
    void moved(const std::vector<TouchPoint>& points);
    void ended(const std::vector<TouchPoint>& points);
    void cancelled(const std::vector<TouchPoint>& points);
    /// Cancels every touch still down (focus loss, a new surface).
    void cancelAll();
    size_t activeCount() const { return active_.size(); }

private:
    enum class Phase { Moved, Ended, Cancelled };
    void finish(Phase phase, const std::vector<TouchPoint>& points);
    std::map<int, RefPtr<Touch>> active_;
    TouchDispatcher* dispatcher_ = nullptr;
};

}  // namespace zv
