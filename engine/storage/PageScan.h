#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zv {

/// Reading a store file by SQLite's documented file format alone, for what
/// SQLite itself refuses to read: a damaged header, schema, index page,
/// rowid or cell pointer then costs no row whose own bytes are intact.
///
/// A row of the store is a table-leaf cell: its payload size and rowid
/// (varints), then a record of two columns, a text key and an integer
/// value. The scan looks for such a cell at every byte of a page, trusting
/// neither the page header nor the cell pointers, and checks everything a
/// cell says of itself (the header size, the serial types, the payload size
/// adding up, the key being text).

/// One row found in a page, with where its cell starts.
struct ScannedRow {
    std::string key;
    long long value = 0;
    size_t offset = 0;
};

/// The rows one page still holds; its b-tree page header starts at
/// `headerOffset` (100 on the first page). An index page holds the same keys,
/// each with a rowid where a value would be: a page whose type byte says index
/// or interior gives nothing, and so does one whose type byte is damaged
/// where more cells read as index cells than as table cells.
std::vector<ScannedRow> rowsOnPage(const unsigned char* page, size_t size, size_t headerOffset);

/// The page size the file's header gives, or 0 when it is not a valid one.
size_t headerPageSize(const std::string& bytes);

/// What is wrong with the first 100 bytes of a database file, by the file
/// format ("" when nothing is, or the file is too short to have a header):
/// SQLite refuses some such files as "unsupported", not as damaged.
std::string headerDamage(const std::string& header);
/// `headerDamage` of the file at `path`.
std::string headerDamageOfFile(const std::string& path);

/// Every row the pages of `bytes` hold, the largest value of a key winning,
/// values outside the int range read as the nearer bound. The page size is
/// the header's, or when that is damaged the one whose pages start with type bytes.
std::map<std::string, int> scanStoreBytes(const std::string& bytes);
/// As `scanStoreBytes`, on the file at `path` (nothing when it cannot be read).
std::map<std::string, int> scanStoreFile(const std::string& path);

}  // namespace zv
