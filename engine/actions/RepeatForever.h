#pragma once

#include "engine/actions/Action.h"

namespace zv {

/// Restarts an interval action every time it ends, for ever.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    explicit RepeatForever(ActionInterval* inner) : inner_(inner) {}
    RefPtr<ActionInterval> inner_;
};

}  // namespace zv
