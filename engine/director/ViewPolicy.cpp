/*
 * Fits the design window over the surface and converts between the two. For a 400x300 design on an
 * 800x400 frame the scale is 2 and the viewport is 800x600 at y = -100.
 */
#include "engine/director/ViewPolicy.h"

#include <algorithm>

namespace zv {

ViewPolicy ViewPolicy::noBorder(Size frame, Size design) {
    ViewPolicy p;
    p.frameSize = frame;
    p.designSize = design;
    // Leaves scale at 1, so the divisions below never meet a zero.
    if (design.width <= 0 || design.height <= 0 || frame.width <= 0 || frame.height <= 0) return p;
    p.scale = std::max(frame.width / design.width, frame.height / design.height);
    float w = design.width * p.scale, h = design.height * p.scale;
    p.viewport = Rect((frame.width - w) / 2, (frame.height - h) / 2, w, h);
    return p;
}

Vec2 ViewPolicy::pixelToPoint(Vec2 pixel) const {
    // In that example the top left pixel has yUp 400 and becomes the point (0, 250).
    float yUp = frameSize.height - pixel.y;
    return {(pixel.x - viewport.origin.x) / scale, (yUp - viewport.origin.y) / scale};
}

Rect ViewPolicy::visibleRect() const {
    // The same example gives (0, 50, 400, 200): 50 points are cut off at the top and at the
    // bottom.
    return Rect(-viewport.origin.x / scale, -viewport.origin.y / scale, frameSize.width / scale,
                frameSize.height / scale);
}

}  // namespace zv
