#pragma once

// The order of work in one frame of play, in one place for every simulation
// of the car: the gameplay scene runs its frames through `playCarFrame`, and
// so does the autoplay driver's look-ahead, so a model that plans with it
// meets the rockets, the blocks, the step and the coins in the game's order.

/// Runs one frame's steps on `frame`, which provides them, in this order:
///  1. applyTouch: the finger wakes the car, or pushes it down (the dive);
///  2. limitSpeed: the speed limits;
///  3. pickUpRockets, then hitBlocks: the items the car touches where it is;
///  4. stepPhysics: the fixed physics step(s);
///  5. followCar: whatever follows the car to where the step took it (its
///     sprite, the camera, the scenery, the progress);
///  6. collectCoins: the coins it touches there.
template <class Frame>
void playCarFrame(Frame& frame) {
    frame.applyTouch();
    frame.limitSpeed();
    frame.pickUpRockets();
    frame.hitBlocks();
    frame.stepPhysics();
    frame.followCar();
    frame.collectCoins();
}
