/*
 * Builds an autoreleased frame over a rectangle of a texture; when neither side of the original
 * size is positive, the rectangle's own size stands in.
 */
#include "engine/render/SpriteFrame.h"

namespace zv {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = (originalSize.width > 0 || originalSize.height > 0) ? originalSize : rect.size;
    frame->autorelease();
    return frame;
}

}  // namespace zv
