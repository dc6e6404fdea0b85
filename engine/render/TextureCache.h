#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace zv {

/// Loads image files into textures, once each, keyed by the name asked for.
/// Asynchronous loads decode on one loader thread (no GL there); uploads and
/// completions happen on the render thread, in request order.
class TextureCache {
public:
    static TextureCache& shared();
    ~TextureCache();

    /// The texture of an image file (PNG or JPEG, looked up in the asset
    /// set), loaded now if needed; null and one warning when it cannot be read.
    Texture2D* addImage(const std::string& file);
    /// As `addImage`, without the warning: the reason goes to `whyNot`, for
    /// a caller that warns about its own file instead (a sprite sheet).
    Texture2D* addImage(const std::string& file, std::string& whyNot);
    /// Loads on the loader thread; `done` runs later on the render thread,
    /// in request order, or at once inside this call when already cached.
    /// `done` gets null when the image cannot be read.
    void addImageAsync(const std::string& file, std::function<void(Texture2D*)> done);
    /// The same, keeping `target` retained until `done` has run, so the
    /// object the completion calls cannot be freed while it waits.
    void addImageAsync(const std::string& file, Ref* target, std::function<void(Texture2D*)> done);
    /// Delivers finished asynchronous loads, in request order, stopping at
    /// the first that is still decoding or after `limit` of them; returns how
    /// many it delivered. The director calls it every frame with no limit.
    size_t processAsyncCompletions(size_t limit = SIZE_MAX);
    /// When true, `processAsyncCompletions` first waits for the loader to
    /// decode what was asked of it, so every load completes in the frame after
    /// its request: for hosts that run frames faster than real time (headless),
    /// where progress would otherwise depend on how busy the machine is.
    void setWaitForDecodes(bool wait) { waitForDecodes_ = wait; }
    /// While held, asynchronous requests queue up undecoded: a launch holds
    /// them until its first frame is drawn, so that frame does not share the
    /// CPU with images it does not show. Waiting for decodes lifts the hold.
    void holdDecodes();
    void releaseDecodes();
    /// Asynchronous requests not delivered yet.
    size_t pendingAsyncCount() const;
    /// Uploads every texture again after the GL context was lost (cached
    /// ones, label and render textures alike); old GL names are dropped, not
    /// deleted.
    void reloadAllTextures();
    /// The cached texture of `file`, or null.
    Texture2D* textureForKey(const std::string& file) const;
    /// Drops the cache's references (textures still in use stay alive).
    void removeAllTextures();
    size_t textureCount() const { return textures_.size(); }
    /// Bytes held by the cached textures (Texture2D::byteSize of each).
    size_t byteSize() const;

private:
    struct Loader;
    TextureCache();

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::unique_ptr<Loader> loader_;
    bool waitForDecodes_ = false;
    bool decodesHeld_ = false;
};

}  // namespace zv
