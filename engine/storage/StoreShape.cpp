#include "engine/storage/StoreShape.h"

#include <sqlite3.h>

#include <cctype>

namespace zv {

namespace {

std::string normalized(const std::string& sql) {
    std::string out;
    for (char c : sql) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '`' || c == '[' || c == ']') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string text(sqlite3_stmt* stmt, int column) {
    const unsigned char* t = sqlite3_column_text(stmt, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

bool hasStoreShape(sqlite3* db, bool& absent, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = 'kv' COLLATE NOCASE",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("cannot read its schema: ") + sqlite3_errmsg(db);
        return false;
    }
    bool table = false;
    why.clear();
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string type = text(stmt, 0), name = text(stmt, 1), sql = text(stmt, 2);
        if (type == "table" && normalized(sql) == normalized(kStoreTableSql)) table = true;
        else if (type == "index" && name == "sqlite_autoindex_kv_1" && sqlite3_column_type(stmt, 2) == SQLITE_NULL) continue;
        else if (why.empty())
            why = type == "table" ? "its table has the wrong shape" : "its table has the wrong shape (it has " + type + " \"" + name + "\")";
    }
    if (rc != SQLITE_DONE && why.empty()) why = std::string("cannot read its schema: ") + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (!why.empty()) return false;
    absent = !table;
    return true;
}

}  // namespace zv
