// How sprites, sprite batches and colour layers turn into quads.
#include <utility>

#include "engine/base/Log.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteQuad.h"
#include "engine/render/Texture2D.h"

namespace zv {

// Maps two opposite corners of a local rectangle through the affine transform, writing positions
// only. With a = d = 2, b = c = 0, tx = 10 and ty = 5, the point (3, 4) lands on (16, 13).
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
        // The product is an int, so it does not overflow eight bits, and the division rounds down:
        // 200 at opacity 128 gives 25600 / 255, stored as 100.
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

bool buildSpriteQuad(const Sprite& sprite, Texture2D* texture, const AffineTransform& t, Quad& q) {
    const Rect& rect = sprite.getTextureRect();
    // Without a texture or an area the quad is left untouched, so callers must not queue it after
    // a false return.
    if (!texture || rect.size.width <= 0 || rect.size.height <= 0) return false;
    const bool flipX = sprite.isFlipX(), flipY = sprite.isFlipY();

    // A trimmed frame sits inside its untrimmed content size, moved by its offset.
    Size content = sprite.getContentSize();
    Vec2 offset = sprite.getOffsetPosition();
    // Flipping negates the offset so that the trimmed margins change sides. Content 100 wide, a
    // frame of 60 and an offset of 5 start at 25, leaving 15 on the right; flipped, the frame
    // starts at 15 and leaves 25.
    float x1 = (content.width - rect.size.width) / 2 + (flipX ? -offset.x : offset.x);
    float y1 = (content.height - rect.size.height) / 2 + (flipY ? -offset.y : offset.y);
    setQuadCorners(q, t, x1, y1, x1 + rect.size.width, y1 + rect.size.height);

    // The rectangle is in points from the top left of the image; the texture
    // holds the image's rows from the top too.
    const float scale = texture->contentScale();
    // Points times the content scale are pixels, and pixels over the texture's size are 0..1: at
    // scale 2, x = 50 in a texture 400 pixels wide gives u = 0.25.
    const float atlasW = static_cast<float>(texture->pixelsWide());
    const float atlasH = static_cast<float>(texture->pixelsHigh());
    const float x = rect.origin.x * scale, y = rect.origin.y * scale;
    const float w = rect.size.width * scale, h = rect.size.height * scale;
    if (sprite.isTextureRectRotated()) {
        // Stored turned a quarter clockwise: h wide and w high in the texture.
        float left = x / atlasW, right = (x + h) / atlasW;
        float top = y / atlasH, bottom = (y + w) / atlasH;
        // The sprite's horizontal axis runs along v here, so a horizontal flip swaps top and
        // bottom, and a vertical one left and right.
        if (flipX) std::swap(top, bottom);
        if (flipY) std::swap(left, right);
        q.bl.u = left;  q.bl.v = top;
        q.br.u = left;  q.br.v = bottom;
        q.tl.u = right; q.tl.v = top;
        q.tr.u = right; q.tr.v = bottom;
    } else {
        float left = x / atlasW, right = (x + w) / atlasW;
        float top = y / atlasH, bottom = (y + h) / atlasH;
        if (flipX) std::swap(left, right);
        if (flipY) std::swap(top, bottom);
        // v grows downwards through the image, so the bottom corners take the larger value.
        q.bl.u = left;  q.bl.v = bottom;
        q.br.u = right; q.br.v = bottom;
        q.tl.u = left;  q.tl.v = top;
        q.tr.u = right; q.tr.v = top;
    }
    setQuadColor(q, sprite.getColor(), sprite.getOpacity(), texture->hasPremultipliedAlpha());
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Quad quad;
    if (!buildSpriteQuad(*this, texture_.get(), nodeToWorld, quad)) return;
    // An empty name means the renderer's default program. A name the cache does not know also
    // comes back null, so that sprite is still drawn, with the default.
    GLProgram* program = getShaderProgram().empty() ? nullptr : ShaderCache::shared().program(getShaderProgram());
    renderer.addQuad(quad, texture_.get(), blend_, program);
}

namespace {

// Queues `node` and its descendants (z < 0 first, then the node, then the
// rest) with the batch's texture and blend function, so that they all join
// one run.
void visitBatched(Renderer& renderer, Node* node, const AffineTransform& parentToWorld, const SpriteBatch& batch) {
    if (!node->isVisible()) return;
    const AffineTransform toWorld = parentToWorld * node->nodeToParentTransform();
    const auto& children = node->getChildren();
    // The index carries on into the second loop, so the children must be sorted by z order: a
    // negative one behind a non-negative one would be drawn after the node.
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) visitBatched(renderer, children[i].get(), toWorld, batch);
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        Texture2D* texture = sprite->getTexture();
        if (texture && texture != batch.getTexture())
            Log::warnOnce("batch-texture:" + sprite->getResourceName(),
                          "sprite \"" + sprite->getResourceName() + "\" in a sprite batch has another texture");
        Quad quad;
        // The quad goes out with the sprite's own texture, so a foreign one still shows the right
        // picture but ends the current run. The batch's blend function applies, and the default
        // program is used.
        if (buildSpriteQuad(*sprite, texture, toWorld, quad)) renderer.addQuad(quad, texture, batch.getBlendFunc());
    } else {
        // Only draw() is called, not visit(), since the loops here already walk the children. Such
        // a node picks its own state and may split the run.
        node->draw(renderer, toWorld);
    }
    for (; i < children.size(); ++i) visitBatched(renderer, children[i].get(), toWorld, batch);
}

}  // namespace

void SpriteBatch::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform toWorld = parentToWorld * nodeToParentTransform();
    // The batch queues no quad of its own, so its direct children simply go in stored order,
    // whatever the sign of their z.
    for (const auto& child : getChildren()) visitBatched(renderer, child.get(), toWorld, *this);
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0 || getOpacity() == 0) return;
    Quad quad;
    setQuadCorners(quad, nodeToWorld, 0, 0, size.width, size.height);
    // The middle of the white texture: no filtering at its edges.
    for (QuadVertex* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) corner->u = corner->v = 0.5f;
    // White times the vertex colour is the colour itself, passed on without multiplying it by the
    // opacity.
    setQuadColor(quad, getColor(), getOpacity(), false);
    renderer.addQuad(quad, Renderer::whiteTexture(), blend_);
}

}  // namespace zv
