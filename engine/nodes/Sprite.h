#pragma once

#include <string>

#include "engine/nodes/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace zv {

class SpriteBatch;

/// A textured rectangle: a whole image, part of one, or a frame of a sheet.
/// A missing image or frame gives an empty sprite (no texture, size 0) and
/// one warning; it never fails.
class Sprite : public Node {
public:
    Sprite() = default;
    /// An empty sprite with no texture.
    static Sprite* create();
    /// The whole image file (looked up in the asset set).
    static Sprite* create(const std::string& file);
    /// Part of an image file; `rect` in points.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A frame of the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init();
    /// False (and an empty sprite) when the file cannot be loaded.
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    /// False when the frame cache has no such frame.
    bool initWithSpriteFrameName(const std::string& name);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture);
    /// Sets the part of the texture shown, in points; the content size
    /// follows. A rectangle larger than the texture repeats it when the
    /// texture wraps with repeat.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    /// Shows another frame (the animation uses this).
    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return frame_.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame_.get() == frame; }
    /// Name of the frame shown, or of the image file ("" if none): for dumps.
    const std::string& getResourceName() const { return resourceName_; }

    void setFlipX(bool flip) { flipX_ = flip; quadValid_ = false; }
    void setFlipY(bool flip) { flipY_ = flip; quadValid_ = false; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    /// Draws only where the texture has anything to show (Texture2D::inkRects):
    /// a mostly clear layer over the window, like rain, becomes small quads
    /// over its streaks instead of one quad that blends every pixel. Where
    /// they draw, the rasteriser may round a colour a step the other way.
    /// A texture or blend that does not suit it is drawn whole, as before.
    void setInkOnly(bool inkOnly);
    bool isInkOnly() const { return inkOnly_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    /// Offset of the trimmed frame inside its untrimmed size, in points.
    Vec2 getOffsetPosition() const { return offsetPosition_; }

    /// The batch this sprite is drawn by (itself or an ancestor's), or null.
    SpriteBatch* getBatch() const;
    void setColor(Color3B color) override;
    void setOpacity(uint8_t opacity) override;
    void setContentSize(Size size) override;
    /// The quad drawn with `texture` through `nodeToWorld`, or null when
    /// there is nothing to draw. A sprite that neither moved on screen nor
    /// changed since the last frame gives the same quad without building it.
    const Quad* quadFor(Texture2D* texture, const AffineTransform& nodeToWorld) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void drawInBatch(Renderer& renderer, const AffineTransform& nodeToWorld, const SpriteBatch& batch) override;
    bool coversView(const Renderer& renderer, const AffineTransform& parentToWorld, int depth) const override;
    /// An upright image reaching the surface's bottom covers what its texture
    /// holds opaque up from its bottom row (Texture2D::opaqueRowsFromBottom):
    /// distant hills hide the sky behind their lower part.
    bool occluderBands(const Renderer& renderer, const AffineTransform& parentToWorld,
                       OccluderBands* out) const override;
    const char* className() const override { return "Sprite"; }

protected:
    ~Sprite() override;

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 offsetPosition_;
    bool flipX_ = false;
    bool flipY_ = false;
    bool inkOnly_ = false;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
    std::string resourceName_;

private:
    // Ask the quad of a const sprite too: the cache is no part of its state.
    mutable Quad quad_;
    mutable AffineTransform quadToWorld_;
    mutable const Texture2D* quadTexture_ = nullptr;
    mutable bool quadValid_ = false;  // quad_ is what the sprite draws through quadToWorld_ with quadTexture_
    mutable bool quadDrawable_ = false;
};

}  // namespace zv
