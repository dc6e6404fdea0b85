#pragma once

#include <string>

namespace zv {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Silent = 4 };

/// Engine log on standard error. The game itself logs nothing.
class Log {
public:
    static void setLevel(LogLevel level);
    static LogLevel level();
    static void debug(const std::string& message);
    static void info(const std::string& message);
    static void warning(const std::string& message);
    static void error(const std::string& message);
    /// Logs a warning only the first time `key` is seen in this process.
    static void warnOnce(const std::string& key, const std::string& message);
};

}  // namespace zv
