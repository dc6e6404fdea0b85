#pragma once

// How the game decides that the car touches something: boxes the size of
// their images (a coin's a little smaller, GameLayer::kCoinHitShrink),
// centred on their positions. The scene, the car and the autoplay's model of
// the game all test with these boxes.

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/nodes/Node.h"

/// A box of `size` scaled by `shrink`, centred on `centre` (points).
inline zv::Rect hitBox(zv::Vec2 centre, zv::Size size, float shrink = 1.0f) {
    const float w = size.width * shrink, h = size.height * shrink;
    return zv::Rect(centre.x - w / 2, centre.y - h / 2, w, h);
}

/// The box of a node's content size (scaled by `shrink`) centred on its position.
inline zv::Rect hitBox(const zv::Node* node, float shrink = 1.0f) {
    return hitBox(node->getPosition(), node->getContentSize(), shrink);
}
