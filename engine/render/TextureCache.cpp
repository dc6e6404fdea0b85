/*
 * Turns image files into textures and keeps them in a map under the requested name, either within
 * one blocking call or through a loader thread that only decodes. An asynchronous request stays in
 * `order` until it is delivered and, when its file was found, also in `work` until the loader
 * takes it. `processAsyncCompletions` pops decoded requests from the front of `order`, makes their
 * textures and calls back. The loader's mutex guards its queues and flags but not `textures_`, so
 * the map must stay on the render thread.
 */
#include "engine/render/TextureCache.h"

#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/base/EngineConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"

namespace zv {

namespace {

void warnUnreadable(const std::string& file, const std::string& reason) {
    Log::warnOnce("image:" + file, "cannot load image \"" + file + "\": " + reason);
}

// Only `text` is lowered, so `suffix` must be lower case: "HERO.PNG" ends with ".png", but nothing
// ends with ".PNG".
bool endsWith(const std::string& text, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    return true;
}

// The content decides how a file is read; a name that says otherwise is an
// asset mistake worth one warning (a JPEG has no transparency, for one).
void warnIfMisnamed(const std::string& file, const Image& image) {
    bool namedPng = endsWith(file, ".png");
    bool namedJpeg = endsWith(file, ".jpg") || endsWith(file, ".jpeg");
    if (namedPng && image.format == ImageFormat::JPEG)
        Log::warnOnce("image-name:" + file, "image \"" + file + "\" is a JPEG file under a PNG name; read as a JPEG");
    else if (namedJpeg && image.format == ImageFormat::PNG)
        Log::warnOnce("image-name:" + file, "image \"" + file + "\" is a PNG file under a JPEG name; read as a PNG");
}

}  // namespace

/// The loader thread and the requests in flight. The render thread owns the
/// requests; the loader thread only fills in `image`, `ok` and `error` of the
/// one it decodes and then sets `decoded`, all under `mutex`.
struct TextureCache::Loader {
    struct Request {
        std::string file;
        std::string fullPath;
        std::function<void(Texture2D*)> done;
        RefPtr<Ref> target;
        bool decoded = false;
        bool ok = false;
        Image image;
        std::string error;
    };

    std::mutex mutex;
    std::condition_variable wake;
    /// Signalled after each decode (for `waitForDecodes`).
    std::condition_variable decodedOne;
    /// The loader is decoding a request it took from `work`.
    bool decoding = false;
    /// Every request not yet delivered, in request order.
    std::deque<std::unique_ptr<Request>> order;
    /// Requests the loader has still to decode.
    std::deque<Request*> work;
    /// Decoded images waiting for the render thread (bounded by kLoaderQueueDepth).
    int decodedWaiting = 0;
    bool held = false;
    bool stop = false;
    std::thread thread;

    // `thread` is declared last, so the mutex, queues and flags that `run` uses at once are
    // already constructed when it starts.
    explicit Loader(bool startHeld) : held(startHeld), thread([this] { run(); }) {}
    // Setting `stop` under the mutex keeps the thread from missing it between testing its
    // condition and going to sleep. The join waits out a decode in progress; requests not yet
    // delivered are dropped without calling `done`.
    ~Loader() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // Once kLoaderQueueDepth decoded images are waiting, the thread sleeps until a
            // delivery lowers the count, which bounds the memory they take.
            wake.wait(lock, [&] { return stop || (!held && !work.empty() && decodedWaiting < kLoaderQueueDepth); });
            if (stop) {
                releaseDecoderThreadState();
                return;
            }
            Request* request = work.front();
            work.pop_front();
            decoding = true;
            // The path is copied and the results go to locals so that decoding runs without the
            // lock. The request itself stays alive meanwhile, because `order` gives up only
            // requests marked decoded.
            std::string path = request->fullPath;
            lock.unlock();
            Image image;
            std::string error;
            bool ok = decodeImageFile(path, image, &error);
            lock.lock();
            request->image = std::move(image);
            request->error = std::move(error);
            request->ok = ok;
            request->decoded = true;
            // Failed decodes count too, since delivery subtracts one for each request that had a
            // path.
            ++decodedWaiting;
            decoding = false;
            decodedOne.notify_all();
        }
    }
};

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

// Defined here, where `Loader` is a complete type, as destroying the `unique_ptr` to it requires.
TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

Texture2D* TextureCache::addImage(const std::string& file) {
    std::string whyNot;
    Texture2D* texture = addImage(file, whyNot);
    if (!texture) warnUnreadable(file, whyNot);
    return texture;
}

// A failure is not remembered: the next call for the same name looks for the file again.
Texture2D* TextureCache::addImage(const std::string& file, std::string& whyNot) {
    if (Texture2D* cached = textureForKey(file)) return cached;
    std::string path = FileUtils::shared().fullPath(file);
    if (path.empty()) {
        whyNot = "no such file in the assets";
        return nullptr;
    }
    Image image;
    if (!decodeImageFile(path, image, &whyNot)) return nullptr;
    warnIfMisnamed(file, image);
    Texture2D* texture = Texture2D::createFromFile(file, path, std::move(image));
    textures_[file] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture2D*)> done) {
    addImageAsync(file, nullptr, std::move(done));
}

void TextureCache::addImageAsync(const std::string& file, Ref* target, std::function<void(Texture2D*)> done) {
    if (Texture2D* cached = textureForKey(file)) {
        // Keeps `target` alive through the callback, which might drop the last other reference to
        // it.
        RefPtr<Ref> keep = target;
        if (done) done(cached);
        return;
    }
    // The thread starts with the first request that misses the cache, taking over a hold set
    // before it existed.
    if (!loader_) loader_ = std::make_unique<Loader>(decodesHeld_);
    auto request = std::make_unique<Loader::Request>();
    request->file = file;
    request->fullPath = FileUtils::shared().fullPath(file);
    request->done = std::move(done);
    request->target = target;
    std::lock_guard<std::mutex> lock(loader_->mutex);
    if (request->fullPath.empty()) {
        // Nothing to decode, but it still completes in its turn.
        request->decoded = true;
        request->error = "no such file in the assets";
        loader_->order.push_back(std::move(request));
        return;
    }
    // The raw pointer is taken before the move empties `request`. Both pushes happen under one
    // lock, so the loader cannot see the request before `order` owns it.
    loader_->work.push_back(request.get());
    loader_->order.push_back(std::move(request));
    loader_->wake.notify_one();
}

void TextureCache::holdDecodes() {
    decodesHeld_ = true;
    if (!loader_) return;
    std::lock_guard<std::mutex> lock(loader_->mutex);
    loader_->held = true;
}

void TextureCache::releaseDecodes() {
    decodesHeld_ = false;
    if (!loader_) return;
    {
        std::lock_guard<std::mutex> lock(loader_->mutex);
        loader_->held = false;
    }
    loader_->wake.notify_one();
}

size_t TextureCache::processAsyncCompletions(size_t limit) {
    if (!loader_) return 0;
    // Held decodes would never come.
    if (waitForDecodes_ && decodesHeld_) releaseDecodes();
    std::vector<std::unique_ptr<Loader::Request>> ready;
    {
        std::unique_lock<std::mutex> lock(loader_->mutex);
        if (waitForDecodes_) {
            Loader& l = *loader_;
            // A full loader also ends the wait: it sleeps until this thread takes images out, so
            // waiting for an empty `work` would block both for good.
            l.decodedOne.wait(lock, [&] {
                return (l.work.empty() && !l.decoding) || l.decodedWaiting >= kLoaderQueueDepth;
            });
        }
        // Stops at the first undecoded request: if A is still decoding and B is done, neither is
        // delivered, and B follows A in a later call.
        while (ready.size() < limit && !loader_->order.empty() && loader_->order.front()->decoded) {
            // A request without a path never passed through the loader, so it was never counted.
            if (!loader_->order.front()->fullPath.empty()) --loader_->decodedWaiting;
            ready.push_back(std::move(loader_->order.front()));
            loader_->order.pop_front();
        }
    }
    if (ready.empty()) return 0;
    loader_->wake.notify_one();
    // The lock is released by now, so `done` may call `addImageAsync`, which takes the same mutex.
    // What it queues goes to `order`, not `ready`, and waits for a later call.
    for (auto& request : ready) {
        // The name may have been loaded since the request was made, by `addImage` or an earlier
        // duplicate request; that texture is then used and this decode is discarded, even a failed
        // one.
        Texture2D* texture = textureForKey(request->file);
        if (!texture) {
            if (request->ok) {
                warnIfMisnamed(request->file, request->image);
                texture = Texture2D::createFromFile(request->file, request->fullPath, std::move(request->image));
                textures_[request->file] = texture;
            } else {
                warnUnreadable(request->file, request->error);
            }
        }
        if (request->done) request->done(texture);
    }
    return ready.size();
}

size_t TextureCache::pendingAsyncCount() const {
    if (!loader_) return 0;
    std::lock_guard<std::mutex> lock(loader_->mutex);
    return loader_->order.size();
}

void TextureCache::reloadAllTextures() {
    // Called because the context was replaced: whatever the engine made in
    // the old one is gone.
    gl::newContext();
    Texture2D::reloadAll();
}

Texture2D* TextureCache::textureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Requests in flight are not cancelled; their delivery puts textures into the map again.
void TextureCache::removeAllTextures() { textures_.clear(); }

size_t TextureCache::byteSize() const {
    size_t bytes = 0;
    for (const auto& entry : textures_)
        if (entry.second) bytes += entry.second->byteSize();
    return bytes;
}

}  // namespace zv
