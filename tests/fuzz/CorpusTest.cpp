// Every seed of the fuzzers and every input that once made one fail, played
// through the same entries in the normal suite (the sanitizer build catches
// what a plain build would not).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*entry)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"sheet", zv::fuzz::spriteSheet},
    {"image", zv::fuzz::image},
    {"script", zv::fuzz::script},
    {"store", zv::fuzz::progressStore},
};

std::vector<uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Plays every file of `folder`/<target> through the target's entry; the number played.
int playAll(const Target& target, const fs::path& folder) {
    int played = 0;
    fs::path dir = folder / target.name;
    if (!fs::is_directory(dir)) return 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        std::vector<uint8_t> bytes = bytesOf(entry.path());
        EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
        ++played;
    }
    return played;
}

TEST(FuzzCorpus, EverySeedAndEveryPastCrashPlaysThrough) {
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        EXPECT_GT(playAll(target, fs::path(ZV_FUZZ_DIR) / "corpus"), 0) << "no seeds for " << target.name;
        playAll(target, fs::path(ZV_FUZZ_DIR) / "regressions");
    }
}

}  // namespace
