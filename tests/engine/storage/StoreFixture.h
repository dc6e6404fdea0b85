#pragma once

// What the store tests share: the sqlite3 tool, files read and written whole,
// and stores as the game leaves them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace zv::test {

inline std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// Output of the sqlite3 command-line tool running `sql` on `file`.
inline std::string sqlite3Tool(const std::filesystem::path& file, const std::string& sql) {
    std::string command = std::string(ZV_SQLITE3) + " -batch " + shellQuote(file.string()) + " " + shellQuote(sql);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "<popen failed>";
    std::string out;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

inline std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

/// The game's keys as a full store holds them: 30 levels, badges, launches.
inline std::map<std::string, int> fullProgress() {
    std::map<std::string, int> values = {{"LevelsCleared", 30}, {"Promotion", 6}, {"Launched", 41}};
    for (int i = 0; i < 30; ++i) values["Level" + std::to_string(i)] = 1 + i % 3;
    return values;
}

inline void writeStore(const std::filesystem::path& file, const std::map<std::string, int>& values) {
    KeyValueStore store;
    ASSERT_TRUE(store.openFile(file.string()));
    for (auto& [key, value] : values) store.setIntegerForKey(key, value);
    ASSERT_TRUE(store.flush());
}

inline std::map<std::string, int> valuesOf(KeyValueStore& store, const std::map<std::string, int>& expected) {
    std::map<std::string, int> out;
    for (auto& entry : expected) out[entry.first] = store.getIntegerForKey(entry.first, -1000);
    return out;
}

inline size_t lineCount(const std::string& log) { return size_t(std::count(log.begin(), log.end(), '\n')); }

}  // namespace zv::test
