#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Selectors.h"

namespace zv {

/// Calls per-frame updates and interval timers. Targets are retained only
/// while they are being called; whoever schedules a target unschedules it
/// before the target dies (nodes do so in cleanup and in their destructor).
/// Scheduling and unscheduling from inside a callback is safe: removals are
/// marked and swept after the tick, additions wait for the next tick.
class Scheduler {
public:
    /// Calls `target->*selector(dt)` every tick. A second call for the same
    /// target and selector does nothing.
    void scheduleUpdate(Ref* target, SelSchedule selector, bool paused);
    /// Calls `target->*selector(interval)` once per `interval` seconds of
    /// accumulated frame time (0: every tick). Rescheduling changes the interval.
    void schedule(Ref* target, SelSchedule selector, float interval, bool paused);
    void unschedule(Ref* target, SelSchedule selector);
    void unscheduleUpdate(Ref* target);
    /// Removes the update and every timer of the target.
    void unscheduleAll(Ref* target);
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isScheduled(Ref* target, SelSchedule selector) const;

    /// Advances by `dt` seconds: updates first, then timers.
    void tick(float dt);
    /// Entries alive (updates + timers), for tests and benchmarks.
    size_t entryCount() const;

private:
    struct Entry {
        Ref* target = nullptr;
        SelSchedule selector = nullptr;
        float interval = 0;
        float elapsed = 0;
        bool paused = false;
        bool dead = false;
    };
    Entry* find(std::vector<Entry>& list, Ref* target, SelSchedule selector);
    void call(Entry& e, float argument);
    static void sweep(std::vector<Entry>& list);

    std::vector<Entry> updates_;
    std::vector<Entry> timers_;
    bool ticking_ = false;
};

}  // namespace zv
