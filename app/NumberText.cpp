/*
 * Turns text into numbers with strtol and strtod, accepting only a conversion that reached the
 * terminating NUL without an error and leaving `out` untouched otherwise.
 */
#include "app/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool readWholeNumber(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno || *end) return false;
    out = value;
    return true;
}

bool readNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // "inf" and "nan" convert without an error, so isfinite has to refuse them.
    if (errno || *end || !std::isfinite(value)) return false;
    out = value;
    return true;
}
