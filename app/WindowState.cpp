/*
 * Keeps the window's placement between runs as key=value text. Loading checks the file's type and
 * size, parses the text strictly and then tests the position against the displays; a failure at
 * any step gives a default placement and a warning, except that a missing file is silent. Saving
 * formats the placement within the ranges the parser accepts and replaces the file through a
 * helper.
 */
#include "app/WindowState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "app/AtomicFile.h"
#include "app/NumberText.h"
#include "app/Paths.h"
#include "engine/base/OneLine.h"

namespace window_state {

namespace {

constexpr long kMaxFileBytes = 4096;  // a few lines; anything larger is not ours

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The range is checked while the number is still a long, so the narrowing to int cannot change it.
// On failure out keeps its value.
bool toInt(const std::string& text, long lo, long hi, int& out) {
    long v = 0;
    if (!readWholeNumber(text, v) || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

}  // namespace

bool parse(const std::string& text, const std::string& fileName, Placement& out, std::string& error) {
    // Positions may be negative (a display left of or above the first) but never absurd.
    const std::map<std::string, std::pair<long, long>> ranges = {
        {"x", {-kMaxSide, kMaxSide}},   {"y", {-kMaxSide, kMaxSide}},     {"width", {kMinSide, kMaxSide}},
        {"height", {kMinSide, kMaxSide}}, {"fullscreen", {0, 1}},
    };
    // A key given twice keeps its last value, though each occurrence must be valid.
    std::map<std::string, int> values;
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines count too, as continue still runs the increment, so messages match
    // the line an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = fileName + ":" + std::to_string(number) + ": ";
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = where + zv::quotedLine(line) + " is not key=value";
            return false;
        }
        // Splits at the first equals sign, with spaces allowed around it: "x = 120" gives x and
        // 120, while "x=1=2" fails because "1=2" is not a number.
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        auto range = ranges.find(key);
        if (range == ranges.end()) {
            error = where + "unknown key " + zv::quotedLine(key) + " (known: x, y, width, height, fullscreen)";
            return false;
        }
        int v = 0;
        if (!toInt(value, range->second.first, range->second.second, v)) {
            error = where + key + " " + zv::quotedLine(value) + " is not a whole number in " +
                    std::to_string(range->second.first) + ".." + std::to_string(range->second.second);
            return false;
        }
        values[key] = v;
    }
    for (const char* key : {"width", "height"}) {
        if (!values.count(key)) {
            error = fileName + ": no " + key;
            return false;
        }
    }
    // Both or neither: a file without a position is valid.
    if (values.count("x") != values.count("y")) {
        error = fileName + ": a position needs both x and y";
        return false;
    }
    // Filled apart from out, starting from Placement's defaults, which stay in force for a
    // position the file lacks.
    Placement p;
    p.width = values["width"];
    p.height = values["height"];
    if (values.count("x")) {
        p.x = values["x"];
        p.y = values["y"];
    }
    // Optional key: when it is absent, the window is not full screen.
    p.fullscreen = values.count("fullscreen") && values["fullscreen"] == 1;
    out = p;
    return true;
}

std::string format(const Placement& p) {
    // Clamping keeps the next start from rejecting the whole file over one value: a width of 100
    // is written as 160.
    auto position = [](int v) { return std::to_string(std::clamp(v, -kMaxSide, kMaxSide)); };
    auto side = [](int v) { return std::to_string(std::clamp(v, kMinSide, kMaxSide)); };
    std::string text = "# Zoomvale's window, written when it closes\n";
    // If either coordinate is centred, both lines are left out, because parse refuses one without
    // the other.
    if (p.x != Placement::kCentred && p.y != Placement::kCentred)
        text += "x=" + position(p.x) + "\ny=" + position(p.y) + "\n";
    text += "width=" + side(p.width) + "\nheight=" + side(p.height) + "\n";
    text += std::string("fullscreen=") + (p.fullscreen ? "1" : "0") + "\n";
    return text;
}

bool isOnScreen(const Placement& p, const std::vector<zv::GLSurface::Bounds>& displays) {
    if (displays.empty() || p.x == Placement::kCentred || p.y == Placement::kCentred) return true;
    for (const auto& d : displays) {
        // Right edge of the overlap minus its left edge, negative when the two are apart. A window
        // at x 1900, 800 wide, on a display from 0 to 1920 overlaps by 1920 - 1900 = 20, too
        // little to count. The sums are made as long so that large values do not overflow int
        // where long is wider.
        long overlapW = std::min<long>(long(p.x) + p.width, long(d.x) + d.width) - std::max(p.x, d.x);
        long overlapH = std::min<long>(long(p.y) + p.height, long(d.y) + d.height) - std::max(p.y, d.y);
        // Both overlaps must be met on the same display; parts on two displays are not added up.
        if (overlapW >= kMinVisible && overlapH >= kMinVisible) return true;
    }
    return false;
}

Placement load(const std::string& path, const std::vector<zv::GLSurface::Bounds>& displays, std::string& warning) {
    const std::string fallback = "; the window opens at 800x480";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        warning = path + ": cannot read the window file (" + std::strerror(errno) + ")" + fallback;
        return {};
    }
    // Nothing but a small regular file is read: a device or a pipe could block or never end.
    if (!S_ISREG(st.st_mode)) {
        warning = path + ": is not a regular file" + fallback;
        return {};
    }
    // Also bounds the buffer allocated below.
    if (st.st_size > kMaxFileBytes) {
        warning = path + ": is far too large for the window file" + fallback;
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        warning = path + ": cannot read the window file (" + std::strerror(errno) + ")" + fallback;
        return {};
    }
    std::string content(size_t(st.st_size), '\0');
    in.read(content.data(), st.st_size);
    // Cut to what was really read, in case the file shrank after stat. An empty file goes on to
    // parse, which reports the missing width.
    content.resize(size_t(in.gcount()));
    if (content.find('\0') != std::string::npos) {
        warning = path + ": the window file is not text" + fallback;
        return {};
    }
    Placement p;
    std::string error;
    // The parser's message already names the file, so only the fallback is added.
    if (!parse(content, path, p, error)) {
        warning = error + fallback;
        return {};
    }
    // Tested last, since it needs the parsed size as well as the position.
    if (!isOnScreen(p, displays)) {
        warning = path + ": the window at " + std::to_string(p.x) + "," + std::to_string(p.y) + " (" +
                  std::to_string(p.width) + "x" + std::to_string(p.height) + ") is off every display" + fallback;
        return {};
    }
    return p;
}

bool save(const std::string& path, const Placement& placement, std::string& error) {
    // The directory has to exist before the write, as on a first run it may not.
    std::string dir = paths::directoryOf(path);
    // The XDG rules ask for user-only state directories.
    if (!paths::makeDirectories(dir, 0700)) {
        error = dir + ": cannot create the directory (" + std::strerror(errno) + ")";
        return false;
    }
    if (writeFileAtomically(path, format(placement), error)) return true;
    error += " (the window file)";
    return false;
}

}  // namespace window_state
