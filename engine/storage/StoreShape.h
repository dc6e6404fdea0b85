#pragma once

#include <string>

struct sqlite3;

namespace zv {

/// The one table the store keeps, as it creates it.
constexpr const char* kStoreTableSql = "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

/// Whether the file's table `kv` is exactly the store's own: that table as
/// created above (letter case, blanks and identifier quotes aside), its key
/// index and nothing else attached to it (no trigger, no other index).
/// A trigger or another collation would let a write report success for a
/// value that never reads back. Sets `absent` when there is no `kv` at all;
/// false otherwise, with a one-line reason that names what differs (a
/// column's collation or type, a trigger, an extra index...).
bool hasStoreShape(sqlite3* db, bool& absent, std::string& why);

}  // namespace zv
