#include "Classes/WorldPhysics.h"

#include <box2d/box2d.h>

namespace physics {

void step(b2World& world) {
    world.Step(static_cast<float>(kStep), kVelocityIterations, kPositionIterations);
    world.ClearForces();
}

}  // namespace physics
