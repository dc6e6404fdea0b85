/*
 * Runs a Hero in a bare Box2D world, with no scene around it. A test typically wakes the car,
 * writes a velocity straight into its body, calls a hero method and compares the resulting
 * velocity, flags or sprite frame with exact numbers. Most tests take no physics step, so gravity
 * and damping cannot blur those numbers; the waiting and diving tests step the world themselves.
 * The fixture builds a new world, hero and rocket list for every test, and the hero must go before
 * the world that owns its body.
 */
#include "Classes/Hero.h"

#include <cmath>
#include <memory>

#include <box2d/box2d.h>

#include "Classes/WorldPhysics.h"
#include "engine/actions/RepeatForever.h"
#include "tests/game/support/GameTestSupport.h"

namespace {

using zv::RefPtr;
using zv::Sprite;
using zv::Vec2;

class HeroTest : public zv::test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        world = std::make_unique<b2World>(b2Vec2(0, physics::kGravityY));
        hero = RefPtr<Hero>::adopt(new Hero());
        ASSERT_TRUE(hero->initWithWorld(world.get()));
    }
    // The hero goes before the world: b2World frees its bodies and fixtures when it is destroyed,
    // so a hero that outlived it would hold dangling pointers.
    void TearDown() override {
        hero.reset();
        world.reset();
        GameTest::TearDown();
    }
    void setVelocity(float x, float y) { hero->body->SetLinearVelocity(b2Vec2(x, y)); }
    b2Vec2 velocity() const { return hero->body->GetLinearVelocity(); }
    // Puts the rocket into the list that tests pass to setPower and also returns it, so that its
    // visibility can be checked afterwards.
    Sprite* rocketAt(float x, float y) {
        Sprite* rocket = Sprite::createWithSpriteFrameName("rocket.png");
        rocket->setPosition(x, y);
        rockets.emplace_back(rocket);
        return rocket;
    }

    // Declared before the hero, so that implicit destruction, which runs in reverse order, also
    // ends the hero first.
    std::unique_ptr<b2World> world;
    RefPtr<Hero> hero;
    SpriteList rockets;
};

TEST_F(HeroTest, StartsAsleepWithItsBodyAndFrame) {
    EXPECT_EQ(hero->getResourceName(), "car_00.png");
    EXPECT_FLOAT_EQ(hero->getAnchorPoint().x, 0.75f);
    EXPECT_FLOAT_EQ(hero->getAnchorPoint().y, 0.333f);
    EXPECT_FALSE(hero->awake || hero->diving || hero->boosted || hero->catching || hero->stopped ||
                 hero->zoomedIn);
    EXPECT_TRUE(hero->forceMode);
    EXPECT_EQ(hero->rocketsCollected, 0);

    b2Body* body = hero->body;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    // A disabled body takes no part in the simulation, so gravity cannot pull the car down before
    // wake().
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.1f);
    // Sprite points divided by 32 give metres: the start (10, 250) becomes (0.3125, 7.8125).
    EXPECT_FLOAT_EQ(body->GetPosition().x, 10.0f / 32);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 250.0f / 32);
    ASSERT_EQ(body->GetFixtureList(), hero->fixture);
    // The list's head is the hero's own fixture and has no successor, so the circle is the body's
    // only shape.
    EXPECT_EQ(hero->fixture->GetNext(), nullptr);
    ASSERT_EQ(hero->fixture->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(hero->fixture->GetShape()->m_radius, 0.3125f);
    EXPECT_FLOAT_EQ(hero->fixture->GetDensity(), 4.68f);
    EXPECT_FLOAT_EQ(hero->fixture->GetFriction(), 0.2f);
    EXPECT_FLOAT_EQ(hero->fixture->GetRestitution(), 0);
}

// With the frame cache empty the car's image cannot be found; initWithWorld must report that and
// leave no body behind.
TEST_F(HeroTest, FailsWithoutItsFrame) {
    zv::SpriteFrameCache::shared().removeAllSpriteFrames();
    RefPtr<Hero> bare = RefPtr<Hero>::adopt(new Hero());
    EXPECT_FALSE(bare->initWithWorld(world.get()));
    EXPECT_EQ(bare->body, nullptr);
}

// The scene limits and updates the car every frame, asleep or not: it must
// wait at its start and then roll off at exactly (4, 0).
TEST_F(HeroTest, UntouchedCarWaitsThenStartsAtFourMetresPerSecond) {
    for (int frame = 0; frame < 120; ++frame) {
        hero->limitVelocity();
        physics::step(*world);
        hero->update();
    }
    EXPECT_FLOAT_EQ(hero->getPositionX(), 10);
    EXPECT_FLOAT_EQ(hero->getPositionY(), 250);
    EXPECT_EQ(hero->getRotation(), 0);

    // Waking must leave nothing over from the 120 frames: the velocity is read before another
    // limit or step could correct it.
    hero->wake();
    EXPECT_TRUE(hero->awake);
    EXPECT_TRUE(hero->body->IsEnabled());
    EXPECT_EQ(velocity(), b2Vec2(4, 0));
}

struct LimitCase {
    bool catching;
    bool zoomedIn;
    b2Vec2 in;
    b2Vec2 out;
};

TEST_F(HeroTest, VelocityLimits) {
    const LimitCase cases[] = {
        {false, false, {30, 25}, {30, 18}},    // upward limit, no forward limit
        {false, false, {5, -90}, {5, -80}},    // falling limit
        {false, false, {2, 0}, {4, 0}},        // forward minimum
        {false, false, {-3, 10}, {4, 10}},
        {false, false, {100, -80}, {100, -80}},
        {false, false, {4, 18}, {4, 18}},
        {true, false, {10, 3}, {6, -5}},       // run-out before the zoom: exactly (6, -5)
        {true, false, {1, -60}, {6, -5}},
        {true, true, {10, -20}, {6, -20}},     // zoomed: only bounded
        {true, true, {10, 3}, {6, -5}},
        {true, true, {10, -100}, {6, -80}},
        {false, true, {2, 30}, {4, 18}},       // zoomedIn alone changes nothing
    };
    // Waking once is enough, because every case sets both flags and the velocity again. No step
    // runs between setting and reading, so the results can be compared exactly: (-3, 10), for
    // example, becomes (4, 10), with the forward speed raised to the minimum and the vertical
    // speed kept.
    hero->wake();
    for (const LimitCase& c : cases) {
        hero->catching = c.catching;
        hero->zoomedIn = c.zoomedIn;
        setVelocity(c.in.x, c.in.y);
        hero->limitVelocity();
        EXPECT_EQ(velocity(), c.out) << "in (" << c.in.x << ", " << c.in.y << ") catching " << c.catching
                                     << " zoomed " << c.zoomedIn;
    }
}

TEST_F(HeroTest, CatchPhaseThenStop) {
    hero->wake();
    hero->runNormalAnimation();  // wheels turning
    ASSERT_TRUE(hero->wheelAction);
    setVelocity(12, 3);
    // Entering the catch phase replaces the velocity outright, (12, 3) becoming (0, -5). The next
    // limit then sets the forward speed to 6, although it was below that: before the zoom the
    // run-out speed is imposed, not just capped.
    hero->setCatching();
    EXPECT_TRUE(hero->catching);
    EXPECT_EQ(velocity(), b2Vec2(0, -5));
    hero->limitVelocity();
    EXPECT_EQ(velocity(), b2Vec2(6, -5));

    hero->stopCatching();
    EXPECT_FALSE(hero->catching);
    EXPECT_TRUE(hero->stopped);
    EXPECT_TRUE(hero->body->IsEnabled());  // stopping waits for the next limit
    // Moves the wheels off the resting frame first; otherwise the later check for car_00.png could
    // pass without any reset.
    hero->wheelAction->step(0.1f);
    EXPECT_NE(hero->getResourceName(), "car_00.png");
    // This limit carries out the stop that stopCatching only requested: it ends the wheel action,
    // restores the resting frame, clears the velocity and disables the body.
    hero->limitVelocity();
    EXPECT_FALSE(hero->wheelAction);
    EXPECT_EQ(hero->numberOfRunningActions(), 0u);
    EXPECT_EQ(hero->getResourceName(), "car_00.png");
    EXPECT_EQ(velocity(), b2Vec2(0, 0));
    EXPECT_FALSE(hero->body->IsEnabled());
}

TEST_F(HeroTest, BlockCollideKeepsVerticalSpeed) {
    hero->wake();
    setVelocity(15, -3);
    hero->blockCollide();
    EXPECT_EQ(velocity(), b2Vec2(4, -3));
}

TEST_F(HeroTest, RocketPickUp) {
    hero->wake();
    hero->setPosition(500, 300);
    const zv::Size car = hero->getContentSize();
    const zv::Size rocket = frameSize("rocket.png");
    // The half widths count from the car's position, not from its 0.75 anchor. A box laid out from
    // that anchor would end a quarter of the car's width to the right, and the near rocket would
    // be missed.
    Sprite* far = rocketAt(500 + car.width / 2 + rocket.width / 2 + 1, 300);  // just out of reach
    Sprite* near = rocketAt(500 + car.width / 2 + rocket.width / 2 - 1, 300);

    setVelocity(10, -2);
    hero->setPower(&rockets);
    EXPECT_TRUE(far->isVisible());
    EXPECT_FALSE(near->isVisible());
    // A pick-up raises the forward speed to 22 and replaces the vertical speed with 17, whatever
    // it was: -2 does not reduce it.
    EXPECT_EQ(velocity(), b2Vec2(22, 17));
    EXPECT_EQ(hero->rocketsCollected, 1);
    EXPECT_TRUE(hero->boosted);
    EXPECT_EQ(rockets.size(), 2u);  // a picked-up rocket stays in the list

    // Hidden rockets are not picked up again.
    hero->boosted = false;
    // With a vertical speed of 0, a second pick-up would show at once as 17.
    setVelocity(30, 0);
    hero->setPower(&rockets);
    EXPECT_EQ(velocity(), b2Vec2(30, 0));
    EXPECT_EQ(hero->rocketsCollected, 1);
    EXPECT_FALSE(hero->boosted);

    // Faster than 22 the forward speed is kept.
    rocketAt(500, 300);
    hero->setPower(&rockets);
    EXPECT_EQ(velocity(), b2Vec2(30, 17));
    EXPECT_EQ(hero->rocketsCollected, 2);
}

TEST_F(HeroTest, SeveralRocketsInOneFrameEachCount) {
    hero->wake();
    hero->setPosition(200, 200);
    Sprite* a = rocketAt(195, 200);
    Sprite* b = rocketAt(205, 205);
    setVelocity(8, -30);
    // Both rockets count, but the boost does not add up: the velocity is the same (22, 17) as
    // after one.
    hero->setPower(&rockets);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(hero->rocketsCollected, 2);
    EXPECT_EQ(velocity(), b2Vec2(22, 17));
}

TEST_F(HeroTest, DivePushesDownAndForwardForOneStep) {
    // A second world with the same gravity holds a car that does not dive. Subtracting its
    // velocity removes gravity and the shared starting speed, leaving the effect of the dive
    // force.
    b2World plain(b2Vec2(0, physics::kGravityY));
    RefPtr<Hero> control = RefPtr<Hero>::adopt(new Hero());
    ASSERT_TRUE(control->initWithWorld(&plain));
    for (Hero* h : {hero.get(), control.get()}) {
        h->wake();
        h->body->SetLinearVelocity(b2Vec2(4, 0));
    }
    hero->dive();
    physics::step(*world);
    physics::step(plain);
    const float mass = hero->body->GetMass();
    // Density times the circle's area, about 1.436 kg. The dive force (25, -100) therefore
    // accelerates the car by about 17.4 m/s² forward and 69.6 m/s² down.
    EXPECT_NEAR(mass, 4.68f * b2_pi * 0.3125f * 0.3125f, 1e-5);
    // Box2D damps after integrating the force: v' = (v + F/m dt) / (1 + c dt).
    const float dt = float(physics::kStep);
    const float damping = 1 / (1 + dt * 0.1f);
    const b2Vec2 dv = velocity() - control->body->GetLinearVelocity();
    EXPECT_NEAR(dv.x, 25 / mass * dt * damping, 1e-4);
    EXPECT_NEAR(dv.y, -100 / mass * dt * damping, 1e-4);

    // The force lasts one step only.
    const b2Vec2 before = velocity() - control->body->GetLinearVelocity();
    physics::step(*world);
    physics::step(plain);
    // Without a new force the difference between the cars can only shrink by the damping factor; a
    // force still acting would add to it.
    const b2Vec2 after = velocity() - control->body->GetLinearVelocity();
    EXPECT_NEAR(after.x, before.x * damping, 1e-4);
}

TEST_F(HeroTest, TiltFollowsTheLastElevenVelocities) {
    const Vec2 feed[] = {{3, 4},  {5, -1}, {6, -6}, {2, 8},  {7, 0},  {4, -3}, {9, 9},  {1, -9},
                         {8, 2},  {6, 6},  {3, -5}, {5, 5},  {2, -2}, {7, 7},  {4, -8}, {6, 1}};
    hero->update();
    EXPECT_EQ(hero->getRotation(), 0);  // asleep: no tilt whatever the velocity
    hero->wake();
    // Starts from a known history of zeros, so that the expected sums below hold from the first
    // frame.
    for (Vec2& h : hero->velocityHistory) h = Vec2();
    hero->historyIndex = 0;

    const int n = sizeof(feed) / sizeof(feed[0]);
    for (int k = 0; k < n; ++k) {
        setVelocity(feed[k].x, feed[k].y);
        hero->diving = (k % 3 == 1);
        hero->update();
        // The current velocity, then the ten before it (zeros before the start).
        float sx = feed[k].x, sy = feed[k].y;
        for (int back = 1; back <= 10; ++back) {
            if (k - back >= 0) {
                sx += feed[k - back].x;
                sy += feed[k - back].y;
            }
        }
        // Summing is enough, as dividing by eleven would not change the direction. Frame 0 has the
        // sum (3, 4) and a rotation of about -53.13 degrees. Frame 1 dives with the sum (8, 3), so
        // its 20.56 degrees shrink by a quarter to about -15.42.
        float angle = std::atan2(sy, sx);
        float expected = hero->diving ? -(angle * 3 / 4) * 57.29578f : -angle * 57.29578f;
        EXPECT_NEAR(hero->getRotation(), expected, 1e-3) << "frame " << k;
        // The index wraps after ten entries: it is 0 again after frame 9, and from then on new
        // velocities overwrite the oldest.
        EXPECT_EQ(hero->historyIndex, (k + 1) % 10);
    }
}

TEST_F(HeroTest, UpdateFollowsTheBody) {
    hero->wake();
    // At 32 points a metre, 3.5 m becomes 112 and 9.25 m becomes 296.
    hero->body->SetTransform(b2Vec2(3.5f, 9.25f), 0);
    hero->update();
    EXPECT_FLOAT_EQ(hero->getPositionX(), 112);
    EXPECT_FLOAT_EQ(hero->getPositionY(), 296);
}

TEST_F(HeroTest, WheelAnimationRules) {
    // Asleep: neither touch handler starts the wheels.
    hero->runNormalAnimation();
    hero->runForceAnimation();
    EXPECT_FALSE(hero->wheelAction);
    EXPECT_TRUE(hero->forceMode);

    hero->wake();
    hero->runForceAnimation();  // already in force mode: nothing
    EXPECT_FALSE(hero->wheelAction);

    hero->boosted = true;
    hero->runNormalAnimation();  // the first finger lifted: wheels start, boost cleared
    EXPECT_FALSE(hero->forceMode);
    ASSERT_TRUE(hero->wheelAction);
    EXPECT_FALSE(hero->boosted);
    EXPECT_EQ(hero->numberOfRunningActions(), 1u);
    // Remembered so that the later calls can be shown to keep this very action instead of starting
    // another.
    zv::Action* wheels = hero->wheelAction.get();

    // The four wheel frames, 0.08 s each, for ever.
    const char* expected[] = {"car_01.png", "car_02.png", "car_03.png", "car_04.png", "car_01.png"};
    // Brings up the first frame; each 0.08 s after that moves on by one, and the fifth name proves
    // that the cycle wraps round.
    wheels->step(0.01f);
    for (const char* name : expected) {
        EXPECT_EQ(hero->getResourceName(), name);
        wheels->step(0.08f);
    }

    hero->runForceAnimation();  // touch down: force mode, same animation
    EXPECT_TRUE(hero->forceMode);
    EXPECT_EQ(hero->wheelAction.get(), wheels);
    hero->boosted = true;
    // The boost is cleared only where the wheels start, so a lift while they already turn must
    // leave it set.
    hero->runNormalAnimation();  // wheels already turning: the boost stays
    EXPECT_FALSE(hero->forceMode);
    EXPECT_EQ(hero->wheelAction.get(), wheels);
    EXPECT_TRUE(hero->boosted);
    EXPECT_EQ(hero->numberOfRunningActions(), 1u);
}

TEST_F(HeroTest, StuntCallsChangeNothing) {
    hero->wake();
    setVelocity(7, 3);
    hero->doStunt();
    hero->noStunt();
    EXPECT_FALSE(hero->isDoingStunt());
    EXPECT_EQ(velocity(), b2Vec2(7, 3));
}

}  // namespace
