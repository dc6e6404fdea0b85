#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/base/EngineConfig.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/View.h"

namespace zv {

namespace {

// Four vertices a quad, so 16-bit indices reach 16,384 quads.
static_assert(kQuadBatchCapacity * 4 <= 65536, "quad indices are 16 bits");

// True when the whole quad lies beyond one edge of the clip volume of the
// current projection, so drawing it would change no pixel. The projection is
// 2D: clip x = m[0] x + m[4] y + m[12], clip y = m[1] x + m[5] y + m[13].
bool outsideClip(const Quad& quad, const float* m) {
    const QuadVertex* v[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    bool left = true, right = true, below = true, above = true;
    for (const QuadVertex* p : v) {
        float cx = m[0] * p->x + m[4] * p->y + m[12];
        float cy = m[1] * p->x + m[5] * p->y + m[13];
        left = left && cx < -1;
        right = right && cx > 1;
        below = below && cy < -1;
        above = above && cy > 1;
        // Most quads are on screen, and one corner inside the view shows it.
        if (!(left || right || below || above)) return false;
    }
    return true;
}

// With source alpha 1 these give the source itself, as no blending does.
bool keepsOpaqueSource(BlendFunc blend) {
    return blend == BlendFunc::alphaNonPremultiplied() || blend == BlendFunc::alphaPremultiplied() ||
           blend == BlendFunc::disable();
}

bool quadIsOpaque(const Quad& q) { return q.bl.a == 255 && q.br.a == 255 && q.tl.a == 255 && q.tr.a == 255; }

GLProgram* defaultProgram() {
    static GLProgram* program = ShaderCache::shared().program(kShaderPositionTextureColor);
    return program;
}

// Pixel centres lie at least half a pixel inside the view's edges; this
// much slack (in clip units, a quarter pixel of a 5000-pixel viewport) lets
// a cover that rounds to a hair short of the edge still count.
constexpr float kCoverSlack = 1e-4f;

// True when the convex quad bl, br, tr, tl (in clip coordinates) holds
// every corner of the view's clip square.
bool enclosesClipSquare(const float (&x)[4], const float (&y)[4]) {
    float area = 0;
    for (int i = 0; i < 4; ++i) area += x[i] * y[(i + 1) % 4] - x[(i + 1) % 4] * y[i];
    if (area == 0) return false;
    const float inside = area > 0 ? 1.0f : -1.0f;
    const float edge = 1 - kCoverSlack;
    for (float cx : {-edge, edge})
        for (float cy : {-edge, edge})
            for (int i = 0; i < 4; ++i) {
                int j = (i + 1) % 4;
                float cross = (x[j] - x[i]) * (cy - y[i]) - (y[j] - y[i]) * (cx - x[i]);
                if (cross * inside < 0) return false;
            }
    return true;
}

}  // namespace

Renderer::Renderer() : quadsQueued_(kQuadBatchCapacity) {}

Renderer::~Renderer() { releaseGLObjects(); }

void bindQuadVertexAttribs() {
    gl::enableVertexAttribs(gl::kAttribFlagPosition | gl::kAttribFlagColor | gl::kAttribFlagTexCoords);
    const GLsizei stride = sizeof(QuadVertex);
    glVertexAttribPointer(gl::kAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(gl::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    glVertexAttribPointer(gl::kAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
}

void Renderer::releaseGLObjects() {
    // Buffers of a lost context are not ours to delete in the new one.
    if (epoch_ == gl::contextEpoch() && gl::hasCurrentContext()) {
        GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
        gl::bindArrayBuffer(0);
        gl::bindElementBuffer(0);
        glDeleteBuffers(2, buffers);
    }
    vertexBuffer_ = indexBuffer_ = 0;
    epoch_ = 0;
}

void Renderer::ensureGLObjects() {
    if (epoch_ == gl::contextEpoch() && vertexBuffer_) return;
    vertexBuffer_ = indexBuffer_ = 0;
    epoch_ = gl::contextEpoch();
    gl::setDefaultState();
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    // Two triangles a quad: bl, br, tl and tl, br, tr.
    std::vector<GLushort> indices(static_cast<size_t>(kQuadBatchCapacity) * 6);
    for (int q = 0; q < kQuadBatchCapacity; ++q) {
        GLushort base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[static_cast<size_t>(q) * 6];
        i[0] = base;
        i[1] = static_cast<GLushort>(base + 1);
        i[2] = static_cast<GLushort>(base + 2);
        i[3] = static_cast<GLushort>(base + 2);
        i[4] = static_cast<GLushort>(base + 1);
        i[5] = static_cast<GLushort>(base + 3);
    }
    gl::bindElementBuffer(indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    gl::bindElementBuffer(0);
}

void Renderer::beginFrame() {
    queued_ = 0;
    runTexture_.reset();
    drawCalls_ = quads_ = stateRuns_ = 0;
    if (!gl::hasCurrentContext()) return;
    ensureGLObjects();
    const View& screen = View::shared();
    const ViewPolicy& view = screen.policy();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Size design = view.designSize.width > 0 ? view.designSize : screen.winSize();
    hiding_ = runHiding_ = false;
    GLint vp[4] = {0, 0, 1, 1};
    if (view.viewport.size.width > 0 && view.viewport.size.height > 0) {
        // The no-border viewport may overhang the surface; GL clips it.
        glViewport(static_cast<GLint>(view.viewport.origin.x), static_cast<GLint>(view.viewport.origin.y),
                   static_cast<GLsizei>(view.viewport.size.width + 0.5f),
                   static_cast<GLsizei>(view.viewport.size.height + 0.5f));
    }
    glGetIntegerv(GL_VIEWPORT, vp);
    for (int k = 0; k < 4; ++k) viewport_[k] = static_cast<float>(vp[k]);
    gl::setOrthoProjection(design.width, design.height);
}

void Renderer::endFrame() {
    flush();
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
    lastStateRuns_ = stateRuns_;
}

void Renderer::noteState(const Texture2D* texture, const GLProgram* program, BlendFunc blend) {
    if (stateRuns_ == 0 || texture != lastTexture_ || program != lastProgram_ || blend != lastBlend_) ++stateRuns_;
    lastTexture_ = texture;
    lastProgram_ = program;
    lastBlend_ = blend;
}

void Renderer::addQuad(const Quad& quad, Texture2D* texture, BlendFunc blend, GLProgram* program) {
    queueQuad(quad, texture, blend, program, hiding_);
}

void Renderer::addSmallQuads(const Quad* quads, int count, Texture2D* texture, BlendFunc blend, GLProgram* program) {
    const bool checkHidden =
        hiding_ && !hashing_ && std::memcmp(hidden_.projection, gl::projection(), sizeof hidden_.projection) == 0;
    for (int i = 0; i < count; ++i)
        if (!checkHidden || !hiddenUnder(hidden_, quads[i])) queueQuad(quads[i], texture, blend, program, false);
}

bool Renderer::hiddenUnder(const OccluderBands& bands, const Quad& quad) const {
    const float* m = gl::projection();
    float left = 1e30f, right = -1e30f, top = -1e30f;
    for (const QuadVertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        const float x = pixelX(m, v->x, v->y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::max(top, pixelY(m, v->x, v->y));
    }
    return bands.hides(left, right, top);
}

void Renderer::queueQuad(const Quad& quad, Texture2D* texture, BlendFunc blend, GLProgram* program, bool cut) {
    // Off-screen quads (coins behind the camera, items ahead) cost the driver
    // vertex work on the render thread and draw nothing.
    if (outsideClip(quad, gl::projection())) return;
    if (!texture) texture = whiteTexture();
    if (!program) program = defaultProgram();
    if (hashing_) {
        const unsigned uploads = texture->uploadCount();
        mixHash(&quad, sizeof quad);
        for (const void* p : {static_cast<const void*>(texture), static_cast<const void*>(program)}) mixHash(&p, sizeof p);
        mixHash(&uploads, sizeof uploads);
        mixHash(&blend, sizeof blend);
        return;
    }
    if (queued_ > 0 &&
        (texture != runTexture_.get() || program != runProgram_ || blend != runBlend_ || cut != runHiding_))
        flush();
    if (queued_ == kQuadBatchCapacity) flush();
    if (queued_ == 0) {
        if (texture != runTexture_.get()) runTexture_ = texture;
        runProgram_ = program;
        runBlend_ = blend;
        runOpaque_ = texture->isOpaque() && program == defaultProgram() && keepsOpaqueSource(blend);
        runHiding_ = cut;
        if (cut) runHidden_ = hidden_;
    }
    runOpaque_ = runOpaque_ && quadIsOpaque(quad);
    quadsQueued_[static_cast<size_t>(queued_++)] = quad;
}

bool Renderer::wouldCoverView(const Quad& quad, const Texture2D* texture, BlendFunc blend,
                              const GLProgram* program) const {
    if (!texture) texture = whiteTexture();
    if (program && program != defaultProgram()) return false;
    if (!texture->isOpaque() || !keepsOpaqueSource(blend) || !quadIsOpaque(quad)) return false;
    const float* m = gl::projection();
    float x[4], y[4];
    int i = 0;
    for (const QuadVertex* p : {&quad.bl, &quad.br, &quad.tr, &quad.tl}) {
        x[i] = m[0] * p->x + m[4] * p->y + m[12];
        y[i] = m[1] * p->x + m[5] * p->y + m[13];
        ++i;
    }
    return enclosesClipSquare(x, y);
}

void Renderer::flush() {
    if (queued_ == 0 || hashing_) return;
    int count = queued_;
    queued_ = 0;
    if (!gl::hasCurrentContext()) return;
    ScissorBox boxes[OccluderBands::kBands];
    int cut = -1;
    if (runHiding_) {
        const float* m = gl::projection();
        float top = -1e30f;
        for (int i = 0; i < count; ++i)
            for (const QuadVertex* v : {&quadsQueued_[i].bl, &quadsQueued_[i].br, &quadsQueued_[i].tl, &quadsQueued_[i].tr})
                top = std::max(top, pixelY(m, v->x, v->y));
        cut = cutBoxes(&runHidden_, top, boxes);
        if (cut == 0) return;  // all of it lies under what is drawn later
    }
    ensureGLObjects();
    runProgram_->setMVP(AffineTransform::identity());
    runTexture_->bind();
    // An opaque texture at full alpha covers what is below: the target need
    // not be read back to blend with.
    if (runOpaque_) gl::disableBlending();
    else gl::blendFunc(runBlend_);
    gl::bindArrayBuffer(vertexBuffer_);
    // Fresh storage every run, so the driver need not wait for the last draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Quad)) * count, quadsQueued_.data(), GL_STREAM_DRAW);
    bindQuadVertexAttribs();
    gl::bindElementBuffer(indexBuffer_);
    quads_ += count;
    for (int b = 0; b < std::max(cut, 1); ++b) {
        if (cut > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(boxes[b].x, boxes[b].y, boxes[b].width, boxes[b].height);
        }
        glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
        // Each box is a call of its own that nothing joins.
        if (b == 0) noteState(runTexture_.get(), runProgram_, runBlend_);
        else ++stateRuns_;
        if (capture_)
            capture_->addQuads(quadsQueued_.data(), count, runTexture_.get(), runProgram_, runBlend_, !runOpaque_,
                               cut > 0 ? &boxes[b] : nullptr);
    }
    if (cut > 0) glDisable(GL_SCISSOR_TEST);
    // Nodes drawing their own client-side arrays expect no buffer bound.
    gl::bindArrayBuffer(0);
    gl::bindElementBuffer(0);
}

float Renderer::pixelX(const float* m, float x, float y) const {
    return viewport_[0] + (m[0] * x + m[4] * y + m[12] + 1) / 2 * viewport_[2];
}

float Renderer::pixelY(const float* m, float x, float y) const {
    float clipY = m[1] * x + m[5] * y + m[13];
    return viewport_[1] + (clipY + 1) / 2 * viewport_[3];
}

int Renderer::cutBoxes(const OccluderBands* bands, float top, ScissorBox* out) const {
    if (!bands || !bands->hidesAnything() || std::memcmp(bands->projection, gl::projection(), sizeof bands->projection))
        return -1;
    int n = bands->boxes(top, out);
    for (int b = 0; b < n; ++b) {
        ScissorBox& box = out[b];
        box.clipLeft = (box.x - viewport_[0]) / viewport_[2] * 2 - 1;
        box.clipRight = (box.x + box.width - viewport_[0]) / viewport_[2] * 2 - 1;
        box.clipBottom = (box.y - viewport_[1]) / viewport_[3] * 2 - 1;
        box.clipTop = (box.y + box.height - viewport_[1]) / viewport_[3] * 2 - 1;
    }
    return n;
}

bool Renderer::bandsBelow(const float* xy, int count, float bottom, OccluderBands* out) const {
    *out = OccluderBands();
    const Size frame = View::shared().policy().frameSize;
    const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
    if (count < 2 || width <= 0 || height <= 0) return false;
    const float* m = gl::projection();
    // Only a 2D projection without rotation keeps the line a line of increasing x.
    if (m[1] != 0 || m[4] != 0 || m[0] <= 0) return false;
    if (!reachesSurfaceBottom(bottom)) return false;
    std::memcpy(out->projection, m, sizeof out->projection);
    out->surfaceHeight = height;
    for (int b = 0; b <= OccluderBands::kBands; ++b) out->left[b] = width * b / OccluderBands::kBands;
    for (int i = 1; i < count; ++i)
        if (xy[2 * i] < xy[2 * i - 2]) return false;
    static std::vector<float> pixels;  // the line in pixels; the render thread's alone
    pixels.resize(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        pixels[2 * i] = pixelX(m, xy[2 * i], xy[2 * i + 1]);
        pixels[2 * i + 1] = pixelY(m, xy[2 * i], xy[2 * i + 1]);
    }
    const float firstX = pixels[0], lastX = pixels[2 * count - 2];
    // The lowest point of the line in each of `n` columns between `edges`;
    // a column the region does not span hides nothing. A pixel shows the
    // region when its centre lies under the line; a pixel of margin keeps
    // rounding on the safe side.
    auto floorsUnder = [&](const int* edges, int n, int* floors) {
        static std::vector<float> lowest;  // the render thread's alone
        lowest.assign(static_cast<size_t>(n), 1e30f);
        int first = 0;
        for (int i = 0; i + 1 < count; ++i) {
            const float ax = pixels[2 * i], ay = pixels[2 * i + 1], bx = pixels[2 * i + 2], by = pixels[2 * i + 3];
            while (first < n && edges[first + 1] < ax) ++first;
            for (int b = first; b < n && edges[b] <= bx; ++b) {
                const float x0 = static_cast<float>(edges[b]), x1 = static_cast<float>(edges[b + 1]);
                // The segment's part inside the column: its lowest point is at one of its ends.
                auto at = [&](float x) { return bx > ax ? ay + (by - ay) * (x - ax) / (bx - ax) : std::min(ay, by); };
                lowest[b] = std::min({lowest[b], at(std::max(ax, x0)), at(std::min(bx, x1))});
            }
        }
        for (int b = 0; b < n; ++b) {
            floors[b] = 0;
            if (firstX > edges[b] || lastX < edges[b + 1]) continue;
            floors[b] = std::max(0, static_cast<int>(std::floor(lowest[b])) - 1);
        }
    };
    floorsUnder(out->left, OccluderBands::kBands, out->floor);
    int columns[OccluderBands::kCullColumns + 1];
    for (int c = 0; c <= OccluderBands::kCullColumns; ++c) columns[c] = out->cullColumnLeft(c);
    floorsUnder(columns, OccluderBands::kCullColumns, out->cullFloor);
    return out->hidesAnything();
}

bool Renderer::reachesSurfaceBottom(float y) const {
    const float* m = gl::projection();
    return m[1] == 0 && m[4] == 0 && pixelY(m, 0, y) <= 0;
}

void Renderer::setHidden(const OccluderBands* bands) {
    bool on = bands && bands->hidesAnything();
    if (on == hiding_ && (!on || *bands == hidden_)) return;
    if (hashing_ && on) {
        mixHash(bands->floor, sizeof bands->floor);
        mixHash(bands->cullFloor, sizeof bands->cullFloor);
    }
    flush();
    hiding_ = on;
    if (on) hidden_ = *bands;
}

void Renderer::beginHashFrame() {
    hashing_ = true;
    hashComplete_ = true;
    hash_ = 1469598103934665603ull;  // FNV-1a
    hiding_ = false;
    const ViewPolicy& view = View::shared().policy();
    mixHash(&view.viewport, sizeof view.viewport);
    mixHash(&view.frameSize, sizeof view.frameSize);
    mixHash(gl::projection(), sizeof(float) * 16);
}

uint64_t Renderer::endHashFrame(bool* complete) {
    hashing_ = false;
    hiding_ = false;
    *complete = hashComplete_;
    return hash_;
}

void Renderer::mixHash(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
}

void Renderer::countDrawCall(int quads) {
    if (hashing_) hashComplete_ = false;
    ++drawCalls_;
    quads_ += quads;
    // Its state is not known here: a run of its own that nothing joins.
    ++stateRuns_;
    lastProgram_ = nullptr;
}

void Renderer::drawVertexArrays(const std::string& programName, const AffineTransform& nodeToWorld, unsigned mode,
                                const float* positions, const float* texCoords, int count, Texture2D* texture,
                                Color4F color, BlendFunc blend) {
    flush();
    GLProgram* program = ShaderCache::shared().program(programName);
    if (hashing_) {
        mixHash(programName.data(), programName.size());
        mixHash(&nodeToWorld, sizeof nodeToWorld);
        mixHash(&mode, sizeof mode);
        mixHash(&count, sizeof count);
        if (positions && count > 0) mixHash(positions, sizeof(float) * 2 * static_cast<size_t>(count));
        if (texCoords && count > 0) mixHash(texCoords, sizeof(float) * 2 * static_cast<size_t>(count));
        const unsigned uploads = texture ? texture->uploadCount() : 0;
        mixHash(&texture, sizeof texture);
        mixHash(&uploads, sizeof uploads);
        mixHash(&color, sizeof color);
        mixHash(&blend, sizeof blend);
        return;
    }
    if (!program || !positions || count <= 0 || !gl::hasCurrentContext()) return;
    program->setMVP(nodeToWorld);
    program->setUniformColor(color);
    if (texture) texture->bind();
    bool opaque = keepsOpaqueSource(blend) &&
                  ((programName == kShaderPositionTexture && texture && texture->isOpaque()) ||
                   (programName == kShaderPositionUColor && color.a >= 1));
    ScissorBox boxes[OccluderBands::kBands];
    int cut = -1;
    if (hiding_) {
        float m[16];
        gl::multiplyProjection(nodeToWorld, m);
        float top = -1e30f;
        for (int i = 0; i < count; ++i) top = std::max(top, pixelY(m, positions[2 * i], positions[2 * i + 1]));
        cut = cutBoxes(&hidden_, top, boxes);
        if (cut == 0) return;
    }
    if (opaque) gl::disableBlending();
    else gl::blendFunc(blend);
    unsigned flags = gl::kAttribFlagPosition | (texCoords ? gl::kAttribFlagTexCoords : 0u);
    gl::enableVertexAttribs(flags);
    gl::bindArrayBuffer(0);
    glVertexAttribPointer(gl::kAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, positions);
    if (texCoords) glVertexAttribPointer(gl::kAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    for (int b = 0; b < std::max(cut, 1); ++b) {
        if (cut > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(boxes[b].x, boxes[b].y, boxes[b].width, boxes[b].height);
        }
        glDrawArrays(mode, 0, count);
        ++drawCalls_;
        if (b == 0) noteState(texture, program, blend);
        else ++stateRuns_;
        if (capture_)
            capture_->addArrays(program, nodeToWorld, mode, positions, texCoords, count, texture, color, blend, !opaque,
                                cut > 0 ? &boxes[b] : nullptr);
    }
    if (cut > 0) glDisable(GL_SCISSOR_TEST);
}

Texture2D* Renderer::whiteTexture() {
    static RefPtr<Texture2D> white = [] {
        Image image;
        image.width = image.height = 2;
        // No alpha channel: a colour at full opacity then draws as opaque.
        image.hasAlpha = false;
        image.pixels.assign(12, 255);
        return RefPtr<Texture2D>(Texture2D::createWithImage(image, 1));
    }();
    return white.get();
}

void Renderer::reinitGLState() {
    gl::newContext();
    if (!gl::hasCurrentContext()) return;
    gl::setDefaultState();
    ShaderCache::shared().reloadDefaultShaders();
}

}  // namespace zv
