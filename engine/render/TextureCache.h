#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace zv {

/// Loads image files into textures, once each.
class TextureCache {
public:
    static TextureCache& shared();

    /// The texture of an image file (PNG or JPEG, looked up in the asset
    /// set), loaded now if needed; null and one warning when it cannot be read.
    Texture2D* addImage(const std::string& file);
    /// Loads on the loader thread; `done` runs later on the render thread,
    /// in request order, or at once inside this call when already cached.
    /// `done` gets null when the image cannot be read.
    void addImageAsync(const std::string& file, std::function<void(Texture2D*)> done);
    /// Delivers finished asynchronous loads; the director calls it every frame.
    void processAsyncCompletions();
    /// Uploads every texture again after the GL context was lost.
    void reloadAllTextures();
    /// The cached texture of `file`, or null.
    Texture2D* textureForKey(const std::string& file) const;
    void removeAllTextures();
    size_t textureCount() const { return textures_.size(); }

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace zv
