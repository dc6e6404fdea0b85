#pragma once

#include <cstddef>
#include <cstdint>

// Entries that feed arbitrary bytes to the readers of outside input, each
// through the same call the game makes. The libFuzzer programs call them, and
// the normal suite replays the seed corpus and every input that once crashed.
// Each writes the bytes to a file in a scratch directory of its own, since
// the readers take files. A broken invariant aborts, so the fuzzer reports it.
namespace zv::fuzz {

/// A sprite-sheet property list, read into the sprite-frame cache (its
/// texture, when it names the default one, is a real small PNG).
int spriteSheet(const uint8_t* data, size_t size);
/// An image file, decoded by the texture cache's loader thread.
int image(const uint8_t* data, size_t size);
/// An input script file, read and checked, then played against a target
/// that accepts every command.
int script(const uint8_t* data, size_t size);
/// A progress store file: opened, read, written and flushed; a value whose
/// flush succeeded must read back after reopening.
int progressStore(const uint8_t* data, size_t size);

}  // namespace zv::fuzz
