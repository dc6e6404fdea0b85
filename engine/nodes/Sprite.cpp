/*
 * Turns a sprite's texture, rectangle, frame and colour into one textured quad, draws it, and
 * works out what that quad hides. The factories run an init, and every init passes through
 * initWithTexture, which resets the state that a frame then fills in. Drawing and both cover tests
 * get their geometry from quadFor, which keeps the last quad with the texture and transform it was
 * built for. A setter that changes what the quad shows must therefore clear quadValid_. The cover
 * tests answer false when in doubt, since a wrong true would leave pixels undrawn.
 */
#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/nodes/SpriteInk.h"
#include "engine/nodes/SpriteQuad.h"
#include "engine/render/GL.h"
#include "engine/render/OccluderBands.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace zv {

namespace {
// The result of `init` is dropped, so a factory gives a sprite even for a missing file. It comes
// back autoreleased: add it to a parent or retain it to keep it.
template <class Init>
Sprite* make(Init init) {
    auto* sprite = new Sprite();
    init(sprite);  // a failed init still leaves a usable empty sprite
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite::~Sprite() = default;

Sprite* Sprite::create() { return make([](Sprite* s) { s->init(); }); }
Sprite* Sprite::create(const std::string& file) { return make([&](Sprite* s) { s->initWithFile(file); }); }
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make([&](Sprite* s) {
        // The rectangle is applied only to a loaded file; otherwise it would give the empty sprite
        // a size.
        if (s->initWithFile(file)) s->setTextureRect(rect);
    });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make([&](Sprite* s) {
        s->initWithTexture(texture, texture ? Rect(0, 0, texture->contentSize().width, texture->contentSize().height) : Rect());
    });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return make([&](Sprite* s) { s->initWithTexture(texture, rect); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](Sprite* s) { s->initWithSpriteFrameName(name); });
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

// Drops any earlier frame and its trim offset, so a sprite can be initialised again. A null
// texture is accepted and gives false.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    setAnchorPoint({0.5f, 0.5f});
    texture_ = texture;
    frame_.reset();
    offsetPosition_ = {};
    setTextureRect(rect, rotated, rect.size);
    // A name set beforehand wins over the texture's path, which is why the inits by file and by
    // frame name set it first.
    if (texture && resourceName_.empty()) resourceName_ = texture->path();
    return texture != nullptr;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    resourceName_ = file;
    if (!texture) {
        initWithTexture(nullptr, Rect());
        return false;
    }
    Size size = texture->contentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        initWithTexture(nullptr, Rect());
        return false;
    }
    // This must come before setDisplayFrame: it clears the frame and the offset, which that call
    // then sets.
    initWithTexture(frame->texture(), frame->rect(), frame->isRotated());
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
    // Kept even when the lookup fails, so a dump shows which frame was asked for.
    resourceName_ = name;
    if (!frame) {
        // A sheet that failed has said why its frames are missing, once for all of them.
        if (!SpriteFrameCache::shared().hasFailedSheets())
            Log::warnOnce("frame:" + name, "no sprite frame named \"" + name + "\"");
        initWithTexture(nullptr, Rect());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// The rectangle and content size stay as they were; set them too if the new texture is laid out
// differently.
void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    quadValid_ = false;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The content size is the untrimmed one, so the anchor does not shift between frames trimmed
// differently: a 30x40 rectangle cut from a 50x60 image still gives a 50x60 node.
void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    quadValid_ = false;
    setContentSize(untrimmedSize);
}

void Sprite::setColor(Color3B color) {
    Node::setColor(color);
    quadValid_ = false;
}

void Sprite::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    quadValid_ = false;
}

void Sprite::setContentSize(Size size) {
    Node::setContentSize(size);
    quadValid_ = false;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    texture_ = frame->texture();
    offsetPosition_ = frame->offset();
    setTextureRect(frame->rect(), frame->isRotated(), frame->originalSize());
    if (!frame->name().empty()) resourceName_ = frame->name();
}

SpriteBatch* Sprite::getBatch() const {
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* batch = dynamic_cast<SpriteBatch*>(p)) return batch;
    return nullptr;
}

// Rebuilds only when the flag, the texture or the transform differs from the last call. "Nothing
// to draw" is remembered as well, through quadDrawable_. There is a single entry, so the returned
// pointer shows other contents after a call with another transform.
const Quad* Sprite::quadFor(Texture2D* texture, const AffineTransform& nodeToWorld) const {
    if (!quadValid_ || texture != quadTexture_ || nodeToWorld != quadToWorld_) {
        quadDrawable_ = buildSpriteQuad(*this, texture, nodeToWorld, quad_);
        quadToWorld_ = nodeToWorld;
        quadTexture_ = texture;
        quadValid_ = true;
    }
    return quadDrawable_ ? &quad_ : nullptr;
}

void Sprite::setInkOnly(bool inkOnly) {
    inkOnly_ = inkOnly;
    // Reading the texture's ink may decode its file again: at set-up, not in a frame.
    if (inkOnly_ && texture_) texture_->inkRects();
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Quad* quad = quadFor(texture_.get(), nodeToWorld);
    if (!quad) return;
    // The small quads go without a shader program and leave clear texels out, so they stand in for
    // the whole quad only under the default program and a blend where such texels change nothing.
    // If inkQuads declines, the whole quad is drawn below.
    if (inkOnly_ && getShaderProgram().empty() && clearTexelsLeaveTarget(blend_)) {
        static std::vector<Quad> parts;  // the render thread's alone
        if (inkQuads(*quad, *texture_, parts)) {
            renderer.addSmallQuads(parts.data(), static_cast<int>(parts.size()), texture_.get(), blend_);
            return;
        }
    }
    GLProgram* program = getShaderProgram().empty() ? nullptr : ShaderCache::shared().program(getShaderProgram());
    renderer.addQuad(*quad, texture_.get(), blend_, program);
}

bool Sprite::coversView(const Renderer& renderer, const AffineTransform& parentToWorld, int depth) const {
    if (!isVisible()) return false;
    // A custom program may output any alpha, so the sprite's own quad then proves nothing; its
    // descendants are still asked.
    if (getShaderProgram().empty()) {
        const Quad* quad = quadFor(texture_.get(), parentToWorld * nodeToParentTransform());
        if (quad && texture_ && renderer.wouldCoverView(*quad, texture_.get(), blend_)) return true;
    }
    return Node::coversView(renderer, parentToWorld, depth);
}

// Walks the texture columns across the quad, takes the lowest opaque run in each group, and turns
// it into a world height. The resulting line of floors goes to bandsBelow. The early returns leave
// only an opaque, upright, unrotated rectangle standing on the surface's bottom.
bool Sprite::occluderBands(const Renderer& renderer, const AffineTransform& parentToWorld, OccluderBands* out) const {
    Texture2D* texture = texture_.get();
    if (!texture || !getShaderProgram().empty() || isTextureRectRotated() || texture->opaqueRowsFromBottom().empty())
        return false;
    // Only blends that give an opaque texel as it is replace what is under it.
    if (blend_ != BlendFunc::alphaNonPremultiplied() && blend_ != BlendFunc::alphaPremultiplied() &&
        blend_ != BlendFunc::disable())
        return false;
    const Quad* q = quadFor(texture, parentToWorld * nodeToParentTransform());
    if (!q || q->bl.a != 255 || q->br.a != 255 || q->tl.a != 255 || q->tr.a != 255) return false;
    // Level edges and upright sides let x depend on u alone and y on v alone, as xAt and yAt
    // assume.
    if (q->bl.y != q->br.y || q->tl.y != q->tr.y || q->bl.x != q->tl.x || q->br.x != q->tr.x) return false;
    if (!(q->tl.y > q->bl.y) || q->br.x == q->bl.x || !renderer.reachesSurfaceBottom(q->bl.y)) return false;
    const TexParams& params = texture->texParams();
    const bool repeat = params.wrapS == GL_REPEAT;
    // The bottom edge shows the image's bottom row (or above it), the image upright.
    if (q->bl.v > 1 || !(q->bl.v > q->tl.v) || (!repeat && params.wrapS != GL_CLAMP_TO_EDGE)) return false;

    const std::vector<uint16_t>& runs = texture->opaqueRowsFromBottom();
    const int columns = static_cast<int>(runs.size());
    const float rows = static_cast<float>(texture->pixelsHigh());
    // An image opaque all over is a backdrop, for coversView to judge by its format.
    if (*std::min_element(runs.begin(), runs.end()) >= texture->pixelsHigh()) return false;
    auto runAt = [&](int c) {
        // Columns outside the image follow the wrap mode: with 8 columns, column -1 reads 7 when
        // repeating and 0 when clamped.
        c = repeat ? ((c % columns) + columns) % columns : std::clamp(c, 0, columns - 1);
        return runs[static_cast<size_t>(c)];
    };
    // World x of texel column edge c, and world height of v.
    const float u0 = q->bl.u * columns, u1 = q->br.u * columns;
    // Linear between the quad's sides: with u0 = 0, u1 = 256 and x from 0 to 512, column edge 64
    // lies at x = 128.
    auto xAt = [&](float c) { return q->bl.x + (c - u0) / (u1 - u0) * (q->br.x - q->bl.x); };
    auto yAt = [&](float v) { return q->bl.y + (v - q->bl.v) / (q->tl.v - q->bl.v) * (q->tl.y - q->bl.y); };
    const int first = static_cast<int>(std::floor(std::min(u0, u1))), last = static_cast<int>(std::ceil(std::max(u0, u1)));
    // Columns a step, so a wide image gives a few hundred points.
    const int step = std::max(4, (last - first) / 256);
    static std::vector<float> line;  // the render thread's alone
    line.clear();
    for (int c = first; c < last; c += step) {
        // A sample is opaque when its filter's texels all are: one texel more
        // on each side, one row less.
        int run = 0xffff;
        // With c = 8 and a step of 4 this looks at columns 7 to 12; the smallest run counts, so
        // the floor is never put above a gap.
        for (int k = c - 1; k <= std::min(c + step, last); ++k) run = std::min(run, static_cast<int>(runAt(k)));
        // v is 1 at the image's bottom and falls upwards. With 100 rows and a run of 41, v is 0.6;
        // on a quad 200 high showing the whole image, that is 80 above its bottom. The cap keeps
        // the floor within the part shown.
        float v = std::max(1 - (run - 1) / rows, q->tl.v);
        // A run too short, or one ending below the part shown, covers nothing: the floor drops to
        // the quad's bottom.
        float y = run > 1 && v <= q->bl.v ? yAt(v) : q->bl.y;
        float xa = xAt(static_cast<float>(std::max(c, first))), xb = xAt(static_cast<float>(std::min(c + step, last)));
        // Two points of equal height make a flat step, so no slope rises over a lower neighbour.
        line.insert(line.end(), {xa, y, xb, y});
    }
    if (u1 < u0) {
        // Mirrored: the line runs right to left; turn it round, points kept whole.
        std::vector<float> turned;
        // Goes back pair by pair: x1 y1 x2 y2 becomes x2 y2 x1 y1.
        for (size_t i = line.size(); i >= 2; i -= 2) turned.insert(turned.end(), {line[i - 2], line[i - 1]});
        line.swap(turned);
    }
    return renderer.bandsBelow(line.data(), static_cast<int>(line.size() / 2), q->bl.y, out);
}

// The batch's blend replaces the sprite's own, and no shader program is passed. A sprite with a
// different texture is still drawn with its own, after one warning per resource name.
void Sprite::drawInBatch(Renderer& renderer, const AffineTransform& nodeToWorld, const SpriteBatch& batch) {
    Texture2D* texture = texture_.get();
    if (texture && texture != batch.getTexture())
        Log::warnOnce("batch-texture:" + resourceName_, "sprite \"" + resourceName_ + "\" in a sprite batch has another texture");
    if (const Quad* quad = quadFor(texture, nodeToWorld)) renderer.addQuad(*quad, texture, batch.getBlendFunc());
}

}  // namespace zv
