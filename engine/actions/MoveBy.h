#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

namespace zv {

/// Moves the node by `delta` points over `duration` seconds.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    Vec2 applied_;
};

}  // namespace zv
