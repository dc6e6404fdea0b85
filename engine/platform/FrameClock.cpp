/*
 * Turns successive host timestamps into bounded frame steps.
 */
#include "engine/platform/FrameClock.h"

#include <algorithm>

#include "engine/base/EngineConfig.h"

namespace zv {

double FrameClock::tick(double nowSeconds) {
    double dt = running_ ? nowSeconds - last_ : 0;
    last_ = nowSeconds;
    running_ = true;
    // Going from 10.0 to 9.5 gives -0.5, returned as 0.
    return std::clamp(dt, 0.0, kMaxFrameSeconds);
}

}  // namespace zv
