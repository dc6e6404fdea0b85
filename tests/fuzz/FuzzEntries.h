#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Entries that feed arbitrary bytes to the readers of outside input, each
// through the same call the game makes. The libFuzzer programs call them, and
// the normal suite replays the seed corpus and every input that once crashed.
// Each writes the bytes to a file in a scratch directory of its own, since
// the readers take files. A broken invariant aborts, so the fuzzer reports it;
// what the reader made of the input goes to `outcome`, for the suite to check.
// Every entry returns 0, as libFuzzer wants.
namespace zv::fuzz {

/// What one input came to.
struct Outcome {
    /// The reader took the input: a sheet gave frames, an image a texture, a
    /// script parsed (and its run came to an end), a store's flush was acknowledged.
    bool accepted = false;
    /// Sprite frames read, the texture's width in pixels, or commands parsed.
    size_t items = 0;
    /// Frames, textures, pending loads and pooled objects still held once the
    /// entry has cleaned up: each input must leave none for the next.
    size_t leftOver = 0;
    /// The reader's reason for refusing, where it gives one (scripts).
    std::string why;
    /// Stores: the input's bytes are still on disk, as the store file left
    /// as it was or as the damaged file set aside beside the fresh one.
    bool inputKept = false;
};

/// A sprite-sheet property list, read into the sprite-frame cache (its
/// texture, when it names the default one, is a real small PNG).
int spriteSheet(const uint8_t* data, size_t size, Outcome* outcome = nullptr);
/// An image file, decoded by the texture cache's loader thread.
int image(const uint8_t* data, size_t size, Outcome* outcome = nullptr);
/// An input script file, read and checked, then played against a target
/// that accepts every command.
int script(const uint8_t* data, size_t size, Outcome* outcome = nullptr);
/// A progress store file: opened, read, written and flushed; a value whose
/// flush succeeded must read back after reopening. The outcome's `items` is
/// "Level0" as it reads back then (0 when nothing was flushed).
int progressStore(const uint8_t* data, size_t size, Outcome* outcome = nullptr);

/// A replay file, read and checked as --watch, --race and --replay-info
/// read it; one it takes must encode back to the same bytes. The outcome's
/// `items` is its frame count.
int replay(const uint8_t* data, size_t size, Outcome* outcome = nullptr);

}  // namespace zv::fuzz
