// The small interval and instant actions: delay, call-back, rotate, move, fade.
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RotateBy.h"
#include "engine/nodes/Node.h"

namespace zv {

DelayTime* DelayTime::create(float duration) { return makeAutoreleased<DelayTime>(duration); }

CallFunc* CallFunc::create(Ref* target, SelCallFunc selector) {
    auto* action = new CallFunc(target, selector);
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    // With no target or no selector the action still finishes, but calls nothing.
    if (!callTarget_ || !selector_) return;
    RefPtr<Ref> keep(callTarget_);
    (callTarget_->*selector_)();
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy(duration, degrees);
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a repeated turn goes on from the angle the last one reached.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Computed from the start angle, so rounding does not build up over steps, but a rotation set
    // elsewhere during the turn is overwritten.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* action = new MoveBy(duration, delta);
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    // Cleared for each run; a leftover from the last one would make the first update move the node
    // back.
    applied_ = {};
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Move relative to where the node is now, so other changes of its
    // position during the move are kept.
    Vec2 wanted = delta_ * t;
    // With a delta of 100, updates at t = 0.25 and t = 0.5 want 25 and 50, so each adds 25.
    target_->setPosition(target_->getPosition() + (wanted - applied_));
    applied_ = wanted;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // The difference is taken as int, so fading down works: from 255 to 0 at t = 0.5 gives 127.5,
    // cut to 127.
    if (target_) target_->setOpacity(static_cast<uint8_t>(from_ + (to_ - from_) * t));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

void FadeIn::update(float t) {
    // Nothing is read from the node, so no start override is needed.
    if (target_) target_->setOpacity(static_cast<uint8_t>(255 * t));
}

}  // namespace zv
