#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Selectors.h"

namespace zv {

/// Calls a member function once. Its target is retained while it runs, so a
/// node that removes itself from its own call-back survives the call.
class CallFunc : public ActionInstant {
public:
    template <class T>
    static CallFunc* create(T* target, void (T::*selector)()) {
        return create(static_cast<Ref*>(target), callfuncSelector(selector));
    }
    static CallFunc* create(Ref* target, SelCallFunc selector);
    void update(float t) override;

private:
    CallFunc(Ref* target, SelCallFunc selector) : callTarget_(target), selector_(selector) {}
    Ref* callTarget_;
    SelCallFunc selector_;
};

}  // namespace zv
