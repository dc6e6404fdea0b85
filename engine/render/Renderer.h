#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/OccluderBands.h"

namespace zv {

class FrameCapture;
class GLProgram;
class Texture2D;

/// One corner of a quad: position in world points (the design window),
/// colour with straight alpha, texture coordinates (0..1 across the texture;
/// beyond 1 repeats when the texture wraps with repeat).
struct QuadVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

/// A textured rectangle: bottom left, bottom right, top left, top right.
struct Quad {
    QuadVertex bl, br, tl, tr;
};

/// Points the position, colour and texture attributes at the QuadVertex
/// fields of the bound array buffer, and enables those three.
void bindQuadVertexAttribs();

/// Draws the scene graph with OpenGL ES 2.0. Nodes submit quads during
/// `visit`; consecutive quads of the same texture, program and blend
/// function go to GL as one draw call. A run that can only cover (an opaque
/// texture, full alpha, a blend that keeps such a source) is drawn with
/// blending off: the same pixels, cheaper. The director brackets every frame
/// with `beginFrame` and `endFrame`. Every GL object it makes is made again
/// after the context was replaced.
///
/// A node that draws its own vertex arrays (the game's terrain) either calls
/// `drawVertexArrays`, or does it by hand:
///
///     renderer.flush();  // quads queued so far go first; buffers unbound
///     GLProgram* p = ShaderCache::shared().program("ShaderPositionTexture");
///     p->setMVP(nodeToWorld);  // makes the program current
///     texture->bind();         // unit 0
///     gl::blendFunc(BlendFunc::alphaNonPremultiplied());
///     gl::enableVertexAttribs(gl::kAttribFlagPosition | gl::kAttribFlagTexCoords);
///     glVertexAttribPointer(gl::kAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, positions);
///     glVertexAttribPointer(gl::kAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
///     glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
///     renderer.countDrawCall();
///
/// (engine/render/GL.h for the GL API, GLState.h for the cached state
/// calls; use those instead of raw glUseProgram / glBindTexture /
/// glBlendFunc / glEnableVertexAttribArray, or call gl::invalidateStateCache()
/// afterwards.)
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Clears the surface and sets up the projection of the design window
    /// onto it through the View's policy (View.h).
    void beginFrame();
    /// Sends what is still batched to GL.
    void endFrame();
    /// Draw calls and quads (drawn, not dropped) of the last finished frame.
    int drawCallsLastFrame() const { return lastDrawCalls_; }
    int quadsLastFrame() const { return lastQuads_; }
    /// Draw calls and quads of the frame in progress (queued quads not yet counted).
    int drawCallsThisFrame() const { return drawCalls_; }
    int quadsThisFrame() const { return quads_; }
    /// The fewest draw calls the last finished frame could have taken: its
    /// runs of one texture, program and blend function in draw order.
    int fewestDrawCallsLastFrame() const { return lastStateRuns_; }

    /// From now on every draw call is also recorded into `capture` (null:
    /// no longer). It must outlive its use here.
    void setCapture(FrameCapture* capture) { capture_ = capture; }

    /// Queues one quad in world points with `texture` (null: plain colour),
    /// `blend` and `program` (null: "ShaderPositionTextureColor"); it joins
    /// the current run when all three match, else the run is drawn first.
    /// A quad wholly outside the current projection's view is dropped (it
    /// would draw nothing), so it is not counted either.
    void addQuad(const Quad& quad, Texture2D* texture, BlendFunc blend, GLProgram* program = nullptr);
    /// Queues many quads, each small beside the view (the inked parts of a
    /// mostly clear layer), as `addQuad` would one by one, except under what
    /// opaque nodes drawn later hide (setHidden): a quad wholly hidden is
    /// dropped and the rest draw whole, in one call, not once a band box.
    void addSmallQuads(const Quad* quads, int count, Texture2D* texture, BlendFunc blend,
                       GLProgram* program = nullptr);
    /// True when `quad`, queued now as `addQuad` would take it, replaces
    /// every pixel of the current projection's view: it draws opaque (as a
    /// run drawn without blending) and its corners enclose the whole view.
    bool wouldCoverView(const Quad& quad, const Texture2D* texture, BlendFunc blend,
                        const GLProgram* program = nullptr) const;
    /// Draws the queued run now and leaves no vertex or index buffer bound.
    void flush();
    /// Counts a draw call a node made with raw GL, with its quads (if any).
    void countDrawCall(int quads = 0);

    /// Draws `count` vertices from client-side arrays as `mode` (GL_TRIANGLES,
    /// GL_TRIANGLE_STRIP, GL_LINES, ...) with the named program: `positions`
    /// are (x, y) floats in the node's points, `texCoords` (u, v) floats or
    /// null; `texture` is bound when given; `color` feeds u_color
    /// ("ShaderPosition_uColor"). Flushes first; one draw call.
    void drawVertexArrays(const std::string& program, const AffineTransform& nodeToWorld, unsigned mode,
                          const float* positions, const float* texCoords, int count, Texture2D* texture = nullptr,
                          Color4F color = {}, BlendFunc blend = BlendFunc::alphaNonPremultiplied());

    /// The floors, band by band, of the region between the line `xy`
    /// (`count` (x, y) points in world points, x increasing) and the world
    /// height `bottom`, for an opaque node that covers that region: false
    /// (nothing hidden) when the region does not reach the surface's bottom
    /// or the line doubles back.
    bool bandsBelow(const float* xy, int count, float bottom, OccluderBands* out) const;
    /// True when world height `y` lies at or below the surface's bottom edge.
    bool reachesSurfaceBottom(float y) const;
    /// Until set again, draws leave out what `bands` hide (null: nothing):
    /// the visit of a scene or layer sets it for what comes before an opaque
    /// child. A draw wholly hidden is not made; the rest draw their runs
    /// once a band box (OccluderBands::boxes).
    void setHidden(const OccluderBands* bands);
    const OccluderBands* hidden() const { return hiding_ ? &hidden_ : nullptr; }

    /// A frame that only learns what it would draw: between `beginHashFrame`
    /// and `endHashFrame` nothing reaches GL, and every quad, array and state
    /// the visit sends goes into a hash. `endHashFrame` gives it, and false in
    /// `*complete` when a node drew by hand (countDrawCall), whose drawing no
    /// hash can see. The director skips a frame whose hash is the last drawn one's.
    void beginHashFrame();
    uint64_t endHashFrame(bool* complete);

    /// A 2 x 2 white texture, for plain colour quads.
    static Texture2D* whiteTexture();
    /// A new surface or context: forgets the cached GL state, sets the
    /// engine's GL defaults and compiles the built-in shaders again. The
    /// host's re-initialisation path calls it; textures come back with
    /// TextureCache::reloadAllTextures().
    static void reinitGLState();

private:
    void ensureGLObjects();
    void queueQuad(const Quad& quad, Texture2D* texture, BlendFunc blend, GLProgram* program, bool cut);
    bool hiddenUnder(const OccluderBands& bands, const Quad& quad) const;
    void releaseGLObjects();
    // The boxes a draw reaching up to `top` (pixels) is cut to; -1: draw it whole.
    int cutBoxes(const OccluderBands* bands, float top, ScissorBox* out) const;
    // World point (x, y) under the projection `m` in surface pixels.
    float pixelX(const float* m, float x, float y) const;
    float pixelY(const float* m, float x, float y) const;
    // A draw call with this state; counts a new run when it differs from the last.
    void noteState(const Texture2D* texture, const GLProgram* program, BlendFunc blend);

    std::vector<Quad> quadsQueued_;
    int queued_ = 0;
    RefPtr<Texture2D> runTexture_;
    GLProgram* runProgram_ = nullptr;
    BlendFunc runBlend_ = BlendFunc::alphaNonPremultiplied();
    bool runOpaque_ = false;  // drawn without blending: an opaque texture, every quad at full alpha
    OccluderBands hidden_, runHidden_;
    bool hiding_ = false;
    bool runHiding_ = false;  // the run is cut to the boxes of runHidden_
    float viewport_[4] = {0, 0, 1, 1};  // x, y, width, height in pixels, as glViewport was given
    void mixHash(const void* bytes, size_t size);
    bool hashing_ = false, hashComplete_ = true;
    uint64_t hash_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned epoch_ = 0;
    int drawCalls_ = 0;
    int quads_ = 0;
    int lastDrawCalls_ = 0;
    int lastQuads_ = 0;
    int stateRuns_ = 0;
    int lastStateRuns_ = 0;
    const Texture2D* lastTexture_ = nullptr;
    const GLProgram* lastProgram_ = nullptr;
    BlendFunc lastBlend_ = BlendFunc::alphaNonPremultiplied();
    FrameCapture* capture_ = nullptr;
};

}  // namespace zv
