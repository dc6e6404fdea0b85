#pragma once

#include "engine/actions/Action.h"

namespace zv {

/// Turns the node by `degrees` (clockwise) over `duration` seconds.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    float delta_;
    float start_ = 0;
};

}  // namespace zv
