#pragma once

#include <string>

#include "engine/nodes/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"

namespace zv {

/// Draws itself and all of its descendant sprites (which must use its
/// texture) with one draw call.
class SpriteBatch : public Node {
public:
    SpriteBatch() = default;
    /// A batch for the image file (usually a sprite sheet's texture).
    static SpriteBatch* create(const std::string& file);
    static SpriteBatch* createWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    /// Its sprites draw with the batch's blend: not looked into for a cover.
    bool coversView(const Renderer&, const AffineTransform&, int) const override { return false; }
    const char* className() const override { return "SpriteBatch"; }

protected:

private:
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace zv
