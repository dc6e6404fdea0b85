#pragma once

namespace zv {

/// Draws the scene graph with OpenGL ES 2.0. Nodes submit their geometry
/// through it during `visit`; the director brackets every frame with
/// `beginFrame` and `endFrame`.
class Renderer {
public:
    Renderer();
    ~Renderer();

    /// Clears the surface and sets up the projection of the design window.
    void beginFrame();
    /// Sends what is still batched to GL.
    void endFrame();
    /// Draw calls and quads of the last finished frame.
    int drawCallsLastFrame() const { return lastDrawCalls_; }
    int quadsLastFrame() const { return lastQuads_; }

private:
    int drawCalls_ = 0;
    int quads_ = 0;
    int lastDrawCalls_ = 0;
    int lastQuads_ = 0;
};

}  // namespace zv
