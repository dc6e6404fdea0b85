#pragma once

// A touch as layers receive it; it sits with the nodes that take it, below
// the input floor (engine/input) that makes touches from the platform's events.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace zv {

/// One finger (or the mouse) on the surface; locations in design points.
class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location);
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    /// Moves the touch to `location`, remembering where it was.
    void moveTo(Vec2 location) { previous_ = location_; location_ = location; }

private:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

/// The touches of one event, as layers receive them.
using TouchSet = std::vector<Touch*>;

}  // namespace zv
