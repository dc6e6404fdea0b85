#include "engine/nodes/SpriteQuad.h"

#include <utility>

#include "engine/nodes/Sprite.h"
#include "engine/render/Quads.h"
#include "engine/render/Texture2D.h"

namespace zv {

bool buildSpriteQuad(const Sprite& sprite, Texture2D* texture, const AffineTransform& t, Quad& q) {
    const Rect& rect = sprite.getTextureRect();
    if (!texture || rect.size.width <= 0 || rect.size.height <= 0) return false;
    const bool flipX = sprite.isFlipX(), flipY = sprite.isFlipY();

    // A trimmed frame sits inside its untrimmed content size, moved by its offset.
    Size content = sprite.getContentSize();
    Vec2 offset = sprite.getOffsetPosition();
    float x1 = (content.width - rect.size.width) / 2 + (flipX ? -offset.x : offset.x);
    float y1 = (content.height - rect.size.height) / 2 + (flipY ? -offset.y : offset.y);
    setQuadCorners(q, t, x1, y1, x1 + rect.size.width, y1 + rect.size.height);

    // The rectangle is in points from the top left of the image; the texture
    // holds the image's rows from the top too.
    const float scale = texture->contentScale();
    const float atlasW = static_cast<float>(texture->pixelsWide());
    const float atlasH = static_cast<float>(texture->pixelsHigh());
    const float x = rect.origin.x * scale, y = rect.origin.y * scale;
    const float w = rect.size.width * scale, h = rect.size.height * scale;
    if (sprite.isTextureRectRotated()) {
        // Stored turned a quarter clockwise: h wide and w high in the texture.
        float left = x / atlasW, right = (x + h) / atlasW;
        float top = y / atlasH, bottom = (y + w) / atlasH;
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
        q.bl.u = left;  q.bl.v = bottom;
        q.br.u = right; q.br.v = bottom;
        q.tl.u = left;  q.tl.v = top;
        q.tr.u = right; q.tr.v = top;
    }
    setQuadColor(q, sprite.getColor(), sprite.getOpacity(), texture->hasPremultipliedAlpha());
    return true;
}

}  // namespace zv
