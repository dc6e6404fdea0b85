#include "app/Autoplay.h"

namespace {

constexpr int kTouchId = 7;
constexpr float kX = 400, kY = 240;  // window points
constexpr double kHoldSeconds = 1.0;
constexpr double kLiftSeconds = 0.5;

/// Holds the touch for a while, lets go for a while, again and again: enough
/// to get through the screens that wait for a touch, until a driver that
/// watches the car takes its place.
class RhythmDriver : public AutoplayDriver {
public:
    void step(AutoplayInput& input, double dt) override {
        clock_ += dt;
        double phase = held_ ? kHoldSeconds : kLiftSeconds;
        if (clock_ < phase) return;
        clock_ = 0;
        held_ = !held_;
        if (held_) input.touchDown(kTouchId, kX, kY);
        else input.touchUp(kTouchId, kX, kY);
    }

private:
    double clock_ = 0;
    bool held_ = false;
};

}  // namespace

std::unique_ptr<AutoplayDriver> createAutoplayDriver() { return std::make_unique<RhythmDriver>(); }
