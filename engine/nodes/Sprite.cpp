/*
 * Builds sprites from files, textures or sprite frames and hands them to the renderer as quads.
 * The init methods go through setTextureRect, which also sets the content size; a failed one
 * leaves a sprite with no texture. draw, drawInBatch and coversView take their geometry from
 * quadFor, which keeps the last quad until the texture, the transform or a setter makes it stale.
 */
#include "engine/nodes/Sprite.h"

#include "engine/base/Log.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/nodes/SpriteQuad.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace zv {

namespace {
// The result is autoreleased: a caller that wants to keep it adds it to a parent or retains it.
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

// Starts the sprite over: anchor, frame and offset are reset, but a resource name already set is
// kept. A null texture returns false, though the rect and size still apply.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    setAnchorPoint({0.5f, 0.5f});
    texture_ = texture;
    frame_.reset();
    offsetPosition_ = {};
    setTextureRect(rect, rotated, rect.size);
    if (texture && resourceName_.empty()) resourceName_ = texture->path();
    return texture != nullptr;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    // Set before initWithTexture, which would otherwise fill an empty name with the texture's
    // path.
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
    initWithTexture(frame->texture(), frame->rect(), frame->isRotated());
    // Must follow initWithTexture, which clears frame_ and the offset and takes the rect's size as
    // content size. For a 100 x 80 picture trimmed to 60 x 50, the size is 60 x 50 until this call
    // makes it 100 x 80.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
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

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    quadValid_ = false;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    quadValid_ = false;
    setContentSize(untrimmedSize);
}

void Sprite::setColor(Color3B color) {
    Node::setColor(color);
    // quadFor compares only texture and transform, so a change of colour has to mark the quad
    // stale here.
    quadValid_ = false;
}

void Sprite::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    quadValid_ = false;
}

void Sprite::setContentSize(Size size) {
    Node::setContentSize(size);
    // With the anchor at (0, 0) a new size leaves the transform as it was, so quadFor would not
    // notice it.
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

// A visit may ask for the same quad twice, in coversView and then in draw; with an equal transform
// the second call reuses the first one's work. A quad that cannot be drawn is remembered too, and
// gives null until something changes.
const Quad* Sprite::quadFor(Texture2D* texture, const AffineTransform& nodeToWorld) const {
    if (!quadValid_ || texture != quadTexture_ || nodeToWorld != quadToWorld_) {
        quadDrawable_ = buildSpriteQuad(*this, texture, nodeToWorld, quad_);
        quadToWorld_ = nodeToWorld;
        quadTexture_ = texture;
        quadValid_ = true;
    }
    return quadDrawable_ ? &quad_ : nullptr;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Quad* quad = quadFor(texture_.get(), nodeToWorld);
    if (!quad) return;
    GLProgram* program = getShaderProgram().empty() ? nullptr : ShaderCache::shared().program(getShaderProgram());
    renderer.addQuad(*quad, texture_.get(), blend_, program);
}

bool Sprite::coversView(const Renderer& renderer, const AffineTransform& parentToWorld, int depth) const {
    if (!isVisible()) return false;
    // Texture and blend do not tell what a named shader program puts out, so such a sprite is no
    // cover itself; its children still may be.
    if (getShaderProgram().empty()) {
        const Quad* quad = quadFor(texture_.get(), parentToWorld * nodeToParentTransform());
        if (quad && texture_ && renderer.wouldCoverView(*quad, texture_.get(), blend_)) return true;
    }
    return Node::coversView(renderer, parentToWorld, depth);
}

void Sprite::drawInBatch(Renderer& renderer, const AffineTransform& nodeToWorld, const SpriteBatch& batch) {
    Texture2D* texture = texture_.get();
    if (texture && texture != batch.getTexture())
        Log::warnOnce("batch-texture:" + resourceName_, "sprite \"" + resourceName_ + "\" in a sprite batch has another texture");
    // The batch gives only the blend: the sprite draws with its own texture, even after the
    // warning, and its shader program is not used.
    if (const Quad* quad = quadFor(texture, nodeToWorld)) renderer.addQuad(*quad, texture, batch.getBlendFunc());
}

}  // namespace zv
