#pragma once

#include <map>
#include <string>

struct sqlite3;

namespace zv {

/// Every row of table `kv` that a damaged file still gives up. The rows are
/// read in rowid order from the table itself (never through its key index,
/// which may be the damaged part); where a page cannot be read the scan
/// skips ahead to the next rowid that can, so one bad page costs only the
/// rows on it. Values outside the int range are read as the nearer bound.
std::map<std::string, int> salvageRows(sqlite3* db);

/// Everything a damaged file at `path` still gives up: the rows SQLite's own
/// scan of `db` reads and those the page scan (PageScan.h) finds in its bytes,
/// the larger value of a key winning.
std::map<std::string, int> salvageFile(sqlite3* db, const std::string& path);

}  // namespace zv
