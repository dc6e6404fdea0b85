#pragma once

#include "engine/nodes/Node.h"

namespace zv {

/// The root of what the director shows; one window in size.
class Scene : public Node {
public:
    Scene();
    static Scene* create();
    const char* className() const override { return "Scene"; }
    /// A number no other scene of the process has: a new scene can reuse a
    /// freed one's address, never its serial.
    unsigned long serial() const { return serial_; }

private:
    unsigned long serial_ = 0;
};

}  // namespace zv
