#pragma once

// The quad a sprite draws, shared by the sprite and by the batch that draws
// it; the quad's corner and colour helpers are the renderer's (engine/render/Quads.h).
#include "engine/math/AffineTransform.h"
#include "engine/render/Renderer.h"

namespace zv {

class Sprite;
class Texture2D;

/// The sprite's quad: corners in world points through `nodeToWorld`, texture
/// coordinates of its texture rectangle in `texture` (trim offset, rotation
/// and flips applied), colour and opacity. False when there is nothing to draw.
bool buildSpriteQuad(const Sprite& sprite, Texture2D* texture, const AffineTransform& nodeToWorld, Quad& quad);

}  // namespace zv
