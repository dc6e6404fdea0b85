#pragma once

// How the design window fits the surface: the renderer projects through it
// and input maps touches with it; the director (engine/director) chooses it.

#include "engine/math/Rect.h"

namespace zv {

/// How the design area is fitted into the surface; both scale it uniformly
/// and centre it.
enum class ViewFit {
    /// By the larger of the two ratios: the surface is filled and what
    /// overflows on one pair of sides is cut off (the device's policy).
    NoBorder,
    /// By the smaller ratio: the whole design area shows, with bars on one
    /// pair of sides (a desktop window, whatever shape the player gives it).
    Letterbox,
};

/// How the design window maps onto the surface.
struct ViewPolicy {
    Size frameSize;       ///< surface, in pixels
    Size designSize;      ///< design window, in points
    float scale = 1;      ///< pixels per point
    Rect viewport;        ///< the design area on the surface, in pixels (may overhang with no border)

    static ViewPolicy make(ViewFit fit, Size frameSizePixels, Size designSizePoints);
    static ViewPolicy noBorder(Size frameSizePixels, Size designSizePoints) {
        return make(ViewFit::NoBorder, frameSizePixels, designSizePoints);
    }
    /// A touch in surface pixels (origin top left) to design points (origin bottom left).
    Vec2 pixelToPoint(Vec2 pixel) const;
    /// A design point to surface pixels (origin top left): the inverse of `pixelToPoint`.
    Vec2 pointToPixel(Vec2 point) const;
    /// The part of the surface the design window's coordinates cover, in
    /// points: inside the design area with no border, beyond it (the bars)
    /// when letterboxed.
    Rect visibleRect() const;
};

}  // namespace zv
