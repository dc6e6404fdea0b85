#pragma once

#include <string>

struct sqlite3;

namespace zv {

/// The one table the store keeps, as it creates it.
constexpr const char* kStoreTableSql = "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

/// What a file's schema is to the store.
enum class ShapeCheck {
    Own,        ///< the store's table `kv` exactly, and nothing else
    Absent,     ///< nothing at all yet: the table is to be made
    Foreign,    ///< anything the store did not make
    Unreadable  ///< the schema cannot be read now (a lock, an I/O error)
};

/// Whether the file holds exactly the store's own table: `kv` as created above
/// (letter case, blanks and identifier quotes aside), its key index and
/// nothing else (no other table, view, trigger or index). A trigger or another
/// collation would let a write report success for a value that never reads
/// back, and another program's table must not be changed. Unless Own or
/// Absent, `why` is a one-line reason that names what differs (a column's
/// collation or type, a trigger, another table...).
ShapeCheck checkStoreShape(sqlite3* db, std::string& why);

}  // namespace zv
