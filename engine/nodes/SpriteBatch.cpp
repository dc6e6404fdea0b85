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

namespace {

// Queues `node` and its descendants (z < 0 first, then the node, then the
// rest) with the batch's texture and blend function, so that they all join
// one run.
void visitBatched(Renderer& renderer, Node* node, const AffineTransform& parentToWorld, const SpriteBatch& batch) {
    if (!node->isVisible()) return;
    const AffineTransform toWorld = parentToWorld * node->nodeToParentTransform();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) visitBatched(renderer, children[i].get(), toWorld, batch);
    node->drawInBatch(renderer, toWorld, batch);
    for (; i < children.size(); ++i) visitBatched(renderer, children[i].get(), toWorld, batch);
}

}  // namespace

void SpriteBatch::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform toWorld = parentToWorld * nodeToParentTransform();
    for (const auto& child : getChildren()) visitBatched(renderer, child.get(), toWorld, *this);
}

}  // namespace zv
