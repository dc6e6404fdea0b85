// The corners and colours of a quad, for any node that draws one. The nodes'
// own drawing (sprites, batches, colour layers) lives with them in engine/nodes.
#include "engine/render/Quads.h"

namespace zv {

void setQuadCorners(Quad& q, const AffineTransform& t, float x1, float y1, float x2, float y2) {
    q.bl.x = t.a * x1 + t.c * y1 + t.tx;
    q.bl.y = t.b * x1 + t.d * y1 + t.ty;
    q.br.x = t.a * x2 + t.c * y1 + t.tx;
    q.br.y = t.b * x2 + t.d * y1 + t.ty;
    q.tl.x = t.a * x1 + t.c * y2 + t.tx;
    q.tl.y = t.b * x1 + t.d * y2 + t.ty;
    q.tr.x = t.a * x2 + t.c * y2 + t.tx;
    q.tr.y = t.b * x2 + t.d * y2 + t.ty;
}

void setQuadColor(Quad& q, Color3B color, uint8_t opacity, bool premultiply) {
    QuadVertex v;
    v.r = color.r;
    v.g = color.g;
    v.b = color.b;
    v.a = opacity;
    if (premultiply) {
        v.r = static_cast<uint8_t>(color.r * opacity / 255);
        v.g = static_cast<uint8_t>(color.g * opacity / 255);
        v.b = static_cast<uint8_t>(color.b * opacity / 255);
    }
    for (QuadVertex* corner : {&q.bl, &q.br, &q.tl, &q.tr}) {
        corner->r = v.r;
        corner->g = v.g;
        corner->b = v.b;
        corner->a = v.a;
    }
}

}  // namespace zv
