#pragma once

#include <cstdint>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace zv {

/// Corners of the rectangle (x1, y1)..(x2, y2) through `t`, in world points.
void setQuadCorners(Quad& quad, const AffineTransform& t, float x1, float y1, float x2, float y2);
/// The same colour on all four corners.
void setQuadColor(Quad& quad, Color3B color, uint8_t opacity, bool premultiply);

}  // namespace zv
