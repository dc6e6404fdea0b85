#pragma once

#include <string>

namespace zv {
class Node;
}

/// The node tree under `node` as one JSON object: class, tag, z, position,
/// size, anchor, scale, rotation, visible, opacity, colour, the frame or
/// image name of sprites, the text of labels, and the children in drawing
/// order. A transition shows its outgoing and incoming scenes.
std::string dumpNodeTree(const zv::Node* node);
