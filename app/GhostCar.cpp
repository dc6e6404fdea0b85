#include "app/GhostCar.h"

#include <cmath>

#include "Classes/GameLayer.h"
#include "Classes/terrain.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"

namespace {

// The player's car sits at z 1 in the item batch; the ghost goes just below it.
constexpr int kGhostZ = 0;

// The car's rotation follows its heading, which jumps from 180 to -180 when
// it rolls back: the ghost turns the short way, not a whole turn round.
float shortestTurn(float from, float to) {
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    return turn;
}

}  // namespace

GhostCar::GhostCar(GameLayer& layer, const std::vector<Replay::Pose>& path) : path_(path), setOff_(setOffFrame(path)) {
    sprite_ = zv::RefPtr<zv::Sprite>(zv::Sprite::createWithSpriteFrameName("car_00.png"));
    sprite_->setOpacity(kOpacity);
    sprite_->setColor(zv::Color3B(kTint[0], kTint[1], kTint[2]));
    if (terrain* ground = layer.getGround(); ground && ground->itemBatch) ground->itemBatch->addChild(sprite_.get(), kGhostZ);
    showFrame(0);
}

Replay::Pose GhostCar::poseAt(const std::vector<Replay::Pose>& path, uint32_t frame) {
    if (path.empty()) return {};
    uint32_t sample = frame / Replay::kPathEvery;
    if (sample + 1 >= path.size()) return path.back();
    const Replay::Pose& a = path[sample];
    const Replay::Pose& b = path[sample + 1];
    float t = float(frame % Replay::kPathEvery) / float(Replay::kPathEvery);
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    return {mix(a.x, b.x), mix(a.y, b.y), a.rotation + shortestTurn(a.rotation, b.rotation) * t};
}

uint32_t GhostCar::setOffFrame(const std::vector<Replay::Pose>& path) {
    for (size_t sample = 1; sample < path.size(); ++sample)
        if (!(path[sample] == path[0])) return uint32_t(sample - 1) * Replay::kPathEvery + 1;
    return 0;
}

void GhostCar::frameEnded(bool playerGoing) {
    // Once going it goes on, whatever the player's car does at the end.
    if (!playerGoing && framesGoing_ == 0) return;
    showFrame(setOff_ + framesGoing_++);
}

void GhostCar::showFrame(uint32_t frame) {
    Replay::Pose pose = poseAt(path_, frame);
    sprite_->setPosition(pose.x, pose.y);
    sprite_->setRotation(pose.rotation);
}
