/*
 * Keeps a sprite on one Box2D circle body and tilts it along its smoothed travel. The speed rules
 * are static functions on a plain body, so another body of the same shape can be moved by them
 * too, while the instance methods apply them to the car's own body and keep the flags. The body
 * stays disabled until wake, and limitVelocity is where the catch and stop flags take effect.
 * update only reads the body, so the sprite shows whatever the last step and limits left.
 */
#include "Classes/Hero.h"

#include <cmath>
#include <vector>

#include <box2d/box2d.h>

#include "Classes/HitBox.h"
#include "Classes/WorldPhysics.h"
#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/render/SpriteFrameCache.h"

// Box2D 2.2.1 -> 2.4: Body::SetActive is SetEnabled; ApplyForce takes a wake
// flag (2.2.1 always woke the body).

using namespace zv;
using physics::kDegreesPerRadian;
using physics::kPointsPerMetre;

namespace {

constexpr float kRadius = 10;          // points
constexpr float kDensity = 4.68f;      // kg per square metre
constexpr float kFriction = 0.2f;
constexpr float kLinearDamping = 0.1f;

constexpr float kCatchSpeedX = 6;   // metres per second
constexpr float kCatchSpeedY = -5;
constexpr float kWheelFrameDelay = 0.08f;  // seconds per wheel frame

}  // namespace

Hero::~Hero() = default;

// A missing frame returns before the world is stored, so no body is made. forceMode starts true,
// so runForceAnimation does nothing until runNormalAnimation has cleared it; the first wheel turn
// therefore comes from runNormalAnimation.
bool Hero::initWithWorld(b2World* w) {
    awake = false;
    diving = false;
    boosted = false;
    catching = false;
    stopped = false;
    zoomedIn = false;
    forceMode = true;
    wheelAction.reset();
    historyIndex = 0;
    rocketsCollected = 0;
    if (!initWithSpriteFrameName("car_00.png")) return false;
    world = w;
    createBody();
    // Puts the body's centre three quarters across the image and a third up. hitBox still centres
    // its box on the position, so the tested box is offset from the drawn car.
    setAnchorPoint(Vec2(0.75f, 0.333f));
    return true;
}

// The height is cut to an int before it is halved: a window 480 points high gives 480 / 2 + 10 =
// 250 points, then converted to metres. `fixtureOut` may be null.
b2Body* Hero::createCarShapedBody(b2World* world, b2Fixture** fixtureOut) {
    const float height = Director::shared().getWinSize().height;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(10 / kPointsPerMetre, (static_cast<int>(height) / 2 + 10) / kPointsPerMetre);
    // Without this, friction would roll the circle along the ground; the tilt on screen comes from
    // update, not from the body's angle.
    def.fixedRotation = true;
    def.linearDamping = kLinearDamping;
    b2Body* created = world->CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = kRadius / kPointsPerMetre;
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &circle;
    fixtureDef.density = kDensity;
    fixtureDef.friction = kFriction;
    fixtureDef.restitution = 0;
    b2Fixture* made = created->CreateFixture(&fixtureDef);
    if (fixtureOut) *fixtureOut = made;
    return created;
}

void Hero::createBody() {
    if (!world) return;
    body = createCarShapedBody(world, &fixture);
    body->SetEnabled(false);
}

// Box2D does not allow SetEnabled during a world step, so call this outside the step and its
// contact callbacks.
void Hero::wake() {
    awake = true;
    if (body) body->SetEnabled(true);
}

void Hero::pushDown(b2Body& car) { car.ApplyForce(b2Vec2(kDiveForceX, kDiveForceY), car.GetPosition(), true); }

// Forward speed has a floor but no ceiling. With minX 4 and maxY 18, a velocity of (2, 30) becomes
// (4, 18).
void Hero::limitSpeed(b2Body& car, float minX, float maxY) {
    b2Vec2 v = car.GetLinearVelocity();
    if (v.x < minX) v.x = minX;
    if (v.y < kMinSpeedY)
        v.y = kMinSpeedY;
    else if (v.y > maxY)
        v.y = maxY;
    car.SetLinearVelocity(v);
}

// The upward speed is replaced, not added to, so a falling car rises at once: (10, -30) becomes
// (22, 17), and (25, 5) becomes (25, 17).
void Hero::boostByRocket(b2Body& car) {
    const b2Vec2 v = car.GetLinearVelocity();
    car.SetLinearVelocity(b2Vec2(v.x < kRocketSpeedX ? kRocketSpeedX : v.x, kRocketSpeedY));
}

void Hero::slowByBlock(b2Body& car) { car.SetLinearVelocity(b2Vec2(kBlockSpeedX, car.GetLinearVelocity().y)); }

void Hero::dive() {
    noStunt();
    if (body) pushDown(*body);
}

// In the catch phase the vertical range is -80 to -5 and the forward speed is exactly 6. `stopped`
// overrides `catching`.
void Hero::limitVelocity() {
    if (!body) return;
    const bool inCatch = catching && !stopped;
    limitSpeed(*body, inCatch ? kCatchSpeedX : kMinSpeedX, inCatch ? kCatchSpeedY : kMaxSpeedY);

    if (inCatch) {
        b2Vec2 v = body->GetLinearVelocity();
        v.x = kCatchSpeedX;
        // Until the scene's zoom is complete the car is also pulled down steadily.
        if (!zoomedIn) v.y = kCatchSpeedY;
        body->SetLinearVelocity(v);
    }
    if (stopped) {
        // Resetting wheelAction makes the swap to the still frame happen once, although this block
        // runs on every call after the stop.
        if (wheelAction) {
            stopAction(wheelAction);
            wheelAction.reset();
            if (SpriteFrame* still = SpriteFrameCache::shared().spriteFrameByName("car_00.png"))
                setDisplayFrame(still);
        }
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetEnabled(false);
    }
}

void Hero::setPower(SpriteList* rockets) {
    if (!rockets || !body) return;
    const Rect car = hitBox(this);
    for (const RefPtr<Sprite>& rocket : *rockets) {
        // Visibility marks a rocket as still available: hiding it below keeps the next frame from
        // collecting it again.
        if (!rocket || !car.intersectsRect(hitBox(rocket.get())) || !rocket->isVisible()) continue;
        rocket->setVisible(false);
        boostByRocket(*body);
        rocketsCollected += 1;
        boosted = true;
        AudioEngine::shared().playEffect("upshort.mp3");
    }
}

void Hero::blockCollide() {
    if (body) slowByBlock(*body);
}

void Hero::setCatching() {
    if (body) body->SetLinearVelocity(b2Vec2(0, kCatchSpeedY));
    catching = true;
}

void Hero::stopCatching() {
    catching = false;
    stopped = true;
}

// Travel rising at 40 degrees gives a rotation of -40, or -30 while diving.
void Hero::update() {
    if (!body) return;
    const b2Vec2 position = body->GetPosition();
    setPosition(position.x * kPointsPerMetre, position.y * kPointsPerMetre);

    const b2Vec2 v = body->GetLinearVelocity();
    Vec2 sum(v.x, v.y);
    // Sums before storing, so the current velocity counts once beside the ten past ones. atan2
    // needs only the direction, so the sum is not divided, and slots still at zero do not turn it.
    for (const Vec2& past : velocityHistory) sum += past;
    velocityHistory[historyIndex] = Vec2(v.x, v.y);
    historyIndex += 1;
    if (historyIndex > kHistorySize - 1) historyIndex = 0;
    const float angle = std::atan2(sum.y, sum.x);

    // The history fills even before the car wakes; only the tilt waits.
    if (!awake) return;
    // Diving flattens the tilt by a quarter.
    if (diving)
        setRotation(-(angle * 3 / 4) * kDegreesPerRadian);
    else
        setRotation(-angle * kDegreesPerRadian);
}

void Hero::runForceAnimation() {
    if (!awake || forceMode) return;
    forceMode = true;
    if (!wheelAction) startWheels();
}

void Hero::runNormalAnimation() {
    if (!awake || !forceMode) return;
    forceMode = false;
    if (!wheelAction) {
        startWheels();
        boosted = false;
    }
}

// Four frames of 0.08 s make one loop of 0.32 s. Callers check wheelAction first, since a second
// start would run two animations at once.
void Hero::startWheels() {
    std::vector<SpriteFrame*> frames;
    for (const char* name : {"car_01.png", "car_02.png", "car_03.png", "car_04.png"})
        frames.push_back(SpriteFrameCache::shared().spriteFrameByName(name));
    Animate* turn = Animate::create(Animation::create(frames, kWheelFrameDelay));
    wheelAction = runAction(RepeatForever::create(turn));
}

void Hero::doStunt() {}
void Hero::noStunt() {}
