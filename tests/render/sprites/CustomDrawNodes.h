#pragma once

// Nodes that draw their own vertex arrays, as the terrain's ground strip and
// the physics outlines do; shared by the custom-draw and frame-capture tests.

#include "engine/base/Ref.h"
#include "engine/nodes/Node.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

namespace zv::test {

/// A 100 x 50 point strip with its texture repeated `repeats` times across,
/// drawn through drawVertexArrays, or by hand as Renderer.h describes (a draw
/// call whose state the renderer cannot see).
class Strip : public Node {
public:
    Strip(Texture2D* texture, bool byHand, float repeats = 1) : texture_(texture), byHand_(byHand), repeats_(repeats) {}
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        static const float positions[] = {0, 0, 100, 0, 0, 50, 100, 50};
        const float texCoords[] = {0, 1, repeats_, 1, 0, 0, repeats_, 0};
        if (!byHand_) {
            renderer.drawVertexArrays(kShaderPositionTexture, nodeToWorld, GL_TRIANGLE_STRIP, positions, texCoords, 4,
                                      texture_.get());
            return;
        }
        renderer.flush();
        GLProgram* p = ShaderCache::shared().program(kShaderPositionTexture);
        p->setMVP(nodeToWorld);
        texture_->bind();
        gl::blendFunc(BlendFunc::alphaNonPremultiplied());
        gl::enableVertexAttribs(gl::kAttribFlagPosition | gl::kAttribFlagTexCoords);
        glVertexAttribPointer(gl::kAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(gl::kAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        renderer.countDrawCall();
    }

private:
    RefPtr<Texture2D> texture_;
    bool byHand_;
    float repeats_;
};

/// A filled yellow triangle, 60 points on its two short sides, in the plain colour program.
class Shape : public Node {
public:
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        static const float corners[] = {0, 0, 60, 0, 0, 60};
        renderer.drawVertexArrays(kShaderPositionUColor, nodeToWorld, GL_TRIANGLES, corners, nullptr, 3, nullptr,
                                  {1, 1, 0, 1});
    }
};

}  // namespace zv::test
