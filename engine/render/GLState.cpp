/*
 * Keeps a copy of the GL state the engine sets, so that a bind, blend or attribute call that would
 * change nothing is skipped. The cached setters compare with one shared Cache, record the new
 * value and then call GL. This works only while the copy matches the driver, so raw GL calls that
 * touch the same state must be followed by invalidateStateCache. The projection is kept here too,
 * as plain memory with a serial number, and outlasts a context change.
 */
#include "engine/render/GLState.h"

#include <cstring>

#include "engine/render/GL.h"

namespace zv {
namespace gl {

namespace {

// Differs from the values the setters normally store, so the first call after a reset reaches GL.
// Zero would not do: it is a real argument that unbinds.
constexpr unsigned kUnknown = ~0u;

struct Cache {
    unsigned epoch = 1;
    unsigned program = kUnknown;
    unsigned texture = kUnknown;
    unsigned blendSrc = kUnknown;
    unsigned blendDst = kUnknown;
    unsigned blending = kUnknown;
    unsigned arrayBuffer = kUnknown;
    unsigned elementBuffer = kUnknown;
    unsigned attribs = kUnknown;
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint64_t projectionSerial = 1;
    // Queried once per context.
    unsigned capsEpoch = 0;
    bool npot = false;
    int maxTexture = 2048;
};

Cache& cache() {
    static Cache c;
    return c;
}

void queryCaps() {
    Cache& c = cache();
    // capsEpoch starts at 0 and epoch at 1, so the first call queries; newContext raises epoch,
    // which makes the next call query again.
    if (c.capsEpoch == c.epoch) return;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!ext) return;  // no context yet: ask again later
    c.capsEpoch = c.epoch;
    c.npot = std::strstr(ext, "GL_OES_texture_npot") != nullptr;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    c.maxTexture = size > 0 ? size : 2048;
}

}  // namespace

bool hasCurrentContext() {
    // Without a current context the GL dispatch answers with null.
    return glGetString(GL_VERSION) != nullptr;
}

unsigned contextEpoch() { return cache().epoch; }

void newContext() {
    ++cache().epoch;
    invalidateStateCache();
}

void invalidateStateCache() {
    Cache& c = cache();
    c.program = c.texture = c.blendSrc = c.blendDst = c.blending = kUnknown;
    c.arrayBuffer = c.elementBuffer = c.attribs = kUnknown;
}

unsigned takeErrors() {
    if (!hasCurrentContext()) return 0;
    unsigned first = GL_NO_ERROR;
    // Each call clears one flag; a context may hold several. The bound keeps a lost context from looping.
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (first == GL_NO_ERROR) first = e;
    }
    return first;
}

void setDefaultState() {
    // Forgetting first leaves program, texture and blend factors unknown, so the next cached
    // setters reach GL; only blending is recorded again below.
    invalidateStateCache();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    cache().blending = 1;
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void useProgram(unsigned program) {
    Cache& c = cache();
    if (c.program == program) return;
    c.program = program;
    glUseProgram(program);
}

void bindTexture2D(unsigned texture) {
    Cache& c = cache();
    if (c.texture == texture) return;
    c.texture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

// GL may give a deleted texture's number to a new one; with the old number still cached,
// bindTexture2D would skip that bind.
void forgetTexture(unsigned texture) {
    if (cache().texture == texture) cache().texture = kUnknown;
}

void blendFunc(BlendFunc blend) {
    Cache& c = cache();
    if (c.blending != 1) {
        c.blending = 1;
        glEnable(GL_BLEND);
    }
    if (c.blendSrc == blend.src && c.blendDst == blend.dst) return;
    c.blendSrc = blend.src;
    c.blendDst = blend.dst;
    // Alpha becomes src + dst * (1 - src): drawing 0.5 over a target alpha of 1 gives 0.5 + 0.5 =
    // 1.
    glBlendFuncSeparate(blend.src, blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void disableBlending() {
    Cache& c = cache();
    if (c.blending == 0) return;
    c.blending = 0;
    glDisable(GL_BLEND);
}

void bindArrayBuffer(unsigned buffer) {
    Cache& c = cache();
    if (c.arrayBuffer == buffer) return;
    c.arrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void bindElementBuffer(unsigned buffer) {
    Cache& c = cache();
    if (c.elementBuffer == buffer) return;
    c.elementBuffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void enableVertexAttribs(unsigned flags) {
    Cache& c = cache();
    if (c.attribs == flags) return;
    for (unsigned slot = 0; slot < 3; ++slot) {
        unsigned bit = 1u << slot;
        bool want = (flags & bit) != 0;
        // From flags 7 to 5 only slot 1 is switched off; from unknown, all three slots are set
        // explicitly.
        if (c.attribs != kUnknown && ((c.attribs & bit) != 0) == want) continue;
        if (want) glEnableVertexAttribArray(slot);
        else glDisableVertexAttribArray(slot);
    }
    c.attribs = flags;
}

const float* projection() { return cache().projection; }

void setProjection(const float* m) {
    Cache& c = cache();
    std::memcpy(c.projection, m, sizeof c.projection);
    ++c.projectionSerial;
}

void setOrthoProjection(float width, float height) {
    // glOrtho(0, width, 0, height, -1024, 1024), column-major.
    float m[16] = {};
    // Maps x to 2x / width - 1: with width 800, 0 goes to -1, 400 to 0 and 800 to 1. Neither width
    // nor height may be zero.
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    m[10] = -1.0f / 1024.0f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    m[15] = 1.0f;
    setProjection(m);
}

uint64_t projectionSerial() { return cache().projectionSerial; }

// out must not overlap the cached projection, which is still being read while out is written. With
// an 800 wide ortho projection and tx 400, out[12] is 0.0025 * 400 - 1 = 0, the middle.
void multiplyProjection(const AffineTransform& t, float* out) {
    // The affine transform as a 4x4 (column-major), then P * T.
    const float tm[16] = {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
    const float* p = cache().projection;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += p[k * 4 + row] * tm[col * 4 + k];
            out[col * 4 + row] = sum;
        }
}

bool supportsNpotRepeat() {
    queryCaps();
    return cache().npot;
}

int maxTextureSize() {
    queryCaps();
    return cache().maxTexture;
}

}  // namespace gl
}  // namespace zv
