/*
 * Turns a text script into a list of commands and plays them against the running game, a step per
 * frame. loadScript() reads the file and passes its text to parseScript(), which cuts it into
 * lines, drops comments and looks each verb up in one table whose entry checks the arguments and
 * fills a ScriptCommand. Parsing stops at the first bad line, with its file name and line number
 * in the error. ScriptRunner::step() then runs commands until one waits, fails or quits, and keeps
 * between calls the next command, the frame and time to wait for, and any press still to be
 * lifted.
 */
#include "app/Script.h"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat, stat
#include <unistd.h>    // read, access

#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/base/OneLine.h"
#include "app/NumberText.h"
#include "engine/base/Trace.h"
#include "engine/base/Utf8.h"
#include "engine/platform/desktop/GLSurface.h"
#include "engine/platform/desktop/InputNames.h"

namespace {

constexpr int kTapTouchId = 0;
constexpr long kMaxTouchId = 1000000;
// Sums of seconds are rounded: 0.1 + 0.2 is slightly more than 0.3 in a double, and without this
// slack a wait could last one frame too long.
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

/// What in `line` no script holds, as "what at column N" (columns count
/// characters from 1); "" when it is all text. The blanks between words are
/// text; any other control character, a NUL (the parser reads words as C
/// strings, so "wait 2\0junk" would run as "wait 2") and bytes that are not
/// UTF-8 are not, in a comment or a file name too.
std::string notText(const std::string& line) {
    size_t column = 1;
    // Here at counts bytes and column counts characters: after a two-byte letter at the start, the
    // next character is at byte 2 and column 2.
    for (size_t at = 0; at < line.size(); ++column) {
        char32_t c = 0;
        size_t length = zv::decodeUtf8(line, at, c);
        const std::string where = " at column " + std::to_string(column);
        if (length == 0) return "a byte that is not UTF-8 (" + zv::oneLine(line.substr(at, 1)) + ")" + where;
        if (c == 0) return "a NUL byte" + where;
        const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
        // strchr also finds the ending NUL of kBlanks, so c == 0 has to be dealt with before this
        // test.
        if (control && std::strchr(kBlanks, int(c)) == nullptr)
            return "a control character (" + zv::oneLine(line.substr(at, length)) + ")" + where;
        at += length;
    }
    return "";
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(kBlanks);
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(kBlanks);
    // b is found whenever a is. For "  tap 1 2 " a is 2 and b is 8, so 7 characters are kept.
    return s.substr(a, b - a + 1);
}

// One line being parsed: the trimmed text, its words (the first is the
// verb), and the reason when it is refused.
struct Line {
    const std::string& text;
    std::vector<std::string> words;
    std::string why;

    bool refuse(const std::string& reason) {
        why = reason;
        return false;
    }
    /// Exactly n arguments after the verb.
    bool arity(size_t n, const std::string& form) {
        // words also holds the verb, hence n + 1. For "tap X Y" n is 2: two words are too few,
        // four are too many.
        if (words.size() == n + 1) return true;
        return refuse(std::string(words.size() <= n ? "too few" : "too many") + " arguments: expected \"" + form + "\"");
    }
    /// Words at and after `at` as a position in window points.
    bool point(size_t at, float& x, float& y) {
        // Reads words[at + 1] unchecked, so a caller has to settle the arity first.
        double a = 0, b = 0;
        if (!readNumber(words[at], a) || !readNumber(words[at + 1], b))
            return refuse(zv::quotedLine(words[at] + " " + words[at + 1]) + " is not a position X Y in window points");
        x = float(a);
        y = float(b);
        return true;
    }
};

bool parseWait(Line& l, ScriptCommand& c) {
    if (l.words.size() != 2) return l.refuse("expected \"wait N\" (frames) or \"wait Ns\" (seconds)");
    const std::string& arg = l.words[1];
    // The last letter picks the unit: "90" is 90 frames, "1.5s" is 1.5 seconds. arg is not empty,
    // as words() yields no empty word.
    if (arg.back() == 's') {
        double s = 0;
        if (!readNumber(arg.substr(0, arg.size() - 1), s) || s < 0)
            return l.refuse(zv::quotedLine(arg) + " is not a number of seconds, e.g. 1.5s");
        c.kind = Kind::WaitSeconds;
        c.seconds = s;
        return true;
    }
    long n = 0;
    // A negative count has to stop here: cast to unsigned long it would become a huge wait.
    if (!readWholeNumber(arg, n) || n < 0)
        return l.refuse(zv::quotedLine(arg) + " is not a whole number of frames (or seconds, e.g. 2s)");
    c.kind = Kind::WaitFrames;
    c.frames = static_cast<unsigned long>(n);
    return true;
}

bool parseTouch(Line& l, ScriptCommand& c) {
    if (!l.arity(4, "touch down|up|cancel ID X Y")) return false;
    const std::string& phase = l.words[1];
    if (phase == "down") c.kind = Kind::TouchDown;
    else if (phase == "up") c.kind = Kind::TouchUp;
    else if (phase == "cancel") c.kind = Kind::TouchCancel;
    else return l.refuse(zv::quotedLine(phase) + " is not down, up or cancel");
    long id = 0;
    if (!readWholeNumber(l.words[2], id) || id < 0 || id > kMaxTouchId)
        return l.refuse(zv::quotedLine(l.words[2]) + " is not a touch id (a whole number, 0 or more)");
    c.id = int(id);
    return l.point(3, c.x, c.y);
}

bool parseTap(Line& l, ScriptCommand& c) {
    if (!l.arity(2, "tap X Y")) return false;
    c.kind = Kind::Tap;
    c.id = kTapTouchId;
    return l.point(1, c.x, c.y);
}

bool parseSurface(Line& l, ScriptCommand& c) {
    if (!l.arity(2, "surface W H")) return false;
    constexpr long kMaxSide = zv::GLSurface::kMaxSide;
    long w = 0, h = 0;
    // Both sides must lie in 1 to kMaxSide before they are narrowed to int.
    if (!readWholeNumber(l.words[1], w) || !readWholeNumber(l.words[2], h) || w < 1 || h < 1 || w > kMaxSide ||
        h > kMaxSide)
        return l.refuse(zv::quotedLine(l.words[1] + " " + l.words[2]) + " is not a surface size W H in pixels");
    c.kind = Kind::Surface;
    c.width = int(w);
    c.height = int(h);
    return true;
}

// Takes the name from the text rather than from the words, which would lose how many blanks stood
// between them. A '#' in the name is kept too, since parseScript() does not strip comments from
// these lines.
bool parseScreenshot(Line& l, ScriptCommand& c) {
    // The file name is the rest of the line, so it may hold blanks.
    std::string rest = trim(l.text.substr(l.words[0].size()));
    if (rest.empty()) return l.refuse("too few arguments: expected \"screenshot FILE\"");
    c.kind = Kind::Screenshot;
    c.path = rest;
    return true;
}

bool parseKey(Line& l, ScriptCommand& c) {
    const std::string form = "key NAME or key down|up NAME";
    // arity() is called here for its message: with these word counts it cannot succeed, since
    // fewer than 2 words miss the one argument and more than 3 exceed two.
    if (l.words.size() < 2 || l.words.size() > 3) return l.arity(l.words.size() < 2 ? 1 : 2, form);
    if (l.words.size() == 3) {
        const std::string& phase = l.words[1];
        if (phase == "down") c.kind = Kind::KeyDown;
        else if (phase == "up") c.kind = Kind::KeyUp;
        else return l.refuse(zv::quotedLine(phase) + " is not down or up");
    } else {
        // With one argument that word is the key's name, so "key down" asks for a key called down.
        c.kind = Kind::KeyTap;
    }
    const std::string& name = l.words.back();
    c.code = zv::input_names::keyCode(name);
    if (c.code < 0) return l.refuse("no key " + zv::quotedLine(name) + " (known: " + zv::input_names::keyList() + ")");
    return true;
}

// Tells the forms apart by the second word. Whatever is not connect, disconnect, axis, down or up
// is taken as a button to tap, so a misspelt word on its own ends in the "no pad button" message.
bool parsePad(Line& l, ScriptCommand& c) {
    const std::string form = "pad connect|disconnect, pad BUTTON, pad down|up BUTTON or pad axis AXIS VALUE";
    if (l.words.size() < 2) return l.refuse("too few arguments: expected \"" + form + "\"");
    const std::string& what = l.words[1];
    if (what == "connect" || what == "disconnect") {
        if (!l.arity(1, "pad " + what)) return false;
        c.kind = what == "connect" ? Kind::PadConnect : Kind::PadDisconnect;
        return true;
    }
    if (what == "axis") {
        if (!l.arity(3, "pad axis AXIS VALUE")) return false;
        c.kind = Kind::PadAxis;
        c.code = zv::input_names::padAxis(l.words[2]);
        if (c.code < 0)
            return l.refuse("no pad axis " + zv::quotedLine(l.words[2]) + " (known: " + zv::input_names::padAxisList() + ")");
        // A trigger rests at 0; only a stick goes both ways.
        const bool trigger = c.code == zv::input_names::padAxis("righttrigger");
        // So "pad axis righttrigger -0.5" is refused, while a stick may take the same value.
        const double low = trigger ? 0 : -1;
        double v = 0;
        if (!readNumber(l.words[3], v) || v < low || v > 1)
            return l.refuse(zv::quotedLine(l.words[3]) + " is not an axis value from " + (trigger ? "0" : "-1") + " to 1");
        c.value = float(v);
        return true;
    }
    if (what == "down" || what == "up") {
        // Unlike "key down", "pad down" alone is refused as too short, not read as a button's
        // name.
        if (!l.arity(2, "pad down|up BUTTON")) return false;
        c.kind = what == "down" ? Kind::PadDown : Kind::PadUp;
    } else {
        if (!l.arity(1, form)) return false;
        c.kind = Kind::PadTap;
    }
    const std::string& name = l.words.back();
    c.code = zv::input_names::padButton(name);
    if (c.code < 0)
        return l.refuse("no pad button " + zv::quotedLine(name) + " (known: " + zv::input_names::padButtonList() + ")");
    return true;
}

/// A verb that takes no arguments.
template <Kind kind>
bool parseBare(Line& l, ScriptCommand& c) {
    if (!l.arity(0, l.words[0])) return false;
    c.kind = kind;
    return true;
}

// Links a verb to its parser, which fills the command or returns false with the reason in
// Line::why. A new verb needs an entry in kVerbs and, if it brings a new kind, a case in
// ScriptRunner::step().
struct Verb {
    const char* name;
    bool (*parse)(Line&, ScriptCommand&);
};

// In the order the unknown-command message lists them.
constexpr Verb kVerbs[] = {
    {"wait", parseWait},
    {"touch", parseTouch},
    {"tap", parseTap},
    {"back", parseBare<Kind::Back>},
    {"background", parseBare<Kind::Background>},
    {"foreground", parseBare<Kind::Foreground>},
    {"surface", parseSurface},
    {"screenshot", parseScreenshot},
    {"dump", parseBare<Kind::Dump>},
    {"quit", parseBare<Kind::Quit>},
    {"key", parseKey},
    {"pad", parsePad},
};

// Checks one non-empty, trimmed line; false with the reason.
bool parseLine(const std::string& text, ScriptCommand& c, std::string& why) {
    Line line{text, words(text), {}};
    // words[0] exists because the text is not empty and trim() cuts the same blanks that words()
    // splits at.
    const std::string& verb = line.words[0];
    for (const Verb& v : kVerbs) {
        if (verb != v.name) continue;
        if (v.parse(line, c)) return true;
        why = line.why;
        return false;
    }
    why = "unknown command " + zv::quotedLine(verb) + " (known: ";
    for (const Verb& v : kVerbs) why += std::string(&v == kVerbs ? "" : ", ") + v.name;
    why += ")";
    return false;
}

}  // namespace

// On failure script keeps the commands read before the bad line, so the result has to be checked
// before the script is used.
bool parseScript(const std::string& name, const std::string& text, Script& script, std::string& error) {
    script.file = name;
    script.commands.clear();
    // Editors may start a UTF-8 file with a byte-order mark.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream in(text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? text.substr(kByteOrderMark.size())
                                                                                      : text);
    std::string raw;
    // lineNo counts blank and comment lines too, so it matches what an editor shows. getline
    // leaves the '\r' of a CRLF ending on the line; notText() lets it pass and trim() removes it.
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        if (std::string bad = notText(raw); !bad.empty()) {
            error = name + ":" + std::to_string(lineNo) + ": " + bad + "; a script is text";
            return false;
        }
        // A '#' starts a comment, except inside a screenshot file name.
        std::string line = trim(raw);
        // "tap 10 20 # go" becomes "tap 10 20", and a line that is all comment becomes empty and
        // is skipped. "screenshot shot#1.png" stays whole.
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
    // Asked of the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return failed(S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file");
    // The size is checked as read, not only as stated: a file may grow meanwhile.
    std::string text;
    char chunk[65536];
    for (ssize_t n; (n = ::read(file.fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(std::strerror(errno));
        text.append(chunk, size_t(n));
        // Tested after each chunk, so at most one chunk (64 KB) beyond the limit is held.
        if (text.size() > kMaxScriptBytes)
            return failed("larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MB, the most a script may be");
    }
    return parseScript(path, text, script, error);
}

// Looks at each screenshot's path without creating or opening anything, so a path that passes can
// still fail when step() takes the screenshot. Stops at the first path refused.
bool checkScreenshotPaths(const Script& script, std::string& error) {
    for (const ScriptCommand& c : script.commands) {
        if (c.kind != Kind::Screenshot) continue;
        std::string why;
        size_t slash = c.path.find_last_of('/');
        // "a.png" gives ".", "/a.png" gives "/" and "out/a.png" gives "out".
        std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : c.path.substr(0, slash);
        struct stat st {};
        // True for "out/": the slash is at 3 and the size is 4. Without a slash npos + 1 wraps to
        // 0, which no path here has as its size because parseScreenshot() refuses an empty name. A
        // file that does not exist yet gets past the next two tests and is judged by its
        // directory.
        if (slash + 1 == c.path.size()) why = "the file name is missing";
        else if (::stat(c.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) why = "it is a directory";
        else if (::stat(c.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) why = "it is not a regular file";
        else if (::stat(directory.c_str(), &st) != 0) why = "the directory " + zv::quotedLine(directory) + ": " + std::strerror(errno);
        else if (!S_ISDIR(st.st_mode)) why = zv::quotedLine(directory) + " is not a directory";
        else if (::access(directory.c_str(), W_OK) != 0) why = "the directory " + zv::quotedLine(directory) + ": " + std::strerror(errno);
        if (why.empty()) continue;
        error = script.file + ":" + std::to_string(c.line) + ": screenshot " + zv::quotedLine(c.path) + " cannot be written: " + why;
        return false;
    }
    return true;
}

// frames and seconds are running totals, as the waits are stored as totals to reach. Once error_
// is set, each later call fails at once.
ScriptRunner::Status ScriptRunner::step(ScriptTarget& target, unsigned long frames, double seconds) {
    if (!error_.empty()) return Status::Failed;
    // Lifts come before the wait test and before new commands, so a press lasts until the next
    // step and a second tap starts with the finger up.
    if (tapPending_) {
        // The lift of a tap comes one frame after its press.
        tapPending_ = false;
        target.touch(ScriptTarget::TouchPhase::Up, kTapTouchId, tapX_, tapY_);
    }
    if (liftPending_) {
        const ScriptCommand& press = *liftPending_;
        liftPending_ = nullptr;
        if (press.kind == Kind::KeyTap) target.key(press.code, false);
        else target.padButton(press.code, false);
    }
    // Both deadlines must have passed. "wait 3" run at frame 10 sets 13, and the next command runs
    // in the step for frame 13.
    if (frames < untilFrame_ || seconds + kTimeTolerance < untilSeconds_) return Status::Running;
    // Commands that do not wait run one after another in this same step. next_ moves on before the
    // command runs, so one that waits is not run again.
    while (next_ < script_.commands.size()) {
        const ScriptCommand& c = script_.commands[next_++];
        zv::trace::emit("script", {{"line", c.line}, {"command", c.text}});
        std::string why;
        switch (c.kind) {
            case Kind::WaitFrames:
                untilFrame_ = frames + c.frames;
                // "wait 0" goes straight on to the next command in the same step.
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
                // A tap returns Running even as the last command, so Finished is not reported
                // before the finger is lifted.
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
            case Kind::KeyDown: target.key(c.code, true); break;
            case Kind::KeyUp: target.key(c.code, false); break;
            case Kind::PadDown: target.padButton(c.code, true); break;
            case Kind::PadUp: target.padButton(c.code, false); break;
            case Kind::KeyTap:
            case Kind::PadTap:
                if (c.kind == Kind::KeyTap) target.key(c.code, true);
                else target.padButton(c.code, true);
                // The next step lifts the press through this pointer, whose kind tells a key from
                // a pad button. It points into script_.commands, so that vector must not change
                // while a lift is due.
                liftPending_ = &c;
                untilFrame_ = frames + 1;
                return Status::Running;
            case Kind::PadConnect:
                if (!target.padConnect(why)) {
                    error_ = script_.file + ":" + std::to_string(c.line) + ": pad connect: " + why;
                    return Status::Failed;
                }
                break;
            case Kind::PadDisconnect: target.padDisconnect(); break;
            case Kind::PadAxis: target.padAxis(c.code, c.value); break;
        }
    }
    return Status::Finished;
}
