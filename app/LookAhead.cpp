#include "app/LookAhead.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Classes/CarFrame.h"
#include "Classes/Hero.h"
#include "Classes/HitBox.h"
#include "Classes/HillLine.h"
#include "Classes/WorldPhysics.h"
#include "app/ItemsAlong.h"

namespace {

using physics::kPointsPerMetre;

constexpr float kGroundBehind = 200;       // points of ground kept behind the car
constexpr float kGroundAhead = 2600;       // points a look-ahead may need ahead (1 s at 80 m/s)
constexpr float kGroundMargin = 3000;      // points built beyond that, so rebuilds are rare
// The cars played side by side share this negative group: they never collide.
constexpr int16_t kCarsGroup = -1;

}  // namespace

LookAhead::LookAhead() : world_(std::make_unique<b2World>(b2Vec2(0, physics::kGravityY))) {
    b2BodyDef def;  // static, at (0, 0)
    ground_ = world_->CreateBody(&def);
}

LookAhead::~LookAhead() = default;

void LookAhead::setHills(const zv::Vec2* keyPoints, int count) {
    keyPoints_.assign(keyPoints, keyPoints + std::max(count, 0));
    buildGround(-1, -1);
}

bool LookAhead::hasHills(const zv::Vec2* keyPoints, int count) const {
    // Bit for bit: the driver asks every frame, and a false "differ" only rebuilds the same ground.
    return count == int(keyPoints_.size()) &&
           (count == 0 || std::memcmp(keyPoints_.data(), keyPoints, keyPoints_.size() * sizeof(zv::Vec2)) == 0);
}

bool LookAhead::descendingAt(float x) const {
    auto after = std::upper_bound(keyPoints_.begin(), keyPoints_.end(), x,
                                  [](float value, const zv::Vec2& p) { return value < p.x; });
    if (after == keyPoints_.begin() || after == keyPoints_.end()) return false;
    return after->y < (after - 1)->y;
}

bool LookAhead::slopeRuleHolds(const b2Body& car) const {
    bool onGround = false;
    for (const b2ContactEdge* e = car.GetContactList(); e; e = e->next) onGround = onGround || e->contact->IsTouching();
    // Down the slopes, and in the air while falling or over a downhill slope,
    // where the dive lands the car along the slope.
    const bool downhill = descendingAt(car.GetPosition().x * kPointsPerMetre);
    return onGround ? downhill : downhill || car.GetLinearVelocity().y < 0;
}

void LookAhead::coverGround(float x0, float x1) {
    if (keyPoints_.size() < 2) return;
    auto keyBefore = [&](float x) {
        auto after = std::upper_bound(keyPoints_.begin(), keyPoints_.end(), x,
                                      [](float value, const zv::Vec2& p) { return value < p.x; });
        return int(std::max<std::ptrdiff_t>(after - keyPoints_.begin() - 1, 0));
    };
    int first = keyBefore(x0), last = std::min(keyBefore(x1) + 1, int(keyPoints_.size()) - 1);
    if (groundFirstKey_ >= 0 && first >= groundFirstKey_ && last <= groundLastKey_) return;
    buildGround(first, std::min(keyBefore(x1 + kGroundMargin) + 1, int(keyPoints_.size()) - 1));
}

void LookAhead::buildGround(int firstKey, int lastKey) {
    groundFirstKey_ = firstKey;
    groundLastKey_ = lastKey;
    // The terrain's own hill line, so the edges match its body vertex for vertex.
    std::vector<zv::Vec2> line;
    if (firstKey >= 0) {
        for (int k = firstKey + 1; k <= lastKey; ++k) {
            const HillSpan span(keyPoints_[k - 1], keyPoints_[k]);
            if (span.pieces() < 1) continue;
            line.push_back(span.from());
            for (int j = 1; j <= span.pieces(); ++j) line.push_back(span.point(j));
        }
    }
    physics::setEdges(*ground_, line.data(), static_cast<int>(line.size()));
}

LookAheadResult LookAhead::play(const CarState& start, zv::Size carSize, const std::vector<LookAheadItem>& items,
                                const TouchPlan& plan, int frames) {
    return playSideBySide(start, carSize, items, {plan}, frames).front();
}

std::vector<LookAheadResult> LookAhead::playSideBySide(const CarState& start, zv::Size carSize,
                                                       const std::vector<LookAheadItem>& items,
                                                       const std::vector<TouchPlan>& plans, int frames) {
    const float x = start.position.x * kPointsPerMetre;
    coverGround(x - kGroundBehind, x + kGroundAhead);

    // One car of one plan, frame by frame by the game's rules of the car's motion.
    struct Car {
        const LookAhead& model;
        b2Body* body;
        zv::Size size;
        ItemsAlong items;
        const TouchPlan& plan;
        LookAheadResult result;

        void applyTouch(int frame) {
            if (frame < plan.firstFrames ? plan.heldFirst : model.slopeRuleHolds(*body)) Hero::pushDown(*body);
        }
        void limitSpeed() { Hero::limitSpeed(*body); }
        void pickUpRockets() {
            items.meet(LookAheadItem::Kind::Rocket, box(), [&] {
                Hero::boostByRocket(*body);
                ++result.rockets;
            });
        }
        void hitBlocks() {
            items.meet(LookAheadItem::Kind::Block, box(), [&] {
                Hero::slowByBlock(*body);
                ++result.blocks;
            });
        }
        void collectCoins() {
            items.meet(LookAheadItem::Kind::Coin, box(), [&] { ++result.coins; });
        }
        zv::Rect box() const {
            const b2Vec2 at = body->GetPosition();
            return hitBox(zv::Vec2(at.x * kPointsPerMetre, at.y * kPointsPerMetre), size);
        }
    };
    const ItemsAlong along(items);
    std::vector<Car> cars;
    cars.reserve(plans.size());
    for (const TouchPlan& plan : plans) {
        // A fresh body each time: no contact of an earlier look-ahead carries over.
        b2Body* body = Hero::createCarShapedBody(world_.get(), nullptr);
        b2Filter filter = body->GetFixtureList()->GetFilterData();
        filter.groupIndex = kCarsGroup;
        body->GetFixtureList()->SetFilterData(filter);
        body->SetTransform(start.position, 0);
        body->SetLinearVelocity(start.velocity);
        cars.push_back(Car{*this, body, carSize, along, plan, LookAheadResult{}});
    }

    // Every car's frame in the game's own order of work, with one step for all.
    struct Frame {
        LookAhead& model;
        std::vector<Car>& cars;
        int frame;

        void applyTouch() {
            for (Car& car : cars) car.applyTouch(frame);
        }
        void limitSpeed() {
            for (Car& car : cars) car.limitSpeed();
        }
        void pickUpRockets() {
            for (Car& car : cars) car.pickUpRockets();
        }
        void hitBlocks() {
            for (Car& car : cars) car.hitBlocks();
        }
        void stepPhysics() {
            physics::step(*model.world_);
            ++model.steps_;
        }
        void followCar() {}
        void collectCoins() {
            for (Car& car : cars) car.collectCoins();
        }
    };
    for (Frame frame{*this, cars, 0}; frame.frame < frames; ++frame.frame) playCarFrame(frame);

    std::vector<LookAheadResult> results;
    for (Car& car : cars) {
        car.result.end = car.body->GetPosition();
        car.result.endVelocity = car.body->GetLinearVelocity();
        results.push_back(car.result);
        world_->DestroyBody(car.body);
    }
    return results;
}
