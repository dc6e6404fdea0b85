#include "engine/nodes/LayerColor.h"

#include "engine/render/Quads.h"
#include "engine/render/View.h"

namespace zv {

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor();
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    layer->setContentSize({width, height});
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(Color4B color) {
    Size win = View::shared().winSize();
    return create(color, win.width, win.height);
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0 || getOpacity() == 0) return;
    Quad quad;
    setQuadCorners(quad, nodeToWorld, 0, 0, size.width, size.height);
    // The middle of the white texture: no filtering at its edges.
    for (QuadVertex* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) corner->u = corner->v = 0.5f;
    setQuadColor(quad, getColor(), getOpacity(), false);
    renderer.addQuad(quad, Renderer::whiteTexture(), blend_);
}

}  // namespace zv
