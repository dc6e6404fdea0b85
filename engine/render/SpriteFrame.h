#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace zv {

/// A rectangle of a texture, with the trim information of a sprite sheet.
class SpriteFrame : public Ref {
public:
    /// `rect` in points inside `texture`; `rotated` when the sheet stored the
    /// frame turned 90 degrees clockwise; `offset` and `originalSize` in points.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               Vec2 offset = {}, Size originalSize = {});

    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }
    /// The name it is registered under in the frame cache ("" if none).
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace zv
