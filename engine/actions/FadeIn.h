#pragma once

#include "engine/actions/Action.h"

namespace zv {

/// Fades the node in over `duration` seconds: opacity 0 at the start, 255 at
/// the end, whatever the opacity was before.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float t) override;

private:
    explicit FadeIn(float duration) : ActionInterval(duration) {}
};

}  // namespace zv
