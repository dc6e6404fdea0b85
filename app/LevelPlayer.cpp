/*
 * Chooses between holding and lifting by simulating both from the car's present state and
 * comparing scores. Each call first makes sure the look-ahead has the current hills, then either
 * repeats the standing decision or gathers nearby items and plays both plans side by side. The
 * item list is a member refilled for each decision.
 */
#include "app/LevelPlayer.h"

#include "Classes/GameLayer.h"
#include "Classes/Hero.h"
#include "Classes/HitBox.h"
#include "Classes/WorldPhysics.h"
#include "Classes/terrain.h"
#include "engine/nodes/Sprite.h"

namespace {

constexpr float kItemsBehind = 100;      // points behind the car still worth testing
constexpr float kItemsAhead = 1800;      // points ahead a second's look-ahead can reach
// What an item met on the way is worth, in points along the hills.
constexpr float kCoinWorth = 25;
constexpr float kRocketWorth = 400;

}  // namespace

bool LevelPlayer::wantsHold(GameLayer& game) {
    Hero* hero = game.getHero();
    terrain* ground = game.getGround();
    if (!hero || !hero->body || !ground) return false;
    // A new level (or the same one again) brings new hills.
    if (!lookAhead_.hasHills(ground->keyPoints, terrain::kMaxKeyPoints)) {
        lookAhead_.setHills(ground->keyPoints, terrain::kMaxKeyPoints);
        // New hills drop the rest of the old countdown, so this same call decides afresh.
        framesToDecision_ = 0;
    }
    // With six decision frames, a decision sets the counter to 5; the next five calls return the
    // stored choice and the sixth decides again.
    if (framesToDecision_-- > 0) return hold_;
    framesToDecision_ = kDecisionFrames - 1;

    CarState start{hero->body->GetPosition(), hero->body->GetLinearVelocity()};
    gatherItems(game, hero->getPositionX());
    const zv::Size car = hero->getContentSize();
    const std::vector<LookAheadResult> played = lookAhead_.playSideBySide(
        start, car, items_, {TouchPlan{true, kFirstFrames}, TouchPlan{false, kFirstFrames}}, kLookAheadFrames);
    // Plan 0 holds first and plan 1 lifts first; a tie leaves the finger up.
    hold_ = score(played[0]) > score(played[1]);
    return hold_;
}
void LevelPlayer::gatherItems(GameLayer& game, float carX) {
    items_.clear();
    auto add = [&](const zv::Sprite* sprite, LookAheadItem::Kind kind, float shrink) {
        if (!sprite || !sprite->isVisible()) return;
        zv::Vec2 p = sprite->getPosition();
        // A car at x = 1000 keeps items positioned from 900 to 2800.
        if (p.x < carX - kItemsBehind || p.x > carX + kItemsAhead) return;
        items_.push_back({kind, hitBox(sprite, shrink)});
    };
    terrain* ground = game.getGround();
    for (const auto& rocket : *ground->getPowers()) add(rocket.get(), LookAheadItem::Kind::Rocket, 1);
    for (const auto& block : *ground->getBlocks()) add(block.get(), LookAheadItem::Kind::Block, 1);
    for (const auto& coin : *ground->getCoins()) add(coin.get(), LookAheadItem::Kind::Coin, GameLayer::kCoinHitShrink);
    for (const auto& coin : game.getSkyCoins()) add(coin.get(), LookAheadItem::Kind::Coin, GameLayer::kCoinHitShrink);
}

float LevelPlayer::score(const LookAheadResult& result) {
    // The end position is in metres, so it is scaled to points; one rocket weighs as much as 16
    // coins.
    return result.end.x * physics::kPointsPerMetre + kCoinWorth * result.coins + kRocketWorth * result.rockets;
}
