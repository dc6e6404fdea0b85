/*
 * Turns the command line into an `Options`, stopping at the first problem with a message for the
 * user. Each argument is looked up in two tables: flags that set a bool, and options whose handler
 * checks and stores a value. Rules about combinations wait until all arguments are read, so the
 * order of the options does not matter to them. Fields are written as the arguments are read, so
 * `Options` may be partly filled when parsing fails.
 */
#include "app/Options.h"

#include <functional>
#include <map>

#include "Classes/LevelManager.h"
#include "engine/base/OneLine.h"
#include "app/NumberText.h"
#include "app/WindowState.h"
#include "engine/platform/desktop/GLSurface.h"

namespace {

// The same WxH form that `toSize` reads, so a size shown in the help can be typed back.
std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Used by both the help and the error text, and built from the constant the `--level` check
// compares with. With 30 levels it reads "0..29".
std::string levelRange() { return "0.." + std::to_string(LevelManager::kTotalLevels - 1); }

// Splits at the first x, so in "1x2x3" the height part is "2x3", which is no whole number and
// fails. `w` and `h` are written only after both sides have passed, so a bad size leaves them as
// they were.
bool toSize(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long a = 0, b = 0;
    if (!readWholeNumber(text.substr(0, x), a) || !readWholeNumber(text.substr(x + 1), b)) return false;
    // Checked while still `long`, so a huge number is refused here instead of being cut down by
    // the casts to int.
    if (a < 1 || b < 1 || a > zv::GLSurface::kMaxSide || b > zv::GLSurface::kMaxSide) return false;
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

// This text is written by hand apart from the sizes and the level range, so an option added to the
// tables in `parseOptions` needs its lines here too.
std::string usageText() {
    return "usage: zoomvale [options]\n"
           "\n"
           "  --size WxH       surface size in pixels (default: the last window's, else " +
           sizeText(int(zv::kDesignWidth), int(zv::kDesignHeight)) + ")\n"
           "  --fit MODE       letterbox (the whole picture, a window's default) or crop\n"
           "                   (fill the surface and cut off what overflows, headless default)\n"
           "  --data-dir DIR   where progress is kept (default $XDG_DATA_HOME/zoomvale)\n"
           "  --assets DIR     the generated assets (default $ZV_ASSETS, else the build's)\n"
           "  --headless       no window: offscreen surface, dummy audio, fixed 1/60 s frames\n"
           "  --no-render      with --headless: frames are not drawn, only screenshots\n"
           "  --frames N       stop after N frames\n"
           "  --seed N         seed lrand48 with N once at start\n"
           "  --level N        make level index N (" + levelRange() + ") the current level\n"
           "  --script FILE    play the input script FILE (see README.md)\n"
           "  --trace FILE     write the event trace to FILE, one JSON object a line\n"
           "  --stats FILE     write a line per level started: memory and textures\n"
           "  --autoplay       let the autoplay driver hold and release the touch\n"
           "  --endless        with --autoplay: once all levels are cleared, replay them\n"
           "  --watch FILE     play the replay FILE again (its inputs, on its hills)\n"
           "  --race FILE      race the replay FILE: its car is a ghost on the same hills\n"
           "                   (a lone FILE argument races it too)\n"
           "  --replay-info FILE  print a replay's level, outcome and version, and\n"
           "                   whether it plays exactly on this build\n"
           "  --check-path     with --watch: play it through this build's physics even\n"
           "                   when another build made it, and report where it departs\n"
           "  --version        print the version\n"
           "  --help           show this text\n"
           "\n"
           "Controls: in a level, hold the mouse button, Space, Up, W, Enter, or a pad's A\n"
           "or right trigger to dive. On menus the arrow keys, d-pad or left stick move the\n"
           "focus ring (each screen starts on its likeliest item), Enter or A press it;\n"
           "P or Start pauses; leaving the window or unplugging the pad pauses a level.\n"
           "Escape or B closes a view or pauses, else goes back (on the home screen press\n"
           "twice to quit); Backspace goes back.\n"
           "\n"
           "In a window: F11 or Alt+Enter toggles full screen; the window is at least\n" +
           sizeText(window_state::kMinWindowWidth, window_state::kMinWindowHeight) +
           " and reopens where it was left ($XDG_STATE_HOME/zoomvale/window.ini).\n"
           "MORE, LIKE and RATE open their pages in the browser or software centre\n"
           "(xdg-open); headless runs open none.\n"
           "\n"
           "Every try is saved under the data directory's replays/ (the last try and the\n"
           "best clear of each level); G or a pad's Y on the level select races the best\n"
           "clear of the level shown.\n"
           "\n"
           "Exit status: 0 when the game ends or is closed, 1 when it cannot start,\n"
           "2 for a bad option or a bad script.\n";
}

// Only the fields of options that were given are written, so `o` should come in holding its
// defaults. `error` is set just before each false return and left alone on success.
bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    using Handler = std::function<bool(const std::string&)>;
    // Counted because `o.race` keeps only the last name: `--race a --race b` leaves one name there
    // but a count of 2, which is refused after the loop.
    int raceFiles = 0;  // a lone file argument and --race both race one
    // The table below stores only a `const char*` into this string, so it has to live as long as
    // `valued`.
    const std::string levelIndex = "a level index " + levelRange();
    // Options that take a value; each handler says whether the value is good.
    const std::map<std::string, std::pair<const char*, Handler>> valued = {
        {"--size", {"WxH in pixels, e.g. 1280x720", [&](const std::string& v) {
             // `sizeGiven` is recorded separately because a size equal to the default must still
             // count as given.
             o.sizeGiven = toSize(v, o.width, o.height);
             return o.sizeGiven;
         }}},
        {"--fit", {"letterbox or crop", [&](const std::string& v) {
             if (v == "letterbox") o.fit = Options::Fit::Letterbox;
             else if (v == "crop") o.fit = Options::Fit::Crop;
             else return false;
             return true;
         }}},
        {"--data-dir", {"a directory", [&](const std::string& v) { o.dataDir = v; return !v.empty(); }}},
        {"--assets", {"a directory", [&](const std::string& v) { o.assets = v; return !v.empty(); }}},
        {"--frames", {"a whole number of frames, 1 or more", [&](const std::string& v) {
             // Zero is refused because `Options::frames` uses 0 for "no limit".
             long n = 0;
             if (!readWholeNumber(v, n) || n < 1) return false;
             o.frames = static_cast<unsigned long>(n);
             return true;
         }}},
        {"--seed", {"a whole number", [&](const std::string& v) {
             // Zero is a valid seed, so `seeded` has to tell a given 0 from the default.
             o.seeded = readWholeNumber(v, o.seed);
             return o.seeded;
         }}},
        {"--level", {levelIndex.c_str(), [&](const std::string& v) {
             long n = 0;
             if (!readWholeNumber(v, n) || n < 0 || n >= LevelManager::kTotalLevels) return false;
             o.level = int(n);
             return true;
         }}},
        {"--script", {"a file", [&](const std::string& v) { o.script = v; return !v.empty(); }}},
        {"--trace", {"a file", [&](const std::string& v) { o.trace = v; return !v.empty(); }}},
        {"--stats", {"a file", [&](const std::string& v) { o.stats = v; return !v.empty(); }}},
        {"--watch", {"a replay file", [&](const std::string& v) { o.watch = v; return !v.empty(); }}},
        {"--race", {"a replay file", [&](const std::string& v) {
             ++raceFiles;
             o.race = v;
             return !v.empty();
         }}},
        {"--replay-info", {"a replay file", [&](const std::string& v) { o.replayInfo = v; return !v.empty(); }}},
    };
    // Each flag points at the field it sets, so two spellings can share one field, as `--help` and
    // `-h` do, and repeating a flag changes nothing.
    const std::map<std::string, bool*> flags = {
        {"--headless", &o.headless}, {"--no-render", &o.noRender}, {"--autoplay", &o.autoplay},
        {"--endless", &o.endless},   {"--check-path", &o.checkPath},
        {"--help", &o.help},         {"-h", &o.help},           {"--version", &o.version}};

    // Starts at 1 because `argv[0]` is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        size_t eq = arg.find('=');
        // Only arguments starting with "--" are split, so a lone file name may contain "=". The
        // first "=" decides: `--data-dir=/a=b` gives the value "/a=b".
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // An empty `value` can't stand for "no value given": `--trace=` must reach its handler
            // empty and be refused, not take the next argument.
            inlineValue = true;
        }
        if (auto f = flags.find(arg); f != flags.end()) {
            // Even `--headless=` with nothing after it is refused, since the "=" alone sets
            // `inlineValue`.
            if (inlineValue) {
                error = zv::oneLine(arg) + " takes no value";
                return false;
            }
            *f->second = true;
            continue;
        }
        // A lone file (what a file manager passes when a replay is opened) is raced.
        if (arg.rfind("-", 0) != 0 && !arg.empty() && o.race.empty()) {
            ++raceFiles;
            o.race = arg;
            continue;
        }
        // A lone file also gets here once `o.race` is set, as does an empty argument. Neither is
        // in the table, so both are reported as unknown.
        auto v = valued.find(arg);
        if (v == valued.end()) {
            // Uses `argv[i]` rather than `arg`, which may have lost its "=value" part.
            error = "unknown option " + zv::oneLine(argv[i]) + " (see --help)";
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = arg + " needs a value: " + v->second.first;
                return false;
            }
            // The next argument is taken whatever it looks like, so a file name may begin with a
            // dash. Advancing `i` keeps the loop from reading it again as an option.
            value = argv[++i];
        }
        // The description in the table has to read well after both "needs a value:" and "is not".
        // `--frames 0` ends in "is not a whole number of frames, 1 or more".
        if (!v->second.second(value)) {
            error = arg + ": " + zv::quotedLine(value) + " is not " + v->second.first;
            return false;
        }
    }
    if (o.noRender && !o.headless) {
        error = "--no-render needs --headless (a window always draws)";
        return false;
    }
    // Each name that is set adds 1, so `--watch a --race b` gives 2. Two files to race share one
    // field and add only 1, which is why `raceFiles` is checked first.
    int replays = !o.watch.empty() + !o.race.empty() + !o.replayInfo.empty();
    if (raceFiles > 1) {
        error = "one replay at a time: a lone file and --race both name one to race";
        return false;
    }
    if (replays > 1) {
        error = "--watch, --race (or a replay file) and --replay-info go one at a time";
        return false;
    }
    if (!o.watch.empty() && o.autoplay) {
        error = "--watch plays the replay's own inputs; it cannot go with --autoplay";
        return false;
    }
    if (o.checkPath && o.watch.empty()) {
        error = "--check-path needs --watch (it says how a replay is watched)";
        return false;
    }
    // Together with the checks above this also keeps `--endless` and `--check-path` apart: one
    // needs `--autoplay`, the other `--watch`, and those two exclude each other.
    if (o.endless && !o.autoplay) {
        error = "--endless needs --autoplay (it says how the driver goes on)";
        return false;
    }
    return true;
}
