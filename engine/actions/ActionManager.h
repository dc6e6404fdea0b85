#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"

namespace zv {

class Node;

/// Steps every running action once per scheduler tick. Targets are retained
/// only while their actions are being stepped. Removing actions (even all of
/// a target's, or the target itself) from inside an action is safe.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    /// Starts `action` (retained) on `target`.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    size_t numberOfRunningActions(const Node* target) const;
    /// Running actions of all targets.
    size_t totalRunningActions() const;

    /// Advances every action of every unpaused target by `dt` seconds.
    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
        bool dead = false;
    };
    Entry* find(const Node* target) const;
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    bool updating_ = false;
};

}  // namespace zv
