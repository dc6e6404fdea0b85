/*
 * Decides whether a database's schema is exactly the store's own, and words the differences when
 * it is not. checkStoreShape walks sqlite_master and sorts its entries into the store's table,
 * that table's automatic index, and everything else. Acceptance rests on the normalized SQL text
 * alone; the detailed comparison runs just to explain a mismatch. For that, describe reads both
 * the file's table and a reference built in memory from kStoreTableSql, and compareColumn and
 * joined turn the differences into one line.
 */
#include "engine/storage/StoreShape.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/base/OneLine.h"

namespace zv {

namespace {

/// The most differences one warning names; the rest are counted.
constexpr size_t kMaxNamedDifferences = 4;

// Reduces SQL to a form where layout, letter case and identifier quoting do not count: CREATE
// TABLE "kv" (Key TEXT) becomes createtablekv(keytext). Single quotes stay, but text inside them
// is lowercased and loses its spaces too. The result is for comparing, not for running.
std::string normalized(const std::string& sql) {
    std::string out;
    for (char c : sql) {
        // The cast matters: isspace and tolower are undefined for a negative char, which a
        // non-ASCII byte can be.
        if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '`' || c == '[' || c == ']') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// SQL NULL becomes "", so a caller that must tell NULL from empty text has to ask for the column
// type, as checkStoreShape does for the automatic index.
std::string text(sqlite3_stmt* stmt, int column) {
    const unsigned char* t = sqlite3_column_text(stmt, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

/// A name or value out of the file, quoted for a warning.
std::string quoted(const std::string& name, size_t maxBytes = 40) { return "\"" + oneLine(name, maxBytes) + "\""; }

// Strings are kept as the file spells them; compareColumn decides where letter case matters.
struct ColumnShape {
    std::string name;
    std::string type;
    std::string collation;
    std::string defaultValue;  ///< as written, "" for none
    bool notNull = false;
    int hidden = 0;            ///< as PRAGMA table_xinfo says: 0 an ordinary column
};

/// What the warning names of a table: its columns and the table options.
/// Read the same way from the file and from the store's own table, so the
/// two compare without a second description of the store's table.
struct TableShape {
    // True once at least one column was found. While it is false for either table,
    // tableDifferences skips the comparison and quotes the SQL instead.
    bool read = false;
    bool withoutRowid = false;
    bool strict = false;
    std::vector<ColumnShape> columns;
    std::vector<std::string> primaryKey;  ///< column names, in key order
};

TableShape describe(sqlite3* db, const std::string& table) {
    TableShape shape;
    sqlite3_stmt* stmt = nullptr;
    // NOTNULL is an SQLite keyword, so the column of that name has to be quoted. Unlike
    // table_info, table_xinfo also lists hidden and generated columns.
    if (sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1)", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return shape;
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::pair<int, std::string>> keyed;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ColumnShape column;
        column.name = text(stmt, 0);
        column.type = text(stmt, 1);
        column.notNull = sqlite3_column_int(stmt, 2) != 0;
        column.defaultValue = text(stmt, 3);
        column.hidden = sqlite3_column_int(stmt, 5);
        // `pk` is the column's place in the key counted from 1, and 0 outside it. For columns a, b
        // with PRIMARY KEY(b, a) the pairs are (2, a) and (1, b), and the sort below yields b, a.
        if (int position = sqlite3_column_int(stmt, 4); position > 0) keyed.emplace_back(position, column.name);
        const char* collation = nullptr;
        if (sqlite3_table_column_metadata(db, "main", table.c_str(), column.name.c_str(), nullptr, &collation, nullptr,
                                          nullptr, nullptr) == SQLITE_OK && collation)
            column.collation = collation;
        shape.columns.push_back(column);
    }
    sqlite3_finalize(stmt);
    std::sort(keyed.begin(), keyed.end());
    for (auto& entry : keyed) shape.primaryKey.push_back(entry.second);
    // Older SQLite has no table_list: the options are then not compared.
    if (sqlite3_prepare_v2(db, "SELECT wr, strict FROM pragma_table_list(?1) WHERE schema = 'main'", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            shape.withoutRowid = sqlite3_column_int(stmt, 0) != 0;
            shape.strict = sqlite3_column_int(stmt, 1) != 0;
        }
    }
    // A failed prepare sets `stmt` to null, and finalizing null does nothing, so both outcomes can
    // end here.
    sqlite3_finalize(stmt);
    shape.read = !shape.columns.empty();
    return shape;
}

// Builds the store's table in a private in-memory database and describes that, so a change to
// kStoreTableSql reaches the warnings without a second edit. If this fails, `read` stays false.
TableShape storeTable() {
    TableShape shape;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, kStoreTableSql, nullptr, nullptr, nullptr) == SQLITE_OK)
        shape = describe(db, "kv");
    sqlite3_close(db);
    return shape;
}

std::string nameList(const std::vector<std::string>& names) {
    std::string out = "(";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + oneLine(names[i], 40);
    return out + ")";
}

std::vector<std::string> columnNames(const TableShape& shape) {
    std::vector<std::string> names;
    for (const ColumnShape& column : shape.columns) names.push_back(column.name);
    return names;
}

/// How one column differs from the store's column of the same name.
void compareColumn(const ColumnShape& found, const ColumnShape& own, std::vector<std::string>& out) {
    const std::string the = "the " + oneLine(found.name, 40) + " column ";
    if (lowercase(found.type) != lowercase(own.type))
        out.push_back(found.type.empty() ? the + "has no type, not " + own.type
                                         : the + "has the type " + quoted(found.type) + ", not " + own.type);
    if (lowercase(found.collation) != lowercase(own.collation)) out.push_back(the + "collates " + oneLine(found.collation, 40));
    if (found.notNull != own.notNull) out.push_back(the + (found.notNull ? "refuses NULL" : "may hold NULL"));
    // Compared exactly, unlike type and collation, because letter case inside a default such as
    // 'A' is part of the value.
    if (found.defaultValue != own.defaultValue)
        out.push_back(found.defaultValue.empty() ? the + "has no default"
                                                 : the + "defaults to " + quoted(found.defaultValue));
    if (found.hidden != own.hidden) out.push_back(the + (found.hidden ? "is generated or hidden" : "is not generated"));
}

/// What differs between the file's table `kv` and the store's own, one phrase each.
std::vector<std::string> tableDifferences(sqlite3* db, const std::string& table, const std::string& sql) {
    std::vector<std::string> out;
    // Settled from the text before describe asks SQLite about the table. Normalizing has removed
    // the spaces, hence the run-together words.
    if (normalized(sql).rfind("createvirtualtable", 0) == 0) return {"it is a virtual table"};
    const TableShape found = describe(db, table), own = storeTable();
    if (found.read && own.read) {
        if (found.withoutRowid != own.withoutRowid)
            out.push_back(found.withoutRowid ? "it is a WITHOUT ROWID table" : "it is not a WITHOUT ROWID table");
        if (found.strict != own.strict) out.push_back(found.strict ? "it is a STRICT table" : "it is not a STRICT table");
        // Names and order must both match. Only then do the two lists have equal length and
        // matching positions, which the index loop in the other branch depends on.
        if (columnNames(found) != columnNames(own)) {
            out.push_back("its columns are " + nameList(columnNames(found)) + ", not " + nameList(columnNames(own)));
        } else {
            for (size_t i = 0; i < found.columns.size(); ++i) compareColumn(found.columns[i], own.columns[i], out);
            if (found.primaryKey != own.primaryKey)
                out.push_back(found.primaryKey.empty()
                                  ? "it has no primary key, not " + nameList(own.primaryKey)
                                  : "its primary key is " + nameList(found.primaryKey) + ", not " + nameList(own.primaryKey));
        }
    }
    // What the pragmas do not show (a CHECK, a constraint's own collation or
    // conflict clause) still differs in the table's text: that is quoted.
    if (out.empty()) out.push_back("its definition differs: " + quoted(sql, 120));
    return out;
}

// Six differences give the first four separated by "; " and then "; and 2 more".
std::string joined(const std::vector<std::string>& differences) {
    std::string out;
    for (size_t i = 0; i < differences.size() && i < kMaxNamedDifferences; ++i) out += (i ? "; " : "") + differences[i];
    if (differences.size() > kMaxNamedDifferences)
        out += "; and " + std::to_string(differences.size() - kMaxNamedDifferences) + " more";
    return out;
}

}  // namespace

// Reads the whole schema before judging, so the warning can name several differences at once.
// Foreign content outranks a read error, and Absent means that neither the store's table nor
// anything foreign was found.
ShapeCheck checkStoreShape(sqlite3* db, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        why = "cannot read its schema: " + oneLine(sqlite3_errmsg(db), 160);
        return ShapeCheck::Unreadable;
    }
    bool table = false;
    std::string otherTable, otherSql;
    bool otherShape = false;
    std::vector<std::string> attached;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string type = text(stmt, 0), name = text(stmt, 1), owner = text(stmt, 2), sql = text(stmt, 3);
        // `owner` is the table an entry belongs to, so indexes and triggers on kv match as well as
        // the table. SQLite ignores case in table names, hence the lowercase: a table made as "KV"
        // is the same table.
        const bool ofKv = lowercase(owner) == "kv";
        if (type == "table" && ofKv && normalized(sql) == normalized(kStoreTableSql)) {
            // The index SQLite creates itself for the table's key has no SQL text. Requiring NULL
            // here keeps an entry that carries SQL under this name from being skipped.
            table = true;
        } else if (type == "index" && name == "sqlite_autoindex_kv_1" && sqlite3_column_type(stmt, 3) == SQLITE_NULL) {
            continue;
        } else if (type == "table" && ofKv) {
            otherShape = true;
            otherTable = name;
            otherSql = sql;
        } else {
            // Views, triggers, further indexes and other tables end up here, including ones SQLite
            // adds itself, such as sqlite_stat1 after ANALYZE.
            attached.push_back("it has " + std::string(type == "index" && ofKv ? "an extra index " : "a " + type + " ") +
                               quoted(name));
        }
    }
    // An error partway counts as unreadable only if nothing foreign turned up before it; finding
    // the store's own table first is not enough. The message is fetched before the finalize.
    if (rc != SQLITE_DONE && !otherShape && attached.empty()) {
        why = "cannot read its schema: " + oneLine(sqlite3_errmsg(db), 160);
        sqlite3_finalize(stmt);
        return ShapeCheck::Unreadable;
    }
    sqlite3_finalize(stmt);
    if (otherShape || !attached.empty()) {
        std::vector<std::string> differences;
        if (otherShape) differences = tableDifferences(db, otherTable, otherSql);
        differences.insert(differences.end(), attached.begin(), attached.end());
        why = "it holds what the game did not make (" + joined(differences) + ")";
        return ShapeCheck::Foreign;
    }
    why.clear();
    return table ? ShapeCheck::Own : ShapeCheck::Absent;
}

}  // namespace zv
