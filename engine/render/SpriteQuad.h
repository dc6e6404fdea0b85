#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace zv {

class Sprite;
class Texture2D;

/// The sprite's quad: corners in world points through `nodeToWorld`, texture
/// coordinates of its texture rectangle in `texture` (trim offset, rotation
/// and flips applied), colour and opacity. False when there is nothing to draw.
bool buildSpriteQuad(const Sprite& sprite, Texture2D* texture, const AffineTransform& nodeToWorld, Quad& quad);

/// Corners of the node rectangle (x1, y1)..(x2, y2) through `t`, in world points.
void setQuadCorners(Quad& quad, const AffineTransform& t, float x1, float y1, float x2, float y2);
/// The same colour on all four corners.
void setQuadColor(Quad& quad, Color3B color, uint8_t opacity, bool premultiply);

}  // namespace zv
