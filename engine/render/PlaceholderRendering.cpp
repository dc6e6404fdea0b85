// Stand-ins until the OpenGL ES renderer lands: textures are not loaded and
// nothing is drawn, so the scene graph can be built and tested without GL.
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatch.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace zv {

Texture2D::~Texture2D() = default;
void Texture2D::setTexParameters(const TexParams& params) { params_ = params; }
// Only the four values are recorded; no GL call follows here.
void Texture2D::setAntiAliasTexParameters() { params_ = {0x2601, 0x2601, 0x812F, 0x812F}; }
void Texture2D::setAliasTexParameters() { params_ = {0x2600, 0x2600, 0x812F, 0x812F}; }
namespace {
PixelFormat gDefaultFormat = PixelFormat::RGBA8888;
}
void Texture2D::setDefaultAlphaPixelFormat(PixelFormat f) { gDefaultFormat = f; }
PixelFormat Texture2D::defaultAlphaPixelFormat() { return gDefaultFormat; }

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}
// Loads nothing and returns null, so callers must cope without a texture. The warning key includes
// the file name, which gives each file a key of its own.
Texture2D* TextureCache::addImage(const std::string& file) {
    Log::warnOnce("image:" + file, "cannot load image \"" + file + "\" (no renderer yet)");
    return nullptr;
}
// Not deferred: done runs before this returns and receives null. An empty done would throw
// std::bad_function_call.
void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture2D*)> done) { done(addImage(file)); }
// Nothing is left pending, as addImageAsync has already called back.
void TextureCache::processAsyncCompletions() {}
void TextureCache::reloadAllTextures() {}
// Uses find, not operator[], so asking for an unknown name adds no empty entry.
Texture2D* TextureCache::textureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}
void TextureCache::removeAllTextures() { textures_.clear(); }

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}
// Reads no plist and adds no frames; addSpriteFrame is the way to fill the cache here.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {}
// A null frame is ignored, and a name used twice keeps the later frame.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    frames_[name] = frame;
}
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}
void SpriteFrameCache::removeAllSpriteFrames() { frames_.clear(); }

Renderer::Renderer() = default;
Renderer::~Renderer() = default;
void Renderer::beginFrame() {}
void Renderer::endFrame() {}

void Sprite::draw(Renderer&, const AffineTransform&) {}
// This is the visit itself, not just draw, so the empty body also skips whatever the batch
// contains.
void SpriteBatch::visit(Renderer& renderer, const AffineTransform& parentToWorld) {}
void LayerColor::draw(Renderer&, const AffineTransform&) {}
void Label::renderText() {}

}  // namespace zv

#include "engine/director/TransitionScene.h"
namespace zv {
void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // out_ is visited before in_, so what in_ draws comes later and lies on top; either may be
    // null.
    if (out_) out_->visit(renderer, parentToWorld);
    if (in_) in_->visit(renderer, parentToWorld);
}
}  // namespace zv
