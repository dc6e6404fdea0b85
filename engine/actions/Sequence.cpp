/*
 * Plays child actions in order on one shared clock. The inherited step advances elapsed_ and calls
 * update, which starts, updates and stops children until it reaches one that is still running.
 */
#include "engine/actions/Sequence.h"

namespace zv {

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)) {}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> list) {
    std::vector<RefPtr<FiniteTimeAction>> actions;
    float duration = 0;
    for (FiniteTimeAction* a : list) {
        if (!a) continue;
        actions.emplace_back(a);
        duration += a->getDuration();
    }
    auto* sequence = new Sequence(std::move(actions), duration);
    sequence->autorelease();
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    stopped_ = false;
}

void Sequence::update(float) {
    // Walk by elapsed time rather than by progress, so that the time an
    // action overshoots its end is carried into the next one.
    RefPtr<Sequence> keep(this);
    Node* target = target_;
    double start = 0;
    // The current child's start time is the sum of the durations before it.
    for (size_t i = 0; i < current_; ++i) start += actions_[i]->getDuration();
    while (current_ < actions_.size() && !stopped_) {
        FiniteTimeAction* action = actions_[current_].get();
        double end = start + action->getDuration();
        if (!currentStarted_) {
            action->startWithTarget(target);
            currentStarted_ = true;
        }
        // For a 1 s delay, a call-back and a 2 s delay, elapsed 1.2 finishes the first two in this
        // update and gives the third 0.1. Zero-length children fall through to their single
        // update.
        if (elapsed_ < end && action->getDuration() > 0) {
            action->update(static_cast<float>((elapsed_ - start) / action->getDuration()));
            return;
        }
        action->update(1);  // may stop this sequence (a call-back removing its node)
        // stop has already stopped the child, so it must not be stopped again below.
        if (stopped_) return;
        action->stop();
        ++current_;
        currentStarted_ = false;
        start = end;
    }
}

void Sequence::stop() {
    stopped_ = true;
    // A child that was not started, or a finished list, has nothing to stop.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    ActionInterval::stop();
}

}  // namespace zv
