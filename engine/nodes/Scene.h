#pragma once

#include "engine/nodes/Node.h"

namespace zv {

/// The root of what the director shows; one window in size.
class Scene : public Node {
public:
    Scene();
    static Scene* create();
    const char* className() const override { return "Scene"; }

protected:
};

}  // namespace zv
