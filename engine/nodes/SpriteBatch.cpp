#include "engine/nodes/SpriteBatch.h"

#include "engine/render/TextureCache.h"

namespace zv {

SpriteBatch* SpriteBatch::create(const std::string& file) {
    return createWithTexture(TextureCache::shared().addImage(file));
}

SpriteBatch* SpriteBatch::createWithTexture(Texture2D* texture) {
    auto* batch = new SpriteBatch();
    batch->texture_ = texture;
    batch->autorelease();
    return batch;
}

}  // namespace zv
