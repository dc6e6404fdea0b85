#pragma once

#include <cstddef>
#include <vector>

namespace zv {

class Ref;

/// Objects whose first reference is dropped at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& shared();

    /// Takes one reference of `object`, dropped at the next `drain`.
    void add(Ref* object);
    /// Drops every reference taken since the last drain (also those added
    /// while draining, by destructors that autorelease).
    void drain();
    /// Number of references waiting.
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace zv
