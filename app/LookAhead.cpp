#include "app/LookAhead.h"

#include <algorithm>
#include <cmath>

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
    return count == int(keyPoints_.size()) && std::equal(keyPoints_.begin(), keyPoints_.end(), keyPoints);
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
    const float x = start.position.x * kPointsPerMetre;
    coverGround(x - kGroundBehind, x + kGroundAhead);
    // A fresh body each time: no contact of an earlier look-ahead carries over.
    b2Body* car = Hero::createCarShapedBody(world_.get(), nullptr);
    car->SetTransform(start.position, 0);
    car->SetLinearVelocity(start.velocity);

    // Each frame in the game's own order of work, with the game's rules of the car's motion.
    struct Steps {
        LookAhead& model;
        b2Body* car;
        zv::Size carSize;
        ItemsAlong items;
        const TouchPlan& plan;
        int frame;
        LookAheadResult& result;

        void applyTouch() {
            if (frame < plan.firstFrames ? plan.heldFirst : model.slopeRuleHolds(*car)) Hero::pushDown(*car);
        }
        void limitSpeed() { Hero::limitSpeed(*car); }
        void pickUpRockets() {
            items.meet(LookAheadItem::Kind::Rocket, carBox(), [&] {
                Hero::boostByRocket(*car);
                ++result.rockets;
            });
        }
        void hitBlocks() {
            items.meet(LookAheadItem::Kind::Block, carBox(), [&] {
                Hero::slowByBlock(*car);
                ++result.blocks;
            });
        }
        void stepPhysics() {
            physics::step(*model.world_);
            ++model.steps_;
        }
        void followCar() {}
        void collectCoins() {
            items.meet(LookAheadItem::Kind::Coin, carBox(), [&] { ++result.coins; });
        }

        zv::Rect carBox() const {
            const b2Vec2 at = car->GetPosition();
            return hitBox(zv::Vec2(at.x * kPointsPerMetre, at.y * kPointsPerMetre), carSize);
        }
    };
    LookAheadResult result;
    Steps steps{*this, car, carSize, ItemsAlong(items), plan, 0, result};
    for (; steps.frame < frames; ++steps.frame) playCarFrame(steps);
    result.end = car->GetPosition();
    result.endVelocity = car->GetLinearVelocity();
    world_->DestroyBody(car);
    return result;
}
