#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace zv {

/// Changes the node's opacity to `opacity` (0..255) over `duration` seconds.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    uint8_t to_;
    uint8_t from_ = 255;
};

}  // namespace zv
