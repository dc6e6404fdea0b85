#include "engine/base/Log.h"

#include <cstdio>
#include <set>

#include "engine/base/EngineConfig.h"

namespace zv {

namespace {
LogLevel gLevel = kDefaultLogLevel;

void write(LogLevel level, const char* tag, const std::string& message) {
    if (level < gLevel) return;
    std::fprintf(stderr, "zoomvale %s: %s\n", tag, message.c_str());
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
    if (seen.insert(key).second) warning(message);
}

}  // namespace zv
