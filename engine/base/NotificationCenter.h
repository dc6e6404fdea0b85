#pragma once

#include <string>
#include <vector>

#include "engine/base/Selectors.h"

namespace zv {

/// Named notifications. Observers are not retained: remove them before they die.
class NotificationCenter {
public:
    static NotificationCenter& shared();

    /// Calls `observer->*selector(object)` whenever `name` is posted.
    void addObserver(Ref* observer, SelMenuHandler selector, const std::string& name);
    void removeObserver(Ref* observer, const std::string& name);
    void removeAllObservers(Ref* observer);
    /// Calls every observer of `name` that was registered when the post began.
    void post(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

private:
    struct Observer {
        Ref* target;
        SelMenuHandler selector;
        std::string name;
        bool removed = false;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
};

}  // namespace zv
