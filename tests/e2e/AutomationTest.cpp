// The parts of the executable that need no window: options, script parsing
// and the timing of script commands, the trace line format.
#include <gtest/gtest.h>
#include <sys/stat.h>  // mkfifo

#include <filesystem>
#include <fstream>

#include "app/NodeDump.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/TraceWriter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/desktop/InputNames.h"

namespace {

// Puts a program name in front, as main's argv has one. The list is taken by value, so the
// caller's copy stays as it was. No null pointer follows the last argument, so parseOptions has to
// go by the count.
bool parse(std::vector<const char*> args, Options& o, std::string& error) {
    args.insert(args.begin(), "zoomvale");
    return parseOptions(int(args.size()), args.data(), o, error);
}

// Mixes "--name value" with "--name=value" in one command line. The negative seed shows that a
// value may itself begin with a dash.
TEST(Options, ReadsEveryOptionInBothSpellings) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--size", "1280x720", "--data-dir=/tmp/d", "--assets", "/a", "--headless", "--frames", "90",
                       "--seed=-5", "--level", "29", "--script", "s.txt", "--trace", "t.jsonl", "--autoplay"},
                      o, error))
        << error;
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assets, "/a");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 90u);
    EXPECT_TRUE(o.seeded);
    EXPECT_EQ(o.seed, -5);
    EXPECT_EQ(o.level, 29);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.sizeGiven) << "a given size beats the remembered window";
    EXPECT_EQ(o.fit, Options::Fit::Default);

    Options fits;
    ASSERT_TRUE(parse({"--fit", "crop", "--version"}, fits, error)) << error;
    EXPECT_EQ(fits.fit, Options::Fit::Crop);
    EXPECT_TRUE(fits.version);
    EXPECT_FALSE(fits.sizeGiven);
    // Parses into the same Options as before, so Letterbox has to replace the Crop left by the
    // previous call.
    ASSERT_TRUE(parse({"--fit=letterbox"}, fits, error)) << error;
    EXPECT_EQ(fits.fit, Options::Fit::Letterbox);
}

// Each message is looked for as a fragment of the error, so a case may give only the part that
// matters to it.
TEST(Options, BadOptionsAndValuesAreNamed) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    // Several values sit just outside what is accepted: the level index runs from 0 to 29, so 30
    // and -1 both fail, and a frame count of 0 is refused like a word. Flags such as --headless
    // refuse a value, while --size refuses to go without one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--size", "80x"}, "--size: \"80x\" is not WxH"},
        {{"--size", "0x480"}, "--size: \"0x480\""},
        {{"--size"}, "--size needs a value"},
        {{"--frames", "0"}, "--frames: \"0\""},
        {{"--frames", "ten"}, "--frames: \"ten\""},
        {{"--level", "30"}, "--level: \"30\" is not a level index 0..29"},
        {{"--level", "-1"}, "--level: \"-1\""},
        {{"--seed", "1.5"}, "--seed: \"1.5\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--trace="}, "--trace: \"\""},
        {{"--fit", "stretch"}, "--fit: \"stretch\" is not letterbox or crop"},
        {{"--version=2"}, "--version takes no value"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

// Blank lines, indentation and comments give no command but still count as lines, so the indexes
// into s.commands below follow the commands alone.
TEST(ScriptParse, ReadsEveryCommandSkippingCommentsAndBlankLines) {
    Script s;
    std::string error;
    ASSERT_TRUE(parseScript("s.txt",
                            "# a comment\n"
                            "wait 3\n"
                            "  wait 1.5s   # trailing comment\n"
                            "\n"
                            "touch down 2 10 20.5\n"
                            "touch up 2 11 21\n"
                            "touch cancel 3 0 0\n"
                            "tap 400 240\n"
                            "back\nbackground\nforeground\n"
                            "surface 1280 720\n"
                            "screenshot out dir/shot #1.png\n"
                            "dump\nquit\n",
                            s, error))
        << error;
    using K = ScriptCommand::Kind;
    // The kinds are compared as one list, so a command that is missing, extra or out of order
    // fails the test before single fields are looked at.
    std::vector<K> kinds;
    for (const auto& c : s.commands) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::WaitFrames, K::WaitSeconds, K::TouchDown, K::TouchUp, K::TouchCancel, K::Tap,
                                     K::Back, K::Background, K::Foreground, K::Surface, K::Screenshot, K::Dump,
                                     K::Quit}));
    EXPECT_EQ(s.commands[0].frames, 3u);
    EXPECT_EQ(s.commands[0].line, 2);
    EXPECT_DOUBLE_EQ(s.commands[1].seconds, 1.5);
    EXPECT_EQ(s.commands[2].id, 2);
    EXPECT_FLOAT_EQ(s.commands[2].y, 20.5f);
    EXPECT_EQ(s.commands[9].width, 1280);
    // A screenshot path runs to the end of its line: the blank and the "#1" belong to the file
    // name, though "#" starts a comment after a wait.
    EXPECT_EQ(s.commands[10].path, "out dir/shot #1.png");
}

// Covers unknown words, wrong argument counts, values out of range and bytes that a text script
// may not hold. The last group is refused inside comments as well.
TEST(ScriptParse, ErrorsNameTheFileTheLineAndTheReason) {
    struct Case {
        // A std::string rather than a char pointer, because two cases contain a NUL byte. They
        // pass their length explicitly, as the text would otherwise end at that NUL: "wait 1\nwait
        // 2\0junk\n" is 7 + 12 = 19 bytes.
        std::string text;
        const char* message;
    };
    // Columns count characters from 1, not bytes: in the case ending in \xff, the two accented
    // letters take two bytes each but one column each, so the bad byte is ninth in the line yet
    // reported at column 7. A wait ending in "s" is read as seconds, which is why "abcs" and "2x"
    // get different reasons.
    const Case cases[] = {
        {"wait 1\nfrobnicate 3\n", "s.txt:2: unknown command \"frobnicate\""},
        {"wait\n", "s.txt:1: expected \"wait N\""},
        {"wait -2\n", "s.txt:1: \"-2\" is not a whole number of frames"},
        {"wait 2x\n", "\"2x\" is not a whole number"},
        {"wait abcs\n", "\"abcs\" is not a number of seconds"},
        {"\n\ntouch press 1 2 3\n", "s.txt:3: \"press\" is not down, up or cancel"},
        {"touch down 1 2\n", "s.txt:1: too few arguments"},
        {"touch down x 2 3\n", "\"x\" is not a touch id"},
        {"tap 1 two\n", "\"1 two\" is not a position"},
        {"tap 1 2 3\n", "too many arguments: expected \"tap X Y\""},
        {"surface 0 480\n", "is not a surface size"},
        {"screenshot\n", "too few arguments: expected \"screenshot FILE\""},
        {"quit now\n", "too many arguments"},
        {std::string("wait 1\nwait 2\0junk\n", 19), "s.txt:2: a NUL byte at column 7"},
        {std::string("# a\0b\n", 6), "s.txt:1: a NUL byte at column 4"},
        {"wait 1\n# caf\xe9\n", "s.txt:2: a byte that is not UTF-8 (\\xE9) at column 6; a script is text"},
        {"screenshot shot\xc3.png\n", "s.txt:1: a byte that is not UTF-8 (\\xC3) at column 16"},
        {"# \xc3\xa9t\xc3\xa9 \xff\n", "s.txt:1: a byte that is not UTF-8 (\\xFF) at column 7"},
        {"wait 1\x1b[2J\n", "s.txt:1: a control character (\\x1B) at column 7"},
        {"# \x7f\n", "s.txt:1: a control character (\\x7F) at column 3"},
        {"wait 1\x0e\n", "s.txt:1: a control character (\\x0E) at column 7"},
        {"tap 1 2\xc2\x85\n", "s.txt:1: a control character (\\u0085) at column 8"},
        {"key\n", "too few arguments: expected \"key NAME or key down|up NAME\""},
        {"key down up space\n", "too many arguments"},
        {"key hold space\n", "\"hold\" is not down or up"},
        {"key tab\n", "no key \"tab\" (known: space, w, up, down, left, right, enter, escape, p, backspace, f11, g)"},
        {"pad\n", "too few arguments: expected \"pad connect|disconnect"},
        {"pad x\n", "no pad button \"x\" (known: a, b, start, y, dpup, dpdown, dpleft, dpright)"},
        {"pad connect now\n", "too many arguments: expected \"pad connect\""},
        {"pad down\n", "too few arguments: expected \"pad down|up BUTTON\""},
        {"pad axis rightx 1\n", "no pad axis \"rightx\" (known: leftx, lefty, righttrigger)"},
        {"pad axis leftx 1.5\n", "\"1.5\" is not an axis value from -1 to 1"},
        {"pad axis righttrigger -0.5\n", "\"-0.5\" is not an axis value from 0 to 1"},
    };
    // The text is handed over directly; "s.txt" serves here only as the name that messages begin
    // with, and no such file is needed.
    for (const Case& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(parseScript("s.txt", c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST(ScriptParse, AnUnreadableFileIsNamed) {
    Script s;
    std::string error;
    EXPECT_FALSE(loadScript("/nonexistent/script.txt", s, error));
    EXPECT_NE(error.find("/nonexistent/script.txt: cannot read"), std::string::npos) << error;
}

// A message quotes script text, so its length and its characters must stay under control whatever
// the script holds.
TEST(ScriptParse, HostileTextIsQuotedShortAndEscaped) {
    struct Case {
        std::string text;
        std::string shown;     // in the message
        size_t maxMessage;     // bytes
    };
    const Case cases[] = {
        {std::string(5000000, 'a') + "\n", "\"" + std::string(60, 'a') + "\"... (5000000 bytes)", 300},
        {"wait 1\n\xef\xbb\xbfquit\n", "s.txt:2: unknown command \"\\uFEFFquit\"", 200},
        {"tap \xe2\x80\xae \"1\"\n", "\"\\u202E \\\"1\\\"\" is not a position", 200},
        {"touch down 1 \xc3\xa9t\xc3\xa9 2\n", "\"\xc3\xa9t\xc3\xa9 2\" is not a position", 200},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(parseScript("s.txt", c.text, s, error));
        EXPECT_NE(error.find(c.shown), std::string::npos) << "got: " << error;
        // Bounds the whole message, not just the quoted part. If the bound is broken, only the
        // first 300 bytes are printed.
        EXPECT_LE(error.size(), c.maxMessage) << error.substr(0, 300);
    }
    // A byte-order mark at the very start is the editor's, not a command.
    Script s;
    std::string error;
    EXPECT_TRUE(parseScript("s.txt", "\xef\xbb\xbfwait 2\nquit\n", s, error)) << error;
    // An ASSERT, since the next line reads commands[0] and must not run on an empty list.
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].frames, 2u);
}

TEST(ScriptParse, OnlyRegularFilesUpToFourMegabytesAreRead) {
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // chose.
    char pattern[] = "/tmp/zoomvale-script-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string fifo = dir + "/fifo";
    // Nothing ever writes to this fifo, so a plain blocking open for reading would hang the test.
    // The loader has to find out what kind of file it is first.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir + "/big.txt";
    {
        // The enclosing block closes the stream, so the whole file is on disk before loadScript
        // looks at it.
        std::ofstream out(big, std::ios::binary);
        for (int i = 0; i < 500000; ++i) out << "wait 1\n";  // 3.5 MB of a good script...
        // Each line is 7 bytes, so 600000 of them make 4200000 bytes, which is over the limit even
        // if a megabyte is taken as 1048576 bytes.
        for (int i = 0; i < 100000; ++i) out << "wait 1\n";  // ...and then over 4 MB
    }
    struct Case {
        std::string path;
        const char* reason;
    };
    // The two devices never reach an end of file, so a loader that read until the end would not
    // return from them.
    const Case cases[] = {
        {dir, "it is a directory"},
        {"/dev/urandom", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {fifo, "it is not a regular file"},
        {big, "larger than 4 MB"},
        {dir + "/missing.txt", "No such file or directory"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(loadScript(c.path, s, error)) << c.path;
        EXPECT_NE(error.find(c.path + ": cannot read the script (" + c.reason), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(ScriptParse, EveryScreenshotDirectoryIsCheckedUpFront) {
    char pattern[] = "/tmp/zoomvale-shots-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // The temporary stream is destroyed at the end of this statement, which closes the file. It
    // then stands where a directory is expected in one of the paths below.
    std::ofstream(dir + "/plain-file") << "x";
    struct Case {
        std::string path;
        const char* reason;  // null: writable
    };
    // The relative path is checked against the current directory, so the test has to run where
    // files can be created.
    const Case cases[] = {
        {dir + "/shot.png", nullptr},
        {"relative.png", nullptr},
        {dir + "/missing/shot.png", "No such file or directory"},
        {dir + "/plain-file/shot.png", "is not a directory"},
        {dir, "it is a directory"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        // Parsing succeeds even for the bad paths: it does not look at the file system, and
        // checkScreenshotPaths does that as a separate step.
        ASSERT_TRUE(parseScript("s.txt", "wait 1\nscreenshot " + c.path + "\n", s, error)) << error;
        // Compares both outcomes at once: true is expected exactly when the case has no reason.
        EXPECT_EQ(checkScreenshotPaths(s, error), c.reason == nullptr) << c.path;
        if (c.reason) {
            EXPECT_NE(error.find("s.txt:2: screenshot \"" + c.path + "\" cannot be written: "), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    std::filesystem::remove_all(dir);
}

/// Records what the runner does, with the host frame it happened in.
class Recorder : public ScriptTarget {
public:
    void touch(TouchPhase phase, int id, float x, float y) override {
        // Indexed by the number of the phase, so the order must match TouchPhase: down, up,
        // cancel. The position is left out of the log, and tests can compare only the phase and
        // the id.
        const char* names[] = {"down", "up", "cancel"};
        log.push_back(std::to_string(frame) + " " + names[int(phase)] + " " + std::to_string(id));
    }
    void back() override { log.push_back(std::to_string(frame) + " back"); }
    void background() override { log.push_back(std::to_string(frame) + " background"); }
    void foreground() override { log.push_back(std::to_string(frame) + " foreground"); }
    bool newSurface(int w, int h, std::string& error) override {
        log.push_back(std::to_string(frame) + " surface");
        return true;
    }
    // Fails every time and logs nothing, which gives the tests a command that parses well but goes
    // wrong while running.
    bool screenshot(const std::string& path, std::string& error) override {
        error = "cannot write " + path;
        return false;
    }
    void dump() override { log.push_back(std::to_string(frame) + " dump"); }
    void key(int code, bool down) override { note("key", code, down); }
    bool padConnect(std::string&) override {
        log.push_back(std::to_string(frame) + " pad connect");
        return true;
    }
    void padDisconnect() override { log.push_back(std::to_string(frame) + " pad disconnect"); }
    void padButton(int button, bool down) override { note("pad", button, down); }
    void padAxis(int axis, float value) override {
        // std::to_string writes six decimals, so 0.5 is logged as 0.500000 and expected lines must
        // spell it that way.
        log.push_back(std::to_string(frame) + " axis " + std::to_string(axis) + " " + std::to_string(value));
    }
    void note(const char* what, int code, bool down) {
        log.push_back(std::to_string(frame) + " " + what + " " + std::to_string(code) + (down ? " down" : " up"));
    }

    // Used by play as its loop counter, so each log entry carries the number of the step that
    // caused it.
    unsigned long frame = 0;
    std::vector<std::string> log;
};

// Runs like the host: one step per frame at a fixed dt, until the script stops.
ScriptRunner::Status play(const std::string& text, Recorder& r, double dt = 1.0 / 60, std::string* error = nullptr) {
    Script s;
    std::string why;
    EXPECT_TRUE(parseScript("s.txt", text, s, why)) << why;
    ScriptRunner runner(s);
    // The limit makes a script that never ends return Running instead of hanging the test. At the
    // default dt, 1000 frames are about 16.7 seconds, so a longer wait would not finish.
    for (r.frame = 0; r.frame < 1000; ++r.frame) {
        // The time is computed from the frame number rather than summed up, so rounding errors do
        // not pile up over a long wait.
        ScriptRunner::Status status = runner.step(r, r.frame, double(r.frame) * dt);
        if (status != ScriptRunner::Status::Running) {
            if (error) *error = runner.error();
            return status;
        }
    }
    return ScriptRunner::Status::Running;
}

TEST(ScriptRun, WaitsCountFramesOrSecondsAndATapLiftsOneFrameLater) {
    Recorder r;
    EXPECT_EQ(play("back\nwait 3\nback\nwait 0.5s\ntap 1 2\nback\nwait 0\ndump\n", r), ScriptRunner::Status::Finished);
    // The first back runs at frame 0 and the second after 3 frames. Half a second is 30 frames, so
    // the tap goes down at 33 and lifts at 34. The commands after it wait for the lift and then
    // run in that same frame, as "wait 0" costs none.
    EXPECT_EQ(r.log, (std::vector<std::string>{"0 back", "3 back", "33 down 0", "34 up 0", "34 back", "34 dump"}));
}

TEST(ScriptRun, KeysAndPadButtonsPressedByNameLiftOneFrameLater) {
    Recorder r;
    // A bare name presses and lifts by itself and holds up the next command for one frame, while
    // the down and up forms take effect at once. So escape goes down and up within frame 1, and
    // start, which is only pressed, gets no lift in the log.
    EXPECT_EQ(play("key space\nkey down escape\nkey up escape\npad connect\npad a\npad down start\n"
                   "pad axis righttrigger 0.5\npad disconnect\n",
                   r),
              ScriptRunner::Status::Finished);
    namespace names = zv::input_names;
    // Looked up by name, so the expected log follows the input tables instead of repeating their
    // numbers.
    const std::string space = std::to_string(names::keyCode("space")), escape = std::to_string(names::keyCode("escape"));
    const std::string a = std::to_string(names::padButton("a")), start = std::to_string(names::padButton("start"));
    EXPECT_EQ(r.log, (std::vector<std::string>{"0 key " + space + " down", "1 key " + space + " up",
                                               "1 key " + escape + " down", "1 key " + escape + " up", "1 pad connect",
                                               "1 pad " + a + " down", "2 pad " + a + " up", "2 pad " + start + " down",
                                               "2 axis " + std::to_string(names::padAxis("righttrigger")) + " 0.500000",
                                               "2 pad disconnect"}));
}

TEST(ScriptRun, QuitStopsAndARuntimeFailureNamesTheLine) {
    Recorder r;
    // The second dump must leave no entry, as nothing after quit may run.
    EXPECT_EQ(play("dump\nquit\ndump\n", r), ScriptRunner::Status::Quit);
    EXPECT_EQ(r.log, (std::vector<std::string>{"0 dump"}));

    Recorder f;
    std::string error;
    EXPECT_EQ(play("wait 1\n\nscreenshot /x/y.png\nback\n", f, 1.0 / 60, &error), ScriptRunner::Status::Failed);
    EXPECT_EQ(error, "s.txt:3: screenshot: cannot write /x/y.png");
    EXPECT_TRUE(f.log.empty());
}

TEST(Trace, EachLineStartsWithTypeFrameAndTime) {
    std::string line = TraceWriter::line("bridge", {{"method", "Analytics"}, {"text", "Launch 1"}, {"result", -1}});
    // rfind with position 0 can match only at the start, so this checks the prefix. The caller
    // passes neither frame nor time: TraceWriter::line adds both, and their values are left
    // unchecked.
    EXPECT_EQ(line.rfind("{\"type\":\"bridge\",\"frame\":", 0), 0u) << line;
    EXPECT_NE(line.find(",\"t\":"), std::string::npos) << line;
    // The fields keep the order in which they were passed, numbers stay unquoted, and the closing
    // brace shows that nothing follows them.
    EXPECT_NE(line.find("\"method\":\"Analytics\",\"text\":\"Launch 1\",\"result\":-1}"), std::string::npos) << line;
}

TEST(Dump, EachNodeGivesItsBoxInTheWindow) {
    zv::RefPtr<zv::Scene> scene(zv::Scene::create());
    zv::Node* parent = zv::Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    scene->addChild(parent);
    zv::Sprite* child = zv::Sprite::create();
    // The rectangle alone gives the sprite its size of 10 by 10; no image is loaded.
    child->setTextureRect(zv::Rect(0, 0, 10, 10));
    child->setPosition(20, 20);
    child->setScaleX(-1);  // mirrored: the same box
    parent->addChild(child);
    std::string tree = dumpNodeTree(scene.get());
    // The child's centre is at 20 and its size is 10, so it spans 15 to 25 in its parent. With the
    // parent's scale of 2 and its position, the box starts at 100 + 2 * 15 = 130 and 50 + 2 * 15 =
    // 80 and is 20 wide and high. Position, size and scale are given as set on the node, before
    // the parent's transform.
    EXPECT_NE(tree.find("\"position\":[20,20],\"size\":[10,10],\"anchor\":[0.5,0.5],\"scale\":[-1,1],\"rotation\":0,"
                        "\"box\":[130,80,20,20]"),
              std::string::npos)
        << tree;
    scene.reset();
    // No frame loop runs in this test, so it drains the shared pool itself, after giving up its
    // own reference to the scene.
    zv::AutoreleasePool::shared().drain();
}

}  // namespace
