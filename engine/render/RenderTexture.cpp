/*
 * Draws into a texture through a framebuffer object and reads the result back. create picks the
 * pixel size, and ensureFramebuffer makes the framebuffer once begin or readPixels needs it. begin
 * saves the framebuffer binding, viewport and projection and end puts them back, so the two must
 * be paired. Both flush the renderer first, which sends queued quads to the target they were meant
 * for. A framebuffer belongs to one context epoch and is made again under a newer one.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace zv {

RenderTexture* RenderTexture::create(Size size, float pixelsPerPoint) {
    if (size.width <= 0 || size.height <= 0 || pixelsPerPoint <= 0) return nullptr;
    auto* rt = new RenderTexture();
    rt->size_ = size;
    rt->scale_ = pixelsPerPoint;
    int w = static_cast<int>(std::lround(size.width * pixelsPerPoint));
    int h = static_cast<int>(std::lround(size.height * pixelsPerPoint));
    if (gl::hasCurrentContext()) {
        // A huge surface would exceed the GL limit: draw it coarser instead.
        int limit = gl::maxTextureSize();
        // With a limit of 4096, 8192 x 2048 shrinks by 0.5 to 4096 x 1024 and scale_ halves; size_
        // stays in points, so callers draw as before.
        if (w > limit || h > limit) {
            float shrink = static_cast<float>(limit) / static_cast<float>(std::max(w, h));
            w = std::max(1, static_cast<int>(w * shrink));
            h = std::max(1, static_cast<int>(h * shrink));
            rt->scale_ *= shrink;
        }
    }
    rt->texture_ = Texture2D::createEmpty(std::max(1, w), std::max(1, h), size);
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // After a context loss the same number may name another object in the new context, so a stale
    // framebuffer is dropped without deletion.
    if (framebuffer_ && epoch_ == gl::contextEpoch() && gl::hasCurrentContext()) {
        GLuint fb = framebuffer_;
        glDeleteFramebuffers(1, &fb);
    }
}

bool RenderTexture::ensureFramebuffer() {
    // Must come before the comparison: if the texture gets a new name, the framebuffer would
    // otherwise stay attached to the old one.
    texture_->bind();  // uploads the texture in this context if needed
    if (framebuffer_ && epoch_ == gl::contextEpoch() && attachedTexture_ == texture_->name()) return true;
    if (framebuffer_ && epoch_ == gl::contextEpoch()) {
        GLuint old = framebuffer_;
        glDeleteFramebuffers(1, &old);
    }
    // Cleared before the early return, so no deleted or stale name survives a failure.
    framebuffer_ = 0;
    epoch_ = gl::contextEpoch();
    attachedTexture_ = texture_->name();
    if (!attachedTexture_) return false;
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    framebuffer_ = fb;
    // The binding is put back afterwards because this can run while another target is being drawn.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, attachedTexture_, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::warnOnce("fbo", "render texture: the framebuffer is incomplete (status " + std::to_string(status) + ")");
        glDeleteFramebuffers(1, &fb);
        framebuffer_ = 0;
        return false;
    }
    return true;
}

void RenderTexture::begin(Renderer& renderer, Color4F clear) {
    renderer.flush();
    // A second begin before end changes no target; saving again would replace the outer target's
    // state with this one's.
    if (active_ || !gl::hasCurrentContext() || !ensureFramebuffer()) return;
    active_ = true;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    std::memcpy(savedProjection_, gl::projection(), sizeof savedProjection_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, texture_->pixelsWide(), texture_->pixelsHigh());
    gl::setOrthoProjection(size_.width, size_.height);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RenderTexture::end(Renderer& renderer) {
    // Flushed while this texture is still bound; after the switch the quads would land in the
    // previous target.
    renderer.flush();
    if (!active_) return;
    active_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer_));
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    gl::setProjection(savedProjection_);
}

void RenderTexture::drawRegion(Renderer& renderer, const Rect& source, const Rect& dest, uint8_t opacity,
                               BlendFunc blend) {
    Quad q;
    // Points become texture fractions: in a target 200 points wide, x 50 to 100 gives u 0.25 to
    // 0.5. v needs no flip, as both run from the bottom.
    float u1 = source.minX() / size_.width, u2 = source.maxX() / size_.width;
    float v1 = source.minY() / size_.height, v2 = source.maxY() / size_.height;
    q.bl = {dest.minX(), dest.minY(), 255, 255, 255, opacity, u1, v1};
    q.br = {dest.maxX(), dest.minY(), 255, 255, 255, opacity, u2, v1};
    q.tl = {dest.minX(), dest.maxY(), 255, 255, 255, opacity, u1, v2};
    q.tr = {dest.maxX(), dest.maxY(), 255, 255, 255, opacity, u2, v2};
    renderer.addQuad(q, texture_.get(), blend);
}

// Flushes nothing, so quads still queued are absent from the result.
bool RenderTexture::readPixels(Image& out) {
    if (!gl::hasCurrentContext() || !ensureFramebuffer()) return false;
    int w = texture_->pixelsWide(), h = texture_->pixelsHigh();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    out.width = w;
    out.height = h;
    out.hasAlpha = true;
    out.pixels.resize(static_cast<size_t>(w) * h * 4);
    std::vector<uint8_t> rows(out.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    size_t row = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first: with h = 3, y = 0 copies row 2.
    for (int y = 0; y < h; ++y) std::memcpy(&out.pixels[row * y], &rows[row * (h - 1 - y)], row);
    return true;
}

}  // namespace zv
