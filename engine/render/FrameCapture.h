#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"

namespace zv {

class GLProgram;
class Texture2D;

/// The draw calls of one frame, kept with their vertices and GL state, so
/// the same frame can be drawn again from buffers built once: the floor that
/// the renderer's own drawing of that frame is measured against. While it
/// records it also sums the screen area of every triangle sent (clipped to
/// the view, and to the scissor box of a draw the renderer cut), which
/// gives the frame's overdraw without reading a pixel.
///
///     FrameCapture capture;
///     renderer.setCapture(&capture);
///     ... one frame ...
///     renderer.setCapture(nullptr);
///     capture.upload();
///     capture.replay();  // as often as measured
class FrameCapture {
public:
    FrameCapture() = default;
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    /// A run of the renderer's quads (in world points, drawn with the
    /// identity transform).
    void addQuads(const Quad* quads, int count, Texture2D* texture, GLProgram* program, BlendFunc blend,
                  bool blended, const ScissorBox* box = nullptr);
    /// A node's own vertex arrays, as Renderer::drawVertexArrays takes them.
    void addArrays(GLProgram* program, const AffineTransform& nodeToWorld, unsigned mode, const float* positions,
                   const float* texCoords, int count, Texture2D* texture, Color4F color, BlendFunc blend,
                   bool blended, const ScissorBox* box = nullptr);

    int drawCalls() const { return static_cast<int>(calls_.size()); }
    /// Fragments the frame's triangles cover, in screens: 1.0 is every pixel
    /// of the view drawn once.
    double overdraw() const { return coveredScreens_; }
    /// The part of `overdraw` drawn with blending on.
    double blendedOverdraw() const { return blendedScreens_; }

    /// Builds one GL vertex buffer for each call (and one index buffer for
    /// the quads); again after the context was replaced.
    void upload();
    /// Draws every call again from its buffer with the same state changes
    /// (program, transform, colour, texture, blend). Leaves no buffer bound.
    void replay();

private:
    struct Call {
        GLProgram* program = nullptr;
        RefPtr<Texture2D> texture;
        BlendFunc blend = BlendFunc::alphaNonPremultiplied();
        bool blended = true;
        bool cut = false;  // drawn inside `box` alone
        ScissorBox box;
        AffineTransform nodeToWorld;
        Color4F color;
        unsigned mode = 0;
        int vertices = 0;       // quads: four a quad, drawn through the index buffer
        bool quads = false;
        bool texCoords = false;  // arrays: texture coordinates follow the positions
        std::vector<float> data;  // arrays: positions, then texture coordinates
        std::vector<Quad> quadData;
        unsigned buffer = 0;
    };
    void addArea(const float* clipXY, int vertexCount, unsigned mode, bool blended, const ScissorBox* box);
    void releaseBuffers();

    std::vector<Call> calls_;
    unsigned indexBuffer_ = 0;
    unsigned epoch_ = 0;
    double coveredScreens_ = 0;
    double blendedScreens_ = 0;
};

}  // namespace zv
