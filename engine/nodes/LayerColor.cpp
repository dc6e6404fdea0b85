/*
 * Fills a rectangle with one colour by drawing a quad with the white texture. Drawing and the
 * cover test build that quad with the same helper, so the test judges the shape and colour that
 * would be drawn.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/render/Quads.h"
#include "engine/render/View.h"

namespace zv {

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor();
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    // Replaces the window size that the Layer constructor set.
    layer->setContentSize({width, height});
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(Color4B color) {
    Size win = View::shared().winSize();
    return create(color, win.width, win.height);
}

bool LayerColor::colourQuad(const AffineTransform& nodeToWorld, Quad& quad) const {
    Size size = getContentSize();
    // Opacity 0 counts as nothing to draw, whatever the blend function.
    if (size.width <= 0 || size.height <= 0 || getOpacity() == 0) return false;
    setQuadCorners(quad, nodeToWorld, 0, 0, size.width, size.height);
    // The middle of the white texture: no filtering at its edges.
    for (QuadVertex* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) corner->u = corner->v = 0.5f;
    setQuadColor(quad, getColor(), getOpacity(), false);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Quad quad;
    if (colourQuad(nodeToWorld, quad)) renderer.addQuad(quad, Renderer::whiteTexture(), blend_);
}

bool LayerColor::coversView(const Renderer& renderer, const AffineTransform& parentToWorld, int depth) const {
    if (!isVisible()) return false;
    Quad quad;
    // The layer's own transform applies first, then its parent's.
    if (colourQuad(parentToWorld * nodeToParentTransform(), quad) &&
        renderer.wouldCoverView(quad, Renderer::whiteTexture(), blend_))
        return true;
    // A layer whose own quad doesn't cover the view is still put to the base class's test.
    return Layer::coversView(renderer, parentToWorld, depth);
}

}  // namespace zv
