// Fitting the design window into the surface. It sits with the renderer, which
// projects through it; the director only chooses the fit (engine/director).
#include "engine/render/ViewPolicy.h"

#include <algorithm>

namespace zv {

ViewPolicy ViewPolicy::make(ViewFit fit, Size frame, Size design) {
    ViewPolicy p;
    p.frameSize = frame;
    p.designSize = design;
    if (design.width <= 0 || design.height <= 0 || frame.width <= 0 || frame.height <= 0) return p;
    float sx = frame.width / design.width, sy = frame.height / design.height;
    p.scale = fit == ViewFit::NoBorder ? std::max(sx, sy) : std::min(sx, sy);
    float w = design.width * p.scale, h = design.height * p.scale;
    p.viewport = Rect((frame.width - w) / 2, (frame.height - h) / 2, w, h);
    return p;
}

Vec2 ViewPolicy::pixelToPoint(Vec2 pixel) const {
    float yUp = frameSize.height - pixel.y;
    return {(pixel.x - viewport.origin.x) / scale, (yUp - viewport.origin.y) / scale};
}

Vec2 ViewPolicy::pointToPixel(Vec2 point) const {
    return {viewport.origin.x + point.x * scale, frameSize.height - (viewport.origin.y + point.y * scale)};
}

Rect ViewPolicy::visibleRect() const {
    return Rect(-viewport.origin.x / scale, -viewport.origin.y / scale, frameSize.width / scale,
                frameSize.height / scale);
}

}  // namespace zv
