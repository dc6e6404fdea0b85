#pragma once

#include <cstddef>

#include "tools/assetgen/audio/Synth.h"

namespace assetgen {

/// A stereo buffer that is a loop: whatever is written past the end wraps
/// around to the start, so note tails and echoes continue across the seam.
class LoopMix {
public:
    explicit LoopMix(size_t frames) : pcm_(2, frames) {}
    size_t frames() const { return pcm_.frames(); }
    /// Adds a sample at `frame` (any value; wraps) with pan -1 (left) .. 1 (right).
    void add(size_t frame, double value, double pan) {
        frame %= pcm_.frames();
        double a = (pan + 1) * M_PI / 4;
        pcm_.data[frame * 2] += static_cast<float>(value * std::cos(a));
        pcm_.data[frame * 2 + 1] += static_cast<float>(value * std::sin(a));
    }
    void addStereo(size_t frame, double left, double right) {
        frame %= pcm_.frames();
        pcm_.data[frame * 2] += static_cast<float>(left);
        pcm_.data[frame * 2 + 1] += static_cast<float>(right);
    }
    Pcm& pcm() { return pcm_; }

private:
    Pcm pcm_;
};

/// A ping-pong echo run twice around the loop, so that the echoes of the
/// end are already there at the start.
void loopEcho(Pcm& pcm, double delaySeconds, double feedback, double wet);

}  // namespace assetgen
