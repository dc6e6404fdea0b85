#include "app/Script.h"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat, stat
#include <unistd.h>    // read, access

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/MessageText.h"
#include "engine/base/Trace.h"

namespace {

constexpr int kTapTouchId = 0;
constexpr int kMaxSurfaceSide = 16384;     // pixels
constexpr double kTimeTolerance = 1e-9;    // seconds
constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;

using Kind = ScriptCommand::Kind;

/// Closes the descriptor when it goes out of scope.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Exactly the blanks `words` skips, so a trimmed line that is not empty has a first word.
constexpr const char* kBlanks = " \t\n\v\f\r";

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(kBlanks);
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(kBlanks);
    return s.substr(a, b - a + 1);
}

bool toNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool toInt(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

// Checks one non-empty line; false with the reason.
bool parseLine(const std::string& line, ScriptCommand& c, std::string& why) {
    std::vector<std::string> w = words(line);
    const std::string& verb = w[0];
    auto arity = [&](size_t n, const char* form) {
        if (w.size() == n + 1) return true;
        why = std::string(w.size() <= n ? "too few" : "too many") + " arguments: expected \"" + form + "\"";
        return false;
    };
    auto point = [&](size_t at, float& x, float& y) {
        double a = 0, b = 0;
        if (!toNumber(w[at], a) || !toNumber(w[at + 1], b)) {
            why = quoted(w[at] + " " + w[at + 1]) + " is not a position X Y in window points";
            return false;
        }
        x = float(a);
        y = float(b);
        return true;
    };
    if (verb == "wait") {
        if (w.size() != 2) {
            why = "expected \"wait N\" (frames) or \"wait Ns\" (seconds)";
            return false;
        }
        const std::string& arg = w[1];
        if (!arg.empty() && arg.back() == 's') {
            double s = 0;
            if (!toNumber(arg.substr(0, arg.size() - 1), s) || s < 0) {
                why = quoted(arg) + " is not a number of seconds, e.g. 1.5s";
                return false;
            }
            c.kind = Kind::WaitSeconds;
            c.seconds = s;
            return true;
        }
        long n = 0;
        if (!toInt(arg, n) || n < 0) {
            why = quoted(arg) + " is not a whole number of frames (or seconds, e.g. 2s)";
            return false;
        }
        c.kind = Kind::WaitFrames;
        c.frames = static_cast<unsigned long>(n);
        return true;
    }
    if (verb == "touch") {
        if (!arity(4, "touch down|up|cancel ID X Y")) return false;
        if (w[1] == "down") c.kind = Kind::TouchDown;
        else if (w[1] == "up") c.kind = Kind::TouchUp;
        else if (w[1] == "cancel") c.kind = Kind::TouchCancel;
        else {
            why = quoted(w[1]) + " is not down, up or cancel";
            return false;
        }
        long id = 0;
        if (!toInt(w[2], id) || id < 0 || id > 1000000) {
            why = quoted(w[2]) + " is not a touch id (a whole number, 0 or more)";
            return false;
        }
        c.id = int(id);
        return point(3, c.x, c.y);
    }
    if (verb == "tap") {
        if (!arity(2, "tap X Y")) return false;
        c.kind = Kind::Tap;
        c.id = kTapTouchId;
        return point(1, c.x, c.y);
    }
    if (verb == "surface") {
        if (!arity(2, "surface W H")) return false;
        long a = 0, b = 0;
        if (!toInt(w[1], a) || !toInt(w[2], b) || a < 1 || b < 1 || a > kMaxSurfaceSide || b > kMaxSurfaceSide) {
            why = quoted(w[1] + " " + w[2]) + " is not a surface size W H in pixels";
            return false;
        }
        c.kind = Kind::Surface;
        c.width = int(a);
        c.height = int(b);
        return true;
    }
    if (verb == "screenshot") {
        // The file name is the rest of the line, so it may hold blanks.
        std::string rest = trim(line.substr(line.find("screenshot") + 10));
        if (rest.empty()) {
            why = "too few arguments: expected \"screenshot FILE\"";
            return false;
        }
        c.kind = Kind::Screenshot;
        c.path = rest;
        return true;
    }
    static const std::pair<const char*, Kind> bare[] = {
        {"back", Kind::Back}, {"background", Kind::Background}, {"foreground", Kind::Foreground},
        {"dump", Kind::Dump}, {"quit", Kind::Quit}};
    for (const auto& [name, kind] : bare) {
        if (verb != name) continue;
        if (!arity(0, name)) return false;
        c.kind = kind;
        return true;
    }
    why = "unknown command " + quoted(verb) +
          " (known: wait, touch, tap, back, background, foreground, surface, screenshot, dump, quit)";
    return false;
}

}  // namespace

bool parseScript(const std::string& name, const std::string& text, Script& script, std::string& error) {
    script.file = name;
    script.commands.clear();
    // Editors may start a UTF-8 file with a byte-order mark.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream in(text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? text.substr(kByteOrderMark.size())
                                                                                      : text);
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        // The parser reads words as C strings, so "wait 2\0junk" would run as "wait 2".
        size_t nul = raw.find('\0');
        if (nul != std::string::npos) {
            error = name + ":" + std::to_string(lineNo) + ": a NUL byte at column " + std::to_string(nul + 1) +
                    "; a script is text";
            return false;
        }
        // A '#' starts a comment, except inside a screenshot file name.
        std::string line = trim(raw);
        if (line.rfind("screenshot", 0) != 0) line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        c.text = line;
        std::string why;
        if (!parseLine(line, c, why)) {
            error = name + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        }
        script.commands.push_back(c);
    }
    return true;
}

bool loadScript(const std::string& path, Script& script, std::string& error) {
    auto failed = [&](const std::string& why) {
        error = path + ": cannot read the script (" + why + ")";
        return false;
    };
    // Non-blocking, so that a FIFO is refused below instead of waiting for a writer.
    OpenFile file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return failed(std::strerror(errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return failed(S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file");
    // The size is checked as read, not only as stated: a file may grow meanwhile.
    std::string text;
    char chunk[65536];
    for (ssize_t n; (n = ::read(file.fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(std::strerror(errno));
        text.append(chunk, size_t(n));
        if (text.size() > kMaxScriptBytes)
            return failed("larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MB, the most a script may be");
    }
    return parseScript(path, text, script, error);
}

bool checkScreenshotPaths(const Script& script, std::string& error) {
    for (const ScriptCommand& c : script.commands) {
        if (c.kind != Kind::Screenshot) continue;
        std::string why;
        size_t slash = c.path.find_last_of('/');
        std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : c.path.substr(0, slash);
        struct stat st {};
        if (slash + 1 == c.path.size()) why = "the file name is missing";
        else if (::stat(c.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) why = "it is a directory";
        else if (::stat(directory.c_str(), &st) != 0) why = "the directory " + quoted(directory) + ": " + std::strerror(errno);
        else if (!S_ISDIR(st.st_mode)) why = quoted(directory) + " is not a directory";
        else if (::access(directory.c_str(), W_OK) != 0) why = "the directory " + quoted(directory) + ": " + std::strerror(errno);
        if (why.empty()) continue;
        error = script.file + ":" + std::to_string(c.line) + ": screenshot " + quoted(c.path) + " cannot be written: " + why;
        return false;
    }
    return true;
}

ScriptRunner::Status ScriptRunner::step(ScriptTarget& target, unsigned long frames, double seconds) {
    if (!error_.empty()) return Status::Failed;
    if (tapPending_) {
        // The lift of a tap comes one frame after its press.
        tapPending_ = false;
        target.touch(ScriptTarget::TouchPhase::Up, kTapTouchId, tapX_, tapY_);
    }
    if (frames < untilFrame_ || seconds + kTimeTolerance < untilSeconds_) return Status::Running;
    while (next_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[next_++];
        zv::trace::emit("script", {{"line", c.line}, {"command", c.text}});
        std::string why;
        switch (c.kind) {
            case Kind::WaitFrames:
                untilFrame_ = frames + c.frames;
                if (c.frames) return Status::Running;
                break;
            case Kind::WaitSeconds:
                untilSeconds_ = seconds + c.seconds;
                if (c.seconds > kTimeTolerance) return Status::Running;
                break;
            case Kind::TouchDown: target.touch(ScriptTarget::TouchPhase::Down, c.id, c.x, c.y); break;
            case Kind::TouchUp: target.touch(ScriptTarget::TouchPhase::Up, c.id, c.x, c.y); break;
            case Kind::TouchCancel: target.touch(ScriptTarget::TouchPhase::Cancel, c.id, c.x, c.y); break;
            case Kind::Tap:
                target.touch(ScriptTarget::TouchPhase::Down, kTapTouchId, c.x, c.y);
                tapPending_ = true;
                tapX_ = c.x;
                tapY_ = c.y;
                untilFrame_ = frames + 1;
                return Status::Running;
            case Kind::Back: target.back(); break;
            case Kind::Background: target.background(); break;
            case Kind::Foreground: target.foreground(); break;
            case Kind::Surface:
                if (!target.newSurface(c.width, c.height, why)) {
                    error_ = script_.file + ":" + std::to_string(c.line) + ": surface: " + why;
                    return Status::Failed;
                }
                break;
            case Kind::Screenshot:
                if (!target.screenshot(c.path, why)) {
                    error_ = script_.file + ":" + std::to_string(c.line) + ": screenshot: " + why;
                    return Status::Failed;
                }
                break;
            case Kind::Dump: target.dump(); break;
            case Kind::Quit: return Status::Quit;
        }
    }
    return Status::Finished;
}
