// Every seed of the fuzzers and every input that once made one fail, played
// through the same entries in the normal suite (the sanitizer build catches
// what a plain build would not), and checked for what it must come to: taken
// or refused, what the reader got out of it, and nothing left behind in the
// engine's caches for the next input. A new file needs its row below.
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
using zv::fuzz::Outcome;

struct Target {
    const char* name;
    int (*entry)(const uint8_t*, size_t, Outcome*);
};

const Target kTargets[] = {
    {"sheet", zv::fuzz::spriteSheet},
    {"image", zv::fuzz::image},
    {"script", zv::fuzz::script},
    {"store", zv::fuzz::progressStore},
    {"replay", zv::fuzz::replay},
};

/// What one file of corpus/ or regressions/ must come to.
struct Expected {
    const char* file;
    bool accepted;
    size_t items;     ///< frames, pixels wide, commands, or a store's Level0 read back
    bool inputKept;   ///< stores: the file's bytes still on disk
    const char* why;  ///< part of the reader's reason, "" when it gives none
};

const Expected kInputs[] = {
    {"corpus/sheet/format0.plist", true, 1, false, ""},
    {"corpus/sheet/format2.plist", true, 2, false, ""},
    {"corpus/sheet/format3.plist", true, 1, false, ""},
    {"corpus/image/gray.png", true, 5, false, ""},
    {"corpus/image/palette-transparent.png", true, 4, false, ""},
    {"corpus/image/rgb.png", true, 6, false, ""},
    {"corpus/image/rgba.png", true, 8, false, ""},
    {"corpus/image/tiny.jpg", true, 12, false, ""},
    {"corpus/script/crlf.txt", true, 3, false, ""},
    {"corpus/script/every-command.txt", true, 11, false, ""},
    {"corpus/script/home.txt", true, 6, false, ""},
    // An empty file becomes a fresh store.
    {"corpus/store/empty.sqlite", true, 0, false, ""},
    // A write keeps the progress beside it: Level0 still holds its 3 stars.
    {"corpus/store/progress.sqlite", true, 3, false, ""},
    // A text where a number belongs spoils only its own row.
    {"corpus/store/text-value.sqlite", true, 2147483647, false, ""},
    // A table the store did not make: the file is kept whole under another name, never written.
    {"corpus/store/wrong-shape.sqlite", true, 0, true, ""},
    // Stores as the game leaves them: 4096-byte pages, three of them.
    {"corpus/store/full-progress.sqlite", true, 0, false, ""},
    {"corpus/store/early-progress.sqlite", true, 2, false, ""},
    // Tries as the game saves them: a clear with its inputs and path, a try left at once.
    {"corpus/replay/cleared.zvreplay", true, 2173, false, ""},
    {"corpus/replay/left.zvreplay", true, 31, false, ""},
    // A chunk length past the file's end: refused before libpng reads on.
    {"regressions/image/chunk-past-the-end.png", false, 0, false, ""},
    // A PNG signature four bytes in: images are read by their content, from its start.
    {"regressions/image/svg-head-png-body.png", false, 0, false, ""},
    // Its vertical-tab line is blank but for a comment; the first byte there that is not text is refused, named.
    {"regressions/script/vertical-tab-line.txt", false, 0, false, ":4: a control character (\\x01) at column 7"},
    // A key index that disagrees with its table fails the check at open: the
    // file is set aside whole, its good row salvaged into a fresh store.
    {"regressions/store/index-disagrees-with-table.sqlite", true, 2147483647, true, ""},
    // Tables that would let a flush report success for a write that never read
    // back: kept whole under another name, a fresh store in their place.
    {"regressions/store/key-of-another-collation.sqlite", true, 0, true, ""},
    {"regressions/store/trigger-drops-writes.sqlite", true, 0, true, ""},
};

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const Expected* rowFor(const std::string& file) {
    for (const Expected& row : kInputs)
        if (file == row.file) return &row;
    return nullptr;
}

TEST(FuzzCorpus, EverySeedAndEveryPastFailureComesToWhatItsRowSays) {
    const fs::path root(ZV_FUZZ_DIR);
    int played = 0;
    for (const char* folder : {"corpus", "regressions"})
        for (const Target& target : kTargets) {
            fs::path dir = root / folder / target.name;
            if (!fs::is_directory(dir)) continue;
            for (const auto& entry : fs::directory_iterator(dir)) {
                if (!entry.is_regular_file()) continue;
                std::string file = fs::relative(entry.path(), root).string();
                SCOPED_TRACE(file);
                const Expected* row = rowFor(file);
                if (!row) {
                    ADD_FAILURE() << "no row in kInputs: say what this input must come to";
                    continue;
                }
                std::string bytes = contentsOf(entry.path());
                Outcome outcome;
                EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &outcome), 0);
                EXPECT_EQ(outcome.accepted, row->accepted) << outcome.why;
                EXPECT_EQ(outcome.items, row->items);
                if (std::string(target.name) == "store") {
                    EXPECT_EQ(outcome.inputKept, row->inputKept);
                }
                EXPECT_NE(outcome.why.find(row->why), std::string::npos) << outcome.why;
                EXPECT_EQ(outcome.leftOver, 0u) << "frames, textures, loads or pooled objects left for the next input";
                ++played;
            }
        }
    EXPECT_EQ(played, int(std::size(kInputs))) << "a row whose file is gone";
}

}  // namespace
