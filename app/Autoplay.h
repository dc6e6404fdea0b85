#pragma once

#include <memory>

/// What the autoplay driver can do: press and lift touches, in window points
/// (800 x 480, origin bottom left), and press the back key.
class AutoplayInput {
public:
    virtual ~AutoplayInput() = default;
    virtual void touchDown(int id, float x, float y) = 0;
    virtual void touchUp(int id, float x, float y) = 0;
    /// The back key.
    virtual void back() = 0;
};

/// Plays the game by itself (--autoplay). The host calls `step` once per
/// frame, before the director's frame; the driver may read the running
/// scene through the director and press or lift touches.
class AutoplayDriver {
public:
    virtual ~AutoplayDriver() = default;
    /// `dt`: seconds of the frame about to run.
    virtual void step(AutoplayInput& input, double dt) = 0;
    /// The system cancelled every touch (the app is in the background): the
    /// driver's finger is up.
    virtual void touchesCancelled() = 0;
};

/// The driver --autoplay uses. Once every level is cleared it ends the game,
/// or, `endless` (--endless, for soak runs), replays levels in turn for ever.
std::unique_ptr<AutoplayDriver> createAutoplayDriver(bool endless = false);
