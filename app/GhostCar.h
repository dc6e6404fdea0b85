#pragma once

#include "app/Replay.h"
#include "engine/base/Ref.h"

namespace zv {
class Sprite;
}
class GameLayer;

/// The recorded car of a race: the game's car art, translucent and tinted pale blue so it reads
/// as a ghost, in the ground's item batch just below the player's car. It
/// is a sprite only: it collides with nothing and plays no sound. It waits
/// at the start until the player's car sets off, then goes as the recorded
/// car went from its own setting off: however long the player reads the
/// tutorial or waits on "Tap To start", the two start together.
class GhostCar {
public:
    /// Opacity (0..255) and tint of the ghost.
    static constexpr unsigned char kOpacity = 120;
    static constexpr unsigned char kTint[3] = {150, 200, 255};

    /// Adds the ghost to `layer`'s hills, at the start of `path` (which must
    /// outlive it).
    GhostCar(GameLayer& layer, const std::vector<Replay::Pose>& path);
    /// After each frame of the race: where the recording had the car as many
    /// frames after its setting off as the player's car has been going
    /// (`playerGoing`: it has set off, this frame or before).
    void frameEnded(bool playerGoing);
    /// Puts it where the recording had the car at the end of `frame`
    /// (between two samples of the path, on the line between them); past the
    /// recording's end it stays where the recorded car stopped.
    void showFrame(uint32_t frame);
    /// The frame the recorded car set off on: one after the last sample of
    /// `path` where it still stood at its start (up to kPathEvery - 1 frames
    /// early, as the path keeps one frame in kPathEvery); 0 if it never moved.
    static uint32_t setOffFrame(const std::vector<Replay::Pose>& path);
    /// The pose at `frame`, from the samples of `path` (for the tests).
    static Replay::Pose poseAt(const std::vector<Replay::Pose>& path, uint32_t frame);
    zv::Sprite* sprite() const { return sprite_.get(); }

private:
    const std::vector<Replay::Pose>& path_;
    uint32_t setOff_;
    uint32_t framesGoing_ = 0;
    zv::RefPtr<zv::Sprite> sprite_;
};
