#pragma once

namespace zv {

/// The time between two frames as a host measures it, for the director.
///
/// A stall (a debugger stop, a slow device, a long frame) is handed on as
/// at most `kMaxFrameSeconds`: a whole stall played as one frame would make
/// the interval timers catch up one firing per frame afterwards, the level's
/// countdown dropping several seconds in a burst. The physics step keeps its
/// own cap on top of this.
class FrameClock {
public:
    /// Seconds since the previous frame; 0 for the first frame after a
    /// (re)start or when the clock went backwards, at most `kMaxFrameSeconds`.
    /// `nowSeconds` is a monotonic time in seconds.
    double tick(double nowSeconds);
    /// The next `tick` starts afresh (back from the background, a new
    /// surface): the gap is not played.
    void restart() { running_ = false; }

private:
    bool running_ = false;
    double last_ = 0;
};

}  // namespace zv
