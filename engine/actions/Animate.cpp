/*
 * Maps an action's progress to a frame of an animation and hands that frame to the sprite only
 * when it changes.
 */
#include "engine/actions/Animate.h"

#include <algorithm>

#include "engine/nodes/Sprite.h"

namespace zv {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    auto* animation = new Animation();
    for (SpriteFrame* f : frames)
        if (f) animation->frames_.emplace_back(f);
    animation->delay_ = delayPerUnit;
    animation->autorelease();
    return animation;
}

Animate::Animate(Animation* animation) : ActionInterval(animation->duration()), animation_(animation) {}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no index, so the first update of each run sets its frame.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->frames();
    if (!sprite || frames.empty()) return;
    // With 4 frames, t = 0.5 shows index 2; t = 1 would give 4, so it is held at the last index,
    // 3.
    int index = std::min(static_cast<int>(frames.size()) - 1, static_cast<int>(t * frames.size()));
    if (index != shown_) {
        sprite->setDisplayFrame(frames[index].get());
        shown_ = index;
    }
}

}  // namespace zv
