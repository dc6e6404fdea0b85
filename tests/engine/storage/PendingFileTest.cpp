// The side file an exit leaves when it cannot reach the store: one
// checksummed line a write, merged at the next open as far as it is intact.
#include "engine/storage/PendingFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/StoreFixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace test;

TEST(PendingLine, AnIntactLineReadsBackAndAnyDamageIsRefused) {
    const std::string good = pending_file::formatLine("Level7", {Merge::KeepLarger, 3});
    // The newline is checked first because the next step drops the last character blindly;
    // `parseLine` is given lines without it.
    ASSERT_EQ(good.back(), '\n');
    const std::string line = good.substr(0, good.size() - 1);
    struct Case {
        const char* name;
        std::string line;
        bool intact;
    };
    // The checksum is the last field, so cutting at the last space leaves everything it covers and
    // drops the space too.
    auto body = [](const std::string& text) { return text.substr(0, text.find_last_of(' ')); };
    // Each damaged case breaks one thing. "max 2" replaces the five characters "max 3" while the
    // old checksum stays, so only the checksum can give it away. The random bytes carry an
    // explicit length of 11.
    const std::vector<Case> cases = {
        {"as written", line, true},
        {"cut short", line.substr(0, line.size() - 3), false},
        {"a value changed", "max 2" + line.substr(5), false},
        {"the checksum changed", body(line) + " 00000000", false},
        {"no checksum", body(line), false},
        {"empty", "", false},
        {"random bytes", std::string("\x01\xff max 3 zz", 11), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string key;
        PendingWrite write;
        EXPECT_EQ(pending_file::parseLine(c.line, key, write), c.intact);
        if (c.intact) {
            EXPECT_EQ(key, "Level7");
            EXPECT_EQ(write.merge, Merge::KeepLarger);
            EXPECT_EQ(write.value, 3);
        }
    }
    // Every kind, an empty key, a key of any bytes, the int range's ends.
    for (const auto& [key, write] : std::vector<std::pair<std::string, PendingWrite>>{
             {"", {Merge::Replace, INT32_MIN}}, {"a b\nc\xff", {Merge::Add, INT32_MAX}}, {"Launched", {Merge::Add, 1}}}) {
        // Only the final character is stripped, so the newline inside the second key must survive
        // the round trip by the format's own means.
        std::string text = pending_file::formatLine(key, write), readKey;
        PendingWrite read;
        ASSERT_TRUE(pending_file::parseLine(text.substr(0, text.size() - 1), readKey, read)) << text;
        EXPECT_EQ(readKey, key);
        EXPECT_EQ(read.merge, write.merge);
        EXPECT_EQ(read.value, write.value);
    }
}

TEST(PendingFile, TheNextOpenMergesEveryIntactLineOfEverySideFileAndRemovesThem) {
    const fs::path dir = fs::temp_directory_path() / ("zv-pending-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / KeyValueStore::kFileName;
    // Level3 starts at 1, below both the 3 sent to the side file and the 2 the damage makes of it,
    // so merging either would show.
    writeStore(file, {{"Launched", 41}, {"Level3", 1}});
    std::string why;
    // Two exits, one of which could not have the directory's lock; the
    // second line of the first was damaged and a third cut short by a kill.
    const std::string side = pending_file::nameFor(file.string());
    ASSERT_TRUE(pending_file::append(side, {{"Launched", {Merge::Add, 1}}, {"Level3", {Merge::KeepLarger, 3}}}, why)) << why;
    std::string text = readAll(side);
    // The first line is an add, so the first "max 3" is Level3's; offset 4 is its digit, and the
    // checksum is left as it was.
    text[text.find("max 3") + 4] = '2';
    writeAll(side, text + pending_file::formatLine("Level4", {Merge::KeepLarger, 2}).substr(0, 10));
    ASSERT_TRUE(pending_file::append(side + "-4242", {{"Launched", {Merge::Add, 1}}, {"Level5", {Merge::KeepLarger, 2}}}, why));

    testing::internal::CaptureStderr();
    KeyValueStore store;
    EXPECT_TRUE(store.open(dir.string()));
    const std::string log = testing::internal::GetCapturedStderr();
    // 41 stored, plus 1 from each side file.
    EXPECT_EQ(store.getIntegerForKey("Launched", 0), 43);
    EXPECT_EQ(store.getIntegerForKey("Level3", 0), 1) << "a damaged line was taken";
    // The default of -1 tells a missing key from a stored value.
    EXPECT_EQ(store.getIntegerForKey("Level4", -1), -1) << "a line cut short was taken";
    EXPECT_EQ(store.getIntegerForKey("Level5", 0), 2);
    // Level3's altered line and Level4's stump are counted together in a single log line.
    EXPECT_EQ(lineCount(log), 1u) << log;
    EXPECT_NE(log.find("2 damaged lines"), std::string::npos) << log;
    // Closed before the outside tool reads the file, so the rows compared are those on disk.
    store.close();
    EXPECT_EQ(sqlite3Tool(file, "SELECT key, value FROM kv ORDER BY key;"), "Launched|43\nLevel3|1\nLevel5|2\n");
    // The damaged file goes too: if either stayed, the next open would add its Launched line
    // again.
    EXPECT_FALSE(fs::exists(side));
    EXPECT_FALSE(fs::exists(side + "-4242"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zv
