/*
 * Steps the running actions of unpaused nodes on each update. Actions sit in one entry per target,
 * owned by entries_ and looked up through byTarget_. Because a step may add or remove actions,
 * removal only empties slots or marks entries dead, and sweep erases them once no update is
 * running.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/nodes/Node.h"

namespace zv {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* entry = find(target);
    if (!entry) {
        // Allocated on the heap so that the Entry pointers held by byTarget_ and by a running
        // update survive growth of entries_.
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
        entry->target = target;
        // Taken only for a new entry; a target that already has actions keeps its own paused
        // state.
        entry->paused = paused;
        byTarget_[target] = entry;
    }
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* entry = find(action->getTarget());
    if (!entry) return;
    for (auto& slot : entry->actions) {
        if (slot.get() == action) {
            // The slot may hold the last reference, so this copy keeps the action alive through
            // stop.
            RefPtr<Action> keep = slot;
            slot.reset();  // swept after the update, so a running walk stays valid
            keep->stop();
            break;
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (auto& slot : entry->actions) {
        if (slot && slot->getTag() == tag) {
            RefPtr<Action> keep = slot;
            slot.reset();
            keep->stop();
            break;
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    // Unmapped before the stops below, so an action added from one of them gets a fresh entry.
    byTarget_.erase(target);
    entry->dead = true;
    std::vector<RefPtr<Action>> old;
    old.swap(entry->actions);
    for (auto& action : old)
        if (action) action->stop();
    if (!updating_) sweep();
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](const RefPtr<Action>& a) { return bool(a); });
}

size_t ActionManager::totalRunningActions() const {
    size_t n = 0;
    for (const auto& e : entries_)
        if (!e->dead) n += numberOfRunningActions(e->target);
    return n;
}

void ActionManager::update(float dt) {
    bool outer = !updating_;
    updating_ = true;
    // Entries added during this pass are first stepped in a later one.
    size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount; ++i) {
        Entry* entry = entries_[i].get();
        if (entry->dead || entry->paused) continue;
        RefPtr<Node> keepTarget(entry->target);
        size_t actionCount = entry->actions.size();
        for (size_t k = 0; k < actionCount && !entry->dead; ++k) {
            RefPtr<Action> action = entry->actions[k];
            if (!action) continue;
            action->step(dt);
            // The dead test comes first: a dead entry's actions were swapped out, so index k would
            // be out of range. An emptied slot means the step already had the action stopped.
            if (entry->dead || !entry->actions[k] || entry->actions[k] != action) continue;
            if (action->isDone()) {
                entry->actions[k].reset();
                action->stop();
            }
        }
        // Releasing the target here may run its destructor, which only marks
        // its entry dead; the sweep below frees it.
    }
    // A nested update leaves the sweep to the outermost one, whose indexes and entry pointers must
    // stay valid.
    if (outer) {
        updating_ = false;
        sweep();
    }
}

void ActionManager::sweep() {
    for (auto& e : entries_) {
        // A dead entry is already unmapped, and its target may have a new entry by now, so
        // byTarget_ is left alone.
        if (e->dead) continue;
        e->actions.erase(std::remove_if(e->actions.begin(), e->actions.end(),
                                        [](const RefPtr<Action>& a) { return !a; }),
                         e->actions.end());
        if (e->actions.empty()) {
            byTarget_.erase(e->target);
            e->dead = true;
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) { return e->dead; }),
                   entries_.end());
}

}  // namespace zv
