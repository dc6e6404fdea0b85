#pragma once

#include "Classes/terrain.h"
#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"
#include "engine/nodes/Sprite.h"

class b2World;
class b2Body;
class b2Fixture;

/// The player's car: a sprite bound to one dynamic Box2D body (a circle of
/// radius 10 points, fixed rotation). Velocities are in metres per second,
/// forces in newtons, positions in `itemBatch` points (physics::kPointsPerMetre to a metre).
///
/// Ownership: the scene allocates it with `new Hero()` (one reference, owned
/// by the scene: keep it with `zv::RefPtr<Hero>::adopt(new Hero())`), calls
/// `initWithWorld` and adds it to the terrain's `itemBatch` at z-order 1.
/// The body belongs to the world and is destroyed with it.
///
/// The state flags are public fields: the scene sets `diving` every frame and
/// `zoomedIn` once its end-of-level zoom is complete; it reads `awake`,
/// `boosted`, `catching`, `stopped`, `rocketsCollected` and `body`.
class Hero : public zv::Sprite {
public:
    Hero() = default;
    /// Frame "car_00.png", body inactive at (10, H / 2 + 10) points; false
    /// when the frame is missing.
    bool initWithWorld(b2World* world);
    /// Creates `body` and `fixture` (inactive).
    void createBody();
    /// A new dynamic body of the car's shape and mass, awake, at the start
    /// position (10, H / 2 + 10) points; `fixture` receives its circle. The
    /// villain is made the same way.
    static b2Body* createCarShapedBody(b2World* world, b2Fixture** fixture);
    /// Activates the body (the first touch).
    void wake();
    /// Pushes the car down and forward with (25, -100) N for one step.
    void dive();
    /// Applies the speed limits and the catch phase; every frame.
    void limitVelocity();
    /// Picks up the visible rockets of `rockets` the car touches.
    void setPower(SpriteList* rockets);
    /// The car hit a stone block: horizontal velocity becomes 4 m/s.
    void blockCollide();
    /// Starts the catch phase at the end of a level: velocity (0, -5).
    void setCatching();
    /// Ends the catch phase; the next `limitVelocity` stops the car.
    void stopCatching();
    /// Moves the sprite to the body and tilts it along the smoothed travel.
    void update();
    using zv::Sprite::update;  // the engine's per-frame hook is not used by the car
    /// Touch began: turns the wheels if they do not turn yet.
    void runForceAnimation();
    /// Touch ended: turns the wheels if they do not turn yet, clears `boosted`.
    void runNormalAnimation();
    /// Airborne high above the hills / touching the ground: no effect in this game.
    void doStunt();
    void noStunt();
    /// The car never does a stunt in this game (the scene asks every frame).
    bool isDoingStunt() const { return false; }

    const char* className() const override { return "Hero"; }

    static constexpr int kHistorySize = 10;

    // The rules of the car's motion, public so that a player model can follow them.
    static constexpr float kDiveForceX = 25;     ///< newtons, each frame of a dive
    static constexpr float kDiveForceY = -100;   ///< newtons
    static constexpr float kMinSpeedX = 4;       ///< metres per second
    static constexpr float kMinSpeedY = -80;     ///< metres per second
    static constexpr float kMaxSpeedY = 18;      ///< metres per second
    static constexpr float kRocketSpeedX = 22;   ///< at least this much forward after a rocket, m/s
    static constexpr float kRocketSpeedY = 17;   ///< m/s
    static constexpr float kBlockSpeedX = 4;     ///< forward speed after hitting a block, m/s

    // The same rules on any body of the car's shape (the car's own, or a model's).
    /// The dive: (kDiveForceX, kDiveForceY) N at the body's centre for one step.
    static void pushDown(b2Body& car);
    /// The speed limits outside the end-of-level catch.
    static void limitSpeed(b2Body& car) { limitSpeed(car, kMinSpeedX, kMaxSpeedY); }
    /// A rocket: at least kRocketSpeedX forward, kRocketSpeedY up.
    static void boostByRocket(b2Body& car);
    /// A stone block: kBlockSpeedX forward, the vertical speed kept.
    static void slowByBlock(b2Body& car);

    b2World* world = nullptr;
    b2Body* body = nullptr;
    bool awake = false;
    /// The last ten body velocities (m/s), ring buffer; slot `historyIndex` is next.
    zv::Vec2 velocityHistory[kHistorySize];
    int historyIndex = 0;
    bool diving = false;
    bool boosted = false;
    /// The running wheel animation, or null. Held here as well as by the
    /// action manager so that a clean-up of the node cannot leave it dangling.
    zv::RefPtr<zv::Action> wheelAction;
    bool forceMode = false;
    b2Fixture* fixture = nullptr;
    int rocketsCollected = 0;
    bool catching = false;
    bool stopped = false;
    bool zoomedIn = false;

protected:
    ~Hero() override;

private:
    void startWheels();
    /// At least `minX` forward, kMinSpeedY..`maxY` vertically (m/s).
    static void limitSpeed(b2Body& car, float minX, float maxY);
};
