#include "engine/actions/RepeatForever.h"

namespace zv {

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    auto* action = new RepeatForever(inner);
    action->autorelease();
    return action;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    inner_->step(dt);
    // The step may have stopped this action, which clears target_; restarting then would bind the
    // inner action again.
    if (target_ && inner_->isDone()) {
        // Read before the restart zeroes the elapsed time: 1.25 s into a 1 s action carries 0.25 s
        // into the next round.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        if (over > 0) inner_->step(static_cast<float>(over));
    }
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

}  // namespace zv
