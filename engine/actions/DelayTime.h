#pragma once

#include "engine/actions/Action.h"

namespace zv {

/// Does nothing for `duration` seconds (the gap in a sequence).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace zv
