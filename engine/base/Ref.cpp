/*
 * Counts references with a plain integer and parks autoreleased objects in one process-wide list
 * until `drain`; an object added twice is released twice.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace zv {

Ref::~Ref() = default;

void Ref::retain() {
    assert(references_ > 0 && "retain of a freed object");
    ++references_;
}

void Ref::release() {
    assert(references_ > 0 && "release of a freed object");
    if (--references_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Emptied before releasing, since a destructor may append to `objects_` and invalidate the
        // loop's iterators.
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

}  // namespace zv
