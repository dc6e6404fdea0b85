/*
 * Delivers notifications synchronously, in order of registration, from one flat list. Removal only
 * marks an entry; marked entries are erased when the outermost post ends, so indexes stay valid
 * while handlers add, remove or post again.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace zv {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(Ref* observer, SelMenuHandler selector, const std::string& name) {
    // The first selector wins for a live pair of observer and name. Marked entries don't count, so
    // a handler can remove and add again within one post.
    for (const Observer& o : observers_)
        if (!o.removed && o.target == observer && o.name == name) return;
    observers_.push_back({observer, selector, name});
}

void NotificationCenter::removeObserver(Ref* observer, const std::string& name) {
    for (Observer& o : observers_)
        if (o.target == observer && o.name == name) o.removed = true;
}

void NotificationCenter::removeAllObservers(Ref* observer) {
    for (Observer& o : observers_)
        if (o.target == observer) o.removed = true;
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    ++posting_;
    size_t count = observers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (observers_[i].removed || observers_[i].name != name) continue;
        // Copied out because the handler may add an observer and so move the vector's storage.
        Ref* target = observers_[i].target;
        SelMenuHandler selector = observers_[i].selector;
        target->retain();
        (target->*selector)(object);
        target->release();
    }
    // A nested post takes the count from 2 to 1 and leaves the erasing to the outer one.
    if (--posting_ == 0)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                        [](const Observer& o) { return o.removed; }),
                         observers_.end());
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return std::count_if(observers_.begin(), observers_.end(),
                         [&](const Observer& o) { return !o.removed && o.name == name; });
}

}  // namespace zv
