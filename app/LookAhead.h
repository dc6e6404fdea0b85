#pragma once

#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

/// Something on the hills the car can run into while the look-ahead plays.
struct LookAheadItem {
    enum class Kind { Coin, Rocket, Block };
    static constexpr int kKinds = 3;
    Kind kind = Kind::Coin;
    zv::Rect box;  ///< hit box, in the points of the ground's item layer
};

/// The car as a look-ahead starts from it.
struct CarState {
    b2Vec2 position;  ///< metres
    b2Vec2 velocity;  ///< metres per second
};

/// One way of playing the next frames: the finger held (or lifted) for the
/// first `firstFrames` frames, then as the slope rule says (`LookAhead::slopeRuleHolds`).
struct TouchPlan {
    bool heldFirst = false;
    int firstFrames = 0;
};

/// Where a look-ahead ended and what the car met on the way.
struct LookAheadResult {
    b2Vec2 end;           ///< the car's last position, metres
    b2Vec2 endVelocity;   ///< and its velocity, metres per second
    int coins = 0;
    int rockets = 0;
    int blocks = 0;
};

/// The autoplay driver's own model of a level: a Box2D world of its own (the
/// game's world is never touched) holding the level's real hill line and a
/// body of the car's shape and mass. `play` runs a plan frame by frame through
/// the game's own frame order (`playCarFrame`) and the car's own rules (`Hero`):
/// the dive while the finger is held, the speed limits, the rockets and blocks
/// the car touches, one fixed physics step, the coins.
class LookAhead {
public:
    LookAhead();
    ~LookAhead();
    LookAhead(const LookAhead&) = delete;
    LookAhead& operator=(const LookAhead&) = delete;

    /// A new level's hill line: `count` key points (points, ascending x; copied).
    void setHills(const zv::Vec2* keyPoints, int count);
    /// The slope rule that plans continue with: hold down the slopes and lift
    /// on the way up; in the air hold while the car falls or is over a downhill slope.
    bool slopeRuleHolds(const b2Body& car) const;
    /// True when these are the hills set last.
    bool hasHills(const zv::Vec2* keyPoints, int count) const;
    /// Plays `plan` for `frames` frames from `start`. `carSize` is the car's
    /// hit box (points); `items` are the visible items near the way ahead.
    LookAheadResult play(const CarState& start, zv::Size carSize, const std::vector<LookAheadItem>& items,
                         const TouchPlan& plan, int frames);
    /// Plays each of `plans` as `play` does, side by side in the one world:
    /// one physics step moves every car, and the cars pass through each other.
    /// The results are in the order of `plans`.
    std::vector<LookAheadResult> playSideBySide(const CarState& start, zv::Size carSize,
                                                const std::vector<LookAheadItem>& items,
                                                const std::vector<TouchPlan>& plans, int frames);

    /// Physics steps of the look-ahead's world so far (one moves every car played side by side).
    long stepsTaken() const { return steps_; }

private:
    /// True when the hill line at `x` (points) runs downhill.
    bool descendingAt(float x) const;
    /// Makes sure the ground body covers x0..x1 (points).
    void coverGround(float x0, float x1);
    void buildGround(int firstKey, int lastKey);

    std::unique_ptr<b2World> world_;
    b2Body* ground_ = nullptr;
    std::vector<zv::Vec2> keyPoints_;
    int groundFirstKey_ = -1;  ///< key points the ground body spans now
    int groundLastKey_ = -1;
    long steps_ = 0;
};
