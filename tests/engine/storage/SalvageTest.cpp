// What a damaged store file still gives up, row by row: exactly the rows
// whose own bytes survive, for each kind of damage.
#include "engine/storage/PageScan.h"
#include "engine/storage/StoreSalvage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/storage/StoreFixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr size_t kPage = 4096;
constexpr unsigned char kTableLeaf = 0x0d, kIndexLeaf = 0x0a;

/// Where the table's own cell for `key` is: the occurrence of the key's text
/// on a page whose type byte says table leaf (its index holds the key too).
size_t tableCellKey(const std::string& bytes, const std::string& key) {
    // The whole key, not the start of a longer one ("Level1" in "Level17"):
    // the record's header just before it gives the key's serial type (a
    // varint), then the value's (one byte).
    std::string type;
    for (size_t st = 13 + 2 * key.size(); st; st >>= 7) type.insert(type.begin(), char((st & 0x7f) | (type.empty() ? 0 : 0x80)));
    for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
        const size_t page = at / kPage * kPage;
        if (at > type.size() && bytes.compare(at - 1 - type.size(), type.size(), type) == 0 &&
            static_cast<unsigned char>(bytes[page == 0 ? 100 : page]) == kTableLeaf)
            return at;
    }
    ADD_FAILURE() << "no table cell for " << key;
    return 0;
}

/// The page whose type byte is `type`, after page 1.
size_t pageOfType(const std::string& bytes, unsigned char type) {
    for (size_t page = kPage; page < bytes.size(); page += kPage)
        if (static_cast<unsigned char>(bytes[page]) == type) return page;
    return std::string::npos;
}

class Salvage : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zv-salvage-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "store";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, file_;
};

// The full store's three pages: the schema, the table's leaf, its key index.
// Each damage names the rows it costs; every other row must come back with
// its value, and no row may come back with a value it never had.
TEST_F(Salvage, ThePageScanGivesBackExactlyTheRowsWhoseBytesSurvive) {
    const std::map<std::string, int> progress = fullProgress();
    writeStore(file_, progress);
    const std::string original = readAll(file_);
    ASSERT_EQ(original.size(), 3 * kPage);
    ASSERT_NE(pageOfType(original, kIndexLeaf), std::string::npos);

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        std::vector<std::string> lost;
    };
    auto flip = [](std::string& bytes, size_t at) { bytes[at] = char(bytes[at] ^ 0xff); };
    const std::vector<Case> cases = {
        {"intact", [](std::string&) {}, {}},
        {"a byte of the table's CREATE text", [&](std::string& b) { flip(b, b.find("CREATE TABLE kv") + 7); }, {}},
        {"the page size in the header", [&](std::string& b) { flip(b, 16); flip(b, 17); }, {}},
        {"the whole file header", [](std::string& b) { for (size_t i = 0; i < 100; ++i) b[i] = char(0x5a); }, {}},
        {"the key index page truncated away", [](std::string& b) { b.resize(2 * kPage); }, {}},
        {"the table page's type byte", [&](std::string& b) { flip(b, pageOfType(b, kTableLeaf)); }, {}},
        // Its keys with their rowids where values would be: none may be taken for a value.
        {"the index page's type byte", [&](std::string& b) { flip(b, pageOfType(b, kIndexLeaf)); }, {}},
        {"a cell pointer", [&](std::string& b) { flip(b, pageOfType(b, kTableLeaf) + 8); }, {}},
        {"every cell pointer", [&](std::string& b) {
             for (size_t i = 8; i < 8 + 2 * 33; ++i) flip(b, pageOfType(b, kTableLeaf) + i);
         }, {}},
        // Payload size, rowid, header size: Level17's own bytes before its key.
        {"a rowid byte", [&](std::string& b) { flip(b, tableCellKey(b, "Level17") - 4); }, {"Level17"}},
        {"a payload size", [&](std::string& b) { flip(b, tableCellKey(b, "Level17") - 5); }, {"Level17"}},
        {"a key's text", [&](std::string& b) { flip(b, tableCellKey(b, "Level17") + 5); }, {"Level17"}},
        {"the table's page overwritten", [&](std::string& b) {
             const size_t page = pageOfType(b, kTableLeaf);
             for (size_t i = 0; i < kPage; ++i) b[page + i] = char(i * 7);
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = original;
        c.damage(bytes);
        std::map<std::string, int> expected = progress;
        for (const std::string& key : c.lost) expected.erase(key);
        if (std::string(c.name) == "the table's page overwritten") expected.clear();
        EXPECT_EQ(scanStoreBytes(bytes), expected);
    }
}

// SQLite's own scan, in rowid order past a page it cannot read: it must step
// back to the first readable row after the bad page, so the only rows lost
// are those on it.
TEST_F(Salvage, SqlitesScanLosesOnlyTheRowsOnAnUnreadablePage) {
    std::map<std::string, int> many;
    for (int i = 0; i < 400; ++i) many["key number " + std::to_string(1000 + i) + std::string(40, 'x')] = i;
    writeStore(file_, many);
    std::string bytes = readAll(file_);
    // A table leaf in the middle: the page holding the 200th row.
    const size_t page = tableCellKey(bytes, "key number 1200" + std::string(40, 'x')) / kPage * kPage;
    std::map<std::string, int> expected;
    for (auto& [key, value] : many)
        if (tableCellKey(bytes, key) / kPage * kPage != page) expected[key] = value;
    ASSERT_GT(expected.size(), 300u);
    ASSERT_LT(expected.size(), many.size());
    for (size_t i = page; i < page + kPage; ++i) bytes[i] = static_cast<char>(0xC3 ^ (i * 13));
    writeAll(file_, bytes);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(salvageRows(db), expected);
    EXPECT_EQ(salvageFile(db, file_.string()), expected);
    sqlite3_close(db);
}

}  // namespace
}  // namespace zv
