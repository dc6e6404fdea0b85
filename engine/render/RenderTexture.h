#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"

namespace zv {

class Renderer;
struct Image;

/// An offscreen target: a framebuffer object with a texture. Between
/// `begin` and `end` everything drawn lands in the texture, with the same
/// projection of points as the window (0..width x 0..height points). Its
/// rows run from the bottom up, as GL draws them. Survives a lost context
/// (the texture comes back empty, the framebuffer is made again).
class RenderTexture : public Ref {
public:
    /// A target of `size` points at `pixelsPerPoint`. Autoreleased; null
    /// for an empty size.
    static RenderTexture* create(Size size, float pixelsPerPoint);

    Texture2D* getTexture() const { return texture_.get(); }
    /// Size in points.
    Size getSize() const { return size_; }
    float pixelsPerPoint() const { return scale_; }

    /// Sends what is queued to the current target, then draws into this
    /// texture, cleared to `clear`.
    void begin(Renderer& renderer, Color4F clear = {0, 0, 0, 1});
    /// Sends what is queued into the texture and draws into the previous
    /// target again.
    void end(Renderer& renderer);
    /// Queues the part `source` of the texture (points, origin bottom left)
    /// as a quad covering `dest` (world points), at `opacity` 0..255.
    void drawRegion(Renderer& renderer, const Rect& source, const Rect& dest, uint8_t opacity = 255,
                    BlendFunc blend = BlendFunc::alphaNonPremultiplied());
    /// Reads the texture back (between begin and end, or after end), rows
    /// from the top; false without a context.
    bool readPixels(Image& out);

protected:
    ~RenderTexture() override;

private:
    RenderTexture() = default;
    bool ensureFramebuffer();

    RefPtr<Texture2D> texture_;
    Size size_;
    float scale_ = 1;
    unsigned framebuffer_ = 0;
    unsigned attachedTexture_ = 0;
    unsigned epoch_ = 0;
    int savedFramebuffer_ = 0;
    int savedViewport_[4] = {0, 0, 0, 0};
    float savedProjection_[16] = {};
    bool active_ = false;
};

}  // namespace zv
