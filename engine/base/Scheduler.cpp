/*
 * Keeps per-frame updates and interval timers in two lists and calls them from `tick` in order of
 * insertion. While `ticking_` is set, unscheduling only marks entries dead, and the outermost tick
 * sweeps them at its end. That keeps the loop indexes valid whatever a callback removes.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace zv {

Scheduler::Entry* Scheduler::find(std::vector<Entry>& list, Ref* target, SelSchedule selector) {
    for (Entry& e : list)
        if (!e.dead && e.target == target && e.selector == selector) return &e;
    return nullptr;
}

void Scheduler::scheduleUpdate(Ref* target, SelSchedule selector, bool paused) {
    if (find(updates_, target, selector)) return;
    updates_.push_back({target, selector, 0, 0, paused, false});
}

void Scheduler::schedule(Ref* target, SelSchedule selector, float interval, bool paused) {
    // An existing timer keeps its elapsed time and its paused state; the `paused` argument counts
    // only for a new entry. A timer 0.25 s into a 1 s interval, changed to 0.5 s, fires after
    // another 0.25 s.
    if (Entry* e = find(timers_, target, selector)) {
        e->interval = interval;
        return;
    }
    timers_.push_back({target, selector, interval, 0, paused, false});
}

void Scheduler::unschedule(Ref* target, SelSchedule selector) {
    if (Entry* e = find(timers_, target, selector)) e->dead = true;
    if (!ticking_) sweep(timers_);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    // Matches by target alone, whatever the selector.
    for (Entry& e : updates_)
        if (e.target == target) e.dead = true;
    if (!ticking_) sweep(updates_);
}

void Scheduler::unscheduleAll(Ref* target) {
    for (auto* list : {&updates_, &timers_}) {
        for (Entry& e : *list)
            if (e.target == target) e.dead = true;
        if (!ticking_) sweep(*list);
    }
}

void Scheduler::pauseTarget(Ref* target) {
    for (auto* list : {&updates_, &timers_})
        for (Entry& e : *list)
            if (e.target == target) e.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    for (auto* list : {&updates_, &timers_})
        for (Entry& e : *list)
            if (e.target == target) e.paused = false;
}

bool Scheduler::isScheduled(Ref* target, SelSchedule selector) const {
    auto& self = const_cast<Scheduler&>(*this);
    return self.find(self.timers_, target, selector) || self.find(self.updates_, target, selector);
}

void Scheduler::call(Entry& e, float argument) {
    // The callback may unschedule or release its own target: keep it alive.
    Ref* target = e.target;
    // Read before the call, because a callback that schedules something may reallocate the vector
    // and leave `e` dangling.
    SelSchedule selector = e.selector;
    target->retain();
    (target->*selector)(argument);
    target->release();
}

void Scheduler::tick(float dt) {
    bool outer = !ticking_;
    ticking_ = true;
    // Entries appended by callbacks wait for the next tick; the vectors may
    // grow (and move) during a call, so entries are reached by index.
    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].dead || updates_[i].paused) continue;
        call(updates_[i], dt);
    }
    // Counted after the updates have run, so a timer scheduled by an update callback already
    // receives this tick's `dt`.
    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Entry& e = timers_[i];
        // A paused timer gathers no time and later continues from where it stood.
        if (e.dead || e.paused) continue;
        e.elapsed += dt;
        // With an interval of 0.5 and a `dt` of 1.75, the timer fires once and keeps 1.25, so the
        // next tick fires it again even if little time has passed.
        if (e.elapsed < e.interval) continue;
        // Keep the remainder so uneven frames still fire once per interval
        // on average; at most one call per tick.
        e.elapsed = e.interval > 0 ? e.elapsed - e.interval : 0;
        call(timers_[i], timers_[i].interval);
    }
    // A tick started from inside a callback must not sweep, as the outer loop still holds indexes
    // into the lists.
    if (outer) {
        ticking_ = false;
        sweep(updates_);
        sweep(timers_);
    }
}

void Scheduler::sweep(std::vector<Entry>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.dead; }), list.end());
}

size_t Scheduler::entryCount() const {
    size_t n = 0;
    for (const Entry& e : updates_) n += !e.dead;
    for (const Entry& e : timers_) n += !e.dead;
    return n;
}

}  // namespace zv
