#pragma once

#include "app/Replay.h"
#include "engine/base/Ref.h"

namespace zv {
class Sprite;
}
class GameLayer;

/// The recorded car of a race, drawn where the recording had it in the same
/// frame: the game's car art, translucent and tinted pale blue so it reads
/// as a ghost, in the ground's item batch just below the player's car. It
/// is a sprite only: it collides with nothing and plays no sound.
class GhostCar {
public:
    /// Opacity (0..255) and tint of the ghost.
    static constexpr unsigned char kOpacity = 120;
    static constexpr unsigned char kTint[3] = {150, 200, 255};

    /// Adds the ghost to `layer`'s hills; it follows `path` (which must
    /// outlive it) from frame 0.
    GhostCar(GameLayer& layer, const std::vector<Replay::Pose>& path);
    /// Puts it where the recording had the car at the end of `frame`
    /// (between two samples of the path, on the line between them); past the
    /// recording's end it stays where the recorded car stopped.
    void showFrame(uint32_t frame);
    /// The pose at `frame`, from the samples of `path` (for the tests).
    static Replay::Pose poseAt(const std::vector<Replay::Pose>& path, uint32_t frame);
    zv::Sprite* sprite() const { return sprite_.get(); }

private:
    const std::vector<Replay::Pose>& path_;
    zv::RefPtr<zv::Sprite> sprite_;
};
