#pragma once

#include "engine/nodes/Layer.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"

namespace zv {

/// A layer filled with one colour and opacity.
class LayerColor : public Layer {
public:
    LayerColor() = default;
    /// A colour layer of `width` x `height` points.
    static LayerColor* create(Color4B color, float width, float height);
    /// A colour layer the size of the window.
    static LayerColor* create(Color4B color);

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool coversView(const Renderer& renderer, const AffineTransform& parentToWorld, int depth) const override;
    const char* className() const override { return "LayerColor"; }

protected:

private:
    // The layer's quad through `nodeToWorld`; false when it draws nothing.
    bool colourQuad(const AffineTransform& nodeToWorld, Quad& quad) const;

    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace zv
