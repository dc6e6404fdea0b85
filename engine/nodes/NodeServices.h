#pragma once

#include <cstddef>

namespace zv {

class Action;
class Layer;
class Node;
class Scheduler;

/// What a node asks of whatever runs its actions; the action manager
/// (engine/actions) is the one in use. Nodes sit below actions, so they
/// reach them only through this.
class NodeActions {
public:
    /// Starts `action` (retained) on `target`, held back while `paused`.
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
    virtual size_t numberOfRunningActions(const Node* target) const = 0;

protected:
    ~NodeActions() = default;
};

/// Where layers sign up for touches while they run; the touch dispatcher
/// (engine/input) is the one in use.
class TouchDelegates {
public:
    virtual void addStandardDelegate(Layer* layer, int priority) = 0;
    virtual void addTargetedDelegate(Layer* layer, int priority, bool swallowsTouches) = 0;
    virtual void removeDelegate(Layer* layer) = 0;

protected:
    ~TouchDelegates() = default;
};

/// Where layers sign up for the back key; the keypad dispatcher is the one in use.
class KeypadDelegates {
public:
    virtual void addDelegate(Layer* layer) = 0;
    virtual void removeDelegate(Layer* layer) = 0;

protected:
    ~KeypadDelegates() = default;
};

/// What nodes reach beyond the scene graph: the scheduler and the action
/// manager that run them, and where layers sign up for touches and keys.
/// The director owns all four and installs them when it is made
/// (engine/director), so that nodes never reach up to it. Until then, and
/// after it is gone, there are none: nothing is scheduled, run or signed up.
struct NodeServices {
    Scheduler* scheduler = nullptr;
    NodeActions* actions = nullptr;
    TouchDelegates* touches = nullptr;
    KeypadDelegates* keypad = nullptr;

    static const NodeServices& installed();
    static void install(const NodeServices& services);
};

}  // namespace zv
