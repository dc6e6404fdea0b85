#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/nodes/NodeServices.h"

namespace zv {

class Node;

/// Steps every running action once per scheduler tick. Targets are retained
/// only while their actions are being stepped. Removing actions (even all of
/// a target's, or the target itself) from inside an action is safe.
class ActionManager final : public NodeActions {
public:
    ActionManager();
    ~ActionManager();

    /// Starts `action` (retained) on `target`.
    void addAction(Action* action, Node* target, bool paused) override;
    void removeAction(Action* action) override;
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsFromTarget(Node* target) override;
    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    size_t numberOfRunningActions(const Node* target) const override;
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
