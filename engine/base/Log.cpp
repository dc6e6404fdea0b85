/*
 * Filters messages by a process-wide level and writes those that pass to standard error. The level
 * is read from the environment during static initialisation and can be replaced later.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/base/EngineConfig.h"
#include "engine/base/OneLine.h"

namespace zv {

namespace {
LogLevel levelFromEnvironment() {
    const char* name = std::getenv("ZOOMVALE_LOG");
    if (!name) return kDefaultLogLevel;
    const struct {
        const char* name;
        LogLevel level;
    } levels[] = {{"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warning", LogLevel::Warning},
                  {"error", LogLevel::Error}, {"silent", LogLevel::Silent}};
    for (const auto& l : levels)
        if (std::strcmp(name, l.name) == 0) return l.level;
    // Printed directly, as the level that the normal path compares with is still being computed
    // here.
    std::fprintf(stderr, "zoomvale warning: ZOOMVALE_LOG=%s is not one of debug, info, warning, error, silent\n",
                 quotedLine(name).c_str());
    return kDefaultLogLevel;
}

LogLevel gLevel = levelFromEnvironment();

void write(LogLevel level, const char* tag, const std::string& message) {
    // Levels compare by number: at Warning (2), info (1) is dropped and error (3) passes. Silent
    // (4) is above every level written here, so it drops them all.
    if (level < gLevel) return;
    // Whatever outside text a message quotes, it stays one line and no terminal escape gets through.
    std::fprintf(stderr, "zoomvale %s: %s\n", tag, oneLine(message, message.size()).c_str());
}
}  // namespace

void Log::setLevel(LogLevel level) { gLevel = level; }
LogLevel Log::level() { return gLevel; }
void Log::debug(const std::string& m) { write(LogLevel::Debug, "debug", m); }
void Log::info(const std::string& m) { write(LogLevel::Info, "info", m); }
void Log::warning(const std::string& m) { write(LogLevel::Warning, "warning", m); }
void Log::error(const std::string& m) { write(LogLevel::Error, "error", m); }

void Log::warnOnce(const std::string& key, const std::string& message) {
    static std::set<std::string> seen;
    // The key is remembered even when the level hides the message, so lowering the level later
    // does not bring it back.
    if (seen.insert(key).second) warning(message);
}

}  // namespace zv
