#pragma once

#include <cstdint>

#include "engine/math/AffineTransform.h"
#include "engine/render/BlendFunc.h"

namespace zv {
namespace gl {

/// Vertex attribute slots every built-in program binds its inputs to.
enum VertexAttrib : unsigned { kAttribPosition = 0, kAttribColor = 1, kAttribTexCoords = 2 };
/// Bits for `enableVertexAttribs`.
enum VertexAttribFlag : unsigned {
    kAttribFlagPosition = 1u << kAttribPosition,
    kAttribFlagColor = 1u << kAttribColor,
    kAttribFlagTexCoords = 1u << kAttribTexCoords,
};

/// True when a GL context is current on this thread.
bool hasCurrentContext();
/// Counts GL contexts: objects made under an older number belong to a lost
/// context and must be made again, never deleted.
unsigned contextEpoch();
/// A new context is current: the state cache forgets what it knew and every
/// GL object of the engine becomes stale.
void newContext();
/// Forgets the cached GL state (after raw GL calls that changed it behind
/// the cache's back, or a new context).
void invalidateStateCache();
/// Reads and clears every GL error flag that is set; the first error code, or
/// 0 when there was none (or no context is current).
unsigned takeErrors();
/// Sets the state the engine draws with: blending on, no depth test, no
/// culling, no scissor, unpack alignment 1, texture unit 0.
void setDefaultState();

/// Cached glUseProgram.
void useProgram(unsigned program);
/// Cached glBindTexture(GL_TEXTURE_2D) on unit 0.
void bindTexture2D(unsigned texture);
/// The texture is being deleted: the cache must not think it is still bound.
void forgetTexture(unsigned texture);
/// Cached glBlendFuncSeparate: colour with `blend`, alpha composited "over"
/// so render textures and screenshots stay opaque.
/// Turns blending on first when it was off.
void blendFunc(BlendFunc blend);
/// Cached glDisable(GL_BLEND), for draws that cover with alpha 1 everywhere:
/// the same pixels as blending them, without reading the target back.
/// The next `blendFunc` turns blending on again.
void disableBlending();
/// Cached glBindBuffer(GL_ARRAY_BUFFER / GL_ELEMENT_ARRAY_BUFFER).
void bindArrayBuffer(unsigned buffer);
void bindElementBuffer(unsigned buffer);
/// Enables exactly the attribute arrays in `flags` (kAttribFlag...).
void enableVertexAttribs(unsigned flags);

/// The projection of the current target (the design window onto the
/// surface, or onto a render texture), column-major 4x4.
const float* projection();
void setProjection(const float* matrix16);
/// Orthographic projection of the rectangle 0..width x 0..height (points).
void setOrthoProjection(float width, float height);
/// Changes whenever the projection does (programs use it to skip uploads).
uint64_t projectionSerial();
/// projection * transform, column-major 4x4, into `out`.
void multiplyProjection(const AffineTransform& transform, float* out16);

/// GL_OES_texture_npot (repeat on any texture) is available.
bool supportsNpotRepeat();
/// GL_MAX_TEXTURE_SIZE of the current context, in pixels.
int maxTextureSize();

}  // namespace gl
}  // namespace zv
