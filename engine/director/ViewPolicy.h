#pragma once

#include "engine/math/Rect.h"

namespace zv {

/// How the design window maps onto the surface. No border: the design area
/// is scaled uniformly by the larger of the two ratios and centred, so it
/// fills the surface; what overflows on one pair of sides is cut off.
struct ViewPolicy {
    Size frameSize;       ///< surface, in pixels
    Size designSize;      ///< design window, in points
    float scale = 1;      ///< pixels per point
    Rect viewport;        ///< the design area on the surface, in pixels (may overhang)

    static ViewPolicy noBorder(Size frameSizePixels, Size designSizePoints);
    /// A touch in surface pixels (origin top left) to design points (origin bottom left).
    Vec2 pixelToPoint(Vec2 pixel) const;
    /// The part of the design window that is on the surface, in points.
    Rect visibleRect() const;
};

}  // namespace zv
