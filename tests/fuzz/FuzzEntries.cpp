/*
 * Turns one byte string at a time into a file on disk, runs the real reader over it and aborts the
 * process when a promised property fails. Each entry keeps one static scratch directory for the
 * life of the process and overwrites the same file name in it, so consecutive inputs reuse the
 * setup. The engine's caches, file lookup and autorelease pool are process-wide singletons shared
 * between entries, so the sheet and image entries point the lookup at their own directory on every
 * call and empty the caches before reporting. `report` then measures what is still held.
 */
#include "tests/fuzz/FuzzEntries.h"

#include <sched.h>   // sched_yield while the loader decodes
#include <stdlib.h>  // mkdtemp

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <zlib.h>

#include "app/ReplayFiles.h"
#include "app/Script.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/KeyValueStore.h"

namespace zv::fuzz {

namespace {

/// A fresh directory for one kind of input, removed when the process ends.
/// On tmpfs when there is one: the store fsyncs, and inputs come thousands a second.
class Scratch {
public:
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    // mkdtemp replaces the X's in place, so `pattern` holds the real directory name only after the
    // call. The log level is process-wide and stays silent once the first entry has built its
    // directory.
    explicit Scratch(const char* kind) {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/zoomvale-fuzz-" + kind + "-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        // The readers' warnings would drown the fuzzer's own output.
        Log::setLevel(LogLevel::Silent);
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor. An abort
    // skips static destructors, so a failing input leaves its directory on disk.
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const uint8_t* data, size_t size) const {
        // Truncation matters because the name is reused: a short input must not keep the tail of a
        // longer one before it.
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    /// Removes everything the last input left behind.
    void clear() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(entry.path());
    }

private:
    std::string dir_;
};

// Used instead of assert, which a build with NDEBUG would compile away along with the condition.
void check(bool condition) {
    if (!condition) std::abort();
}

/// Frames, textures, loads and pooled objects the engine still holds.
size_t heldByTheEngine() {
    return SpriteFrameCache::shared().frameCount() + TextureCache::shared().textureCount() +
           TextureCache::shared().pendingAsyncCount() + AutoreleasePool::shared().size();
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Fills `outcome` when the caller asked for one.
void report(Outcome* outcome, bool accepted, size_t items) {
    // The fuzzer passes no outcome. `why` and `inputKept` are not reset here, so the caller must
    // hand in a fresh Outcome; entries that set them do so after this call.
    if (!outcome) return;
    outcome->accepted = accepted;
    outcome->items = items;
    outcome->leftOver = heldByTheEngine();
}

/// Accepts every command; a screenshot or surface "fails" for every other
/// one, so the runner's failure path is played too.
class AcceptingTarget : public ScriptTarget {
public:
    void touch(TouchPhase, int, float, float) override {}
    void back() override {}
    void background() override {}
    void foreground() override {}
    bool newSurface(int width, int height, std::string& error) override {
        check(width > 0 && height > 0);
        return accept(error);
    }
    bool screenshot(const std::string& path, std::string& error) override {
        check(!path.empty());
        return accept(error);
    }
    void dump() override {}
    void key(int, bool) override {}
    bool padConnect(std::string& error) override { return accept(error); }
    void padDisconnect() override {}
    void padButton(int, bool) override {}
    void padAxis(int, float value) override { check(value >= -1 && value <= 1); }

private:
    bool accept(std::string& error) {
        // The counter is shared by surfaces, screenshots and pad connections: calls 1, 3 and 5 are
        // refused, 2 and 4 succeed. It starts at zero for each input, so a given script always
        // meets the same refusals.
        if ((++calls_ & 1) == 0) return true;
        error = "refused";
        return false;
    }
    unsigned calls_ = 0;
};

}  // namespace

int spriteSheet(const uint8_t* data, size_t size, Outcome* outcome) {
    static const Scratch scratch("sheet");
    // Written once, on the first call, and it needs `scratch` constructed above it. The buffer is
    // 16 * 16 pixels of 4 bytes, 1024 in all.
    static const bool textureWritten = [] {
        Image texture;
        texture.width = texture.height = 16;
        texture.hasAlpha = true;
        texture.pixels.assign(16 * 16 * 4, 200);
        std::string error;
        return writePNG(scratch.path("sheet.png"), texture, &error);
    }();
    check(textureWritten);
    FileUtils::shared().setAssetRoot(scratch.dir());
    FileUtils::shared().setResourceDirectory("");
    scratch.write("sheet.plist", data, size);
    SpriteFrameCache& frames = SpriteFrameCache::shared();
    frames.addSpriteFramesWithFile("sheet.plist");
    // Counted before the caches are emptied, since `report` runs afterwards and would find no
    // frames.
    size_t read = frames.frameCount();
    frames.removeAllSpriteFrames();
    TextureCache::shared().removeAllTextures();
    AutoreleasePool::shared().drain();
    report(outcome, read > 0, read);
    return 0;
}

int image(const uint8_t* data, size_t size, Outcome* outcome) {
    static const Scratch scratch("image");
    FileUtils::shared().setAssetRoot(scratch.dir());
    FileUtils::shared().setResourceDirectory("");
    scratch.write("image.png", data, size);
    TextureCache& cache = TextureCache::shared();
    bool delivered = false;
    size_t width = 0;
    // The callback writes to locals by reference, so this function must not return before it has
    // run; the loop below waits for that. A null texture leaves `width` at 0, which is reported as
    // a refusal.
    cache.addImageAsync("image.png", [&](Texture2D* texture) {
        delivered = true;
        if (texture) check(texture->pixelsWide() > 0 && texture->pixelsHigh() > 0);
        if (texture) width = size_t(texture->pixelsWide());
    });
    while (!delivered) {
        cache.processAsyncCompletions();
        if (!delivered) sched_yield();
    }
    cache.removeAllTextures();
    AutoreleasePool::shared().drain();
    report(outcome, width > 0, width);
    return 0;
}

int script(const uint8_t* data, size_t size, Outcome* outcome) {
    static const Scratch scratch("script");
    scratch.write("script.txt", data, size);
    Script parsed;
    std::string error;
    if (!loadScript(scratch.path("script.txt"), parsed, error)) {
        check(!error.empty());
        report(outcome, false, 0);
        if (outcome) outcome->why = error;
        return 0;
    }
    // A clock that leaps ahead, so most waits are over at the next step.
    AcceptingTarget target;
    ScriptRunner runner(parsed);
    unsigned long frames = 0;
    double seconds = 0;
    bool ended = false;
    // The bound stops a runner that never finishes from hanging the fuzzer. With 3 commands the
    // loop makes at most 9 steps (0 to 8); a script still running after them is reported as not
    // accepted.
    for (size_t step = 0; step <= 2 * parsed.commands.size() + 2 && !ended; ++step) {
        ScriptRunner::Status status = runner.step(target, frames, seconds);
        if (status == ScriptRunner::Status::Failed) check(!runner.error().empty());
        ended = status != ScriptRunner::Status::Running;
        frames += 1ul << 32;
        seconds += 1e9;
    }
    report(outcome, ended, parsed.commands.size());
    return 0;
}

namespace {

// A replay the reader took must write back to a file that reads the same.
void checkReadsBack(const Replay& read) {
    check(read.path.size() == Replay::pathSamplesFor(read.frames()));
    // The input's own bytes are not compared, only the first encoding with the encoding of what it
    // decodes to. Comparing encodings covers whatever fields the format stores without listing
    // them here.
    std::vector<uint8_t> again = encodeReplay(read);
    Replay reread;
    std::string error;
    check(decodeReplay(again, reread, error) && encodeReplay(reread) == again);
}

}  // namespace

int replay(const uint8_t* data, size_t size, Outcome* outcome) {
    static const Scratch scratch("replay");
    scratch.write("try.zvreplay", data, size);
    Replay read;
    std::string error;
    bool taken = replay_files::read(scratch.path("try.zvreplay"), read, error);
    if (taken) {
        checkReadsBack(read);
    } else {
        // One line, naming the file.
        check(error.rfind(scratch.path("try.zvreplay") + ": ", 0) == 0 && error.find('\n') == std::string::npos);
    }
    // The same bytes with their checksum made right: what a hostile file
    // would hold, so the fields and the packed frames behind it are read too.
    if (size >= 16) {
        // Bytes 12 to 15 hold the checksum, which covers everything from byte 16 on; hence the
        // minimum size of 16, where the covered part is empty. The work is done on a copy because
        // the fuzzer's input must stay unchanged.
        std::vector<uint8_t> signed_(data, data + size);
        uint32_t crc = uint32_t(crc32(0, signed_.data() + 16, uInt(size - 16)));
        // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
        for (int i = 0; i < 4; ++i) signed_[12 + size_t(i)] = uint8_t(crc >> (8 * i));
        Replay hostile;
        std::string why;
        if (decodeReplay(signed_, hostile, why)) checkReadsBack(hostile);
        else check(!why.empty() && why.find('\n') == std::string::npos);
    }
    // Only the untouched input decides the outcome; the copy with the corrected checksum can abort
    // but never changes what is reported.
    report(outcome, taken, taken ? read.frames() : 0);
    if (outcome && !taken) outcome->why = error;
    return 0;
}

int progressStore(const uint8_t* data, size_t size, Outcome* outcome) {
    static const Scratch scratch("store");
    // Opening a store can leave further files beside it, and one left by an earlier input could be
    // mistaken below for this input being kept.
    scratch.clear();
    const std::string file = scratch.path(KeyValueStore::kFileName);
    scratch.write(KeyValueStore::kFileName, data, size);
    int launched = 0, cleared = 0;
    bool flushed = false;
    {
        // The game's own kinds of write: a launch added, a count raised.
        KeyValueStore store;
        // The result is ignored on purpose of the flow: whether the later flush succeeds is what
        // decides acceptance.
        store.openFile(file);
        store.getIntegerForKey("Level0", 2);
        store.addToIntegerForKey("Launched", 1);
        store.raiseIntegerForKey("LevelsCleared", 1);
        flushed = store.flush();
        launched = store.getIntegerForKey("Launched", 0);
        cleared = store.getIntegerForKey("LevelsCleared", 0);
        if (flushed) check(cleared >= 1);
    }
    int level0 = 0;
    if (flushed) {
        // What a flush acknowledged is on disk, whatever the file held before.
        KeyValueStore reopened;
        // The first store has gone out of scope by now, so these values come from the file and not
        // from its memory.
        check(reopened.openFile(file));
        // The default is deliberately one off the expected value: if 42 was flushed and the key is
        // missing, the read gives 41 and the check fails.
        check(reopened.getIntegerForKey("Launched", launched - 1) == launched);
        check(reopened.getIntegerForKey("LevelsCleared", cleared - 1) == cleared);
        level0 = reopened.getIntegerForKey("Level0", 0);
    }
    // A negative value would wrap to a huge size_t, so it is reported as 0.
    report(outcome, flushed, size_t(level0 < 0 ? 0 : level0));
    if (outcome) {
        const std::string input(reinterpret_cast<const char*>(data), size);
        for (const auto& entry : std::filesystem::directory_iterator(scratch.dir())) {
            std::string name = entry.path().filename().string();
            const std::string store = KeyValueStore::kFileName;
            // Besides the store itself, only names that begin with it plus one of the two suffixes
            // count, whatever follows the suffix. Other files in the directory are ignored even if
            // their bytes match.
            bool candidate = name == store || name.rfind(store + ".corrupt-", 0) == 0 || name.rfind(store + ".foreign-", 0) == 0;
            if (candidate && contentsOf(entry.path().string()) == input) outcome->inputKept = true;
        }
    }
    return 0;
}

}  // namespace zv::fuzz
