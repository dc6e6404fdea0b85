#pragma once

// The physical constants of the game's world, in one place for everything
// that simulates it or converts to and from it: the gameplay scene, the
// terrain, the car, the autoplay driver's look-ahead, the tests and the
// benchmarks. A model built from these follows the game by construction.

#include "engine/math/Vec2.h"

class b2Body;
class b2World;

namespace physics {

/// Window points per metre of the Box2D world.
inline constexpr float kPointsPerMetre = 32.0f;
/// Gravity along y, metres per second squared (x has none).
inline constexpr float kGravityY = -7.0f;
/// The fixed physics step in seconds: 1/60 s rounded to a float and then
/// widened, so a hair longer than 1/60 s.
inline constexpr double kStep = static_cast<double>(1.0f / 60.0f);
/// After a stall the scene catches up at most this many steps.
inline constexpr int kMaxCatchUpSteps = 5;
/// Box2D's angles (radians, counter-clockwise) to node rotations (degrees,
/// clockwise) take this factor and a minus sign.
inline constexpr float kDegreesPerRadian = 57.29578f;
/// Solver iterations of every step.
inline constexpr int kVelocityIterations = 3;
inline constexpr int kPositionIterations = 2;

/// One fixed step of `world` with the solver iterations above, then the
/// forces applied for it are cleared.
void step(b2World& world);

/// Replaces every fixture of `body` by one two-sided edge (Box2D's fixture
/// defaults) between each pair of neighbours of `points` (window points,
/// converted to metres): the ground line of the terrain and of any model of it.
void setEdges(b2Body& body, const zv::Vec2* points, int count);

}  // namespace physics
