#pragma once

#include <string>
#include <vector>

/// One line of an input script.
struct ScriptCommand {
    enum class Kind {
        WaitFrames, WaitSeconds, TouchDown, TouchUp, TouchCancel, Tap,
        Back, Background, Foreground, Surface, Screenshot, Dump, Quit,
        KeyDown, KeyUp, KeyTap, PadConnect, PadDisconnect, PadDown, PadUp, PadTap, PadAxis,
    };
    Kind kind = Kind::Quit;
    int line = 0;              ///< 1-based line in the file
    std::string text;          ///< the line as written, trimmed (for the trace)
    unsigned long frames = 0;  ///< wait N
    double seconds = 0;        ///< wait Ns
    int id = 0;                ///< touch id
    float x = 0, y = 0;        ///< window points, origin bottom left
    int width = 0, height = 0; ///< surface, pixels
    std::string path;          ///< screenshot file
    int code = 0;              ///< key (SDL key code), pad button or axis
    float value = 0;           ///< pad axis, -1..1
};

/// A whole script, read and checked before the game starts.
struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

/// Reads and checks the script file: a regular file of at most 4 MB, UTF-8
/// with or without a byte-order mark. False with "FILE:LINE: reason" (or
/// "FILE: cannot read the script (reason)").
bool loadScript(const std::string& path, Script& script, std::string& error);
/// Checks up front that every screenshot of the script can be written: its
/// directory exists and is writable, and the name is not a directory. False
/// with "FILE:LINE: screenshot ... cannot be written: reason".
bool checkScreenshotPaths(const Script& script, std::string& error);
/// As `loadScript`, from text; `name` stands for the file in messages.
bool parseScript(const std::string& name, const std::string& text, Script& script, std::string& error);

/// What a script can do to the running game. Positions are window points.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    enum class TouchPhase { Down, Up, Cancel };
    virtual void touch(TouchPhase phase, int id, float x, float y) = 0;
    virtual void back() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    /// A new surface of w x h pixels; false with a reason.
    virtual bool newSurface(int width, int height, std::string& error) = 0;
    /// The current frame as a PNG; false with a reason.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    virtual void dump() = 0;
    /// A key (SDL key code) down or up, as typed.
    virtual void key(int code, bool down) = 0;
    /// Plugs the script's pad in (false with a reason) or out.
    virtual bool padConnect(std::string& error) = 0;
    virtual void padDisconnect() = 0;
    /// The script's pad: a button down or up, an axis to -1..1.
    virtual void padButton(int button, bool down) = 0;
    virtual void padAxis(int axis, float value) = 0;
};

/// Plays a script, a few commands per host frame.
class ScriptRunner {
public:
    explicit ScriptRunner(const Script& script) : script_(script) {}
    enum class Status { Running, Finished, Quit, Failed };
    /// Runs the commands due before the next frame. `frames` and `seconds` are
    /// the host's frame count and clock (sum of frame times) so far.
    Status step(ScriptTarget& target, unsigned long frames, double seconds);
    /// "FILE:LINE: reason" after `Failed`.
    const std::string& error() const { return error_; }

private:
    const Script& script_;
    size_t next_ = 0;
    unsigned long untilFrame_ = 0;
    double untilSeconds_ = 0;
    bool tapPending_ = false;
    float tapX_ = 0, tapY_ = 0;
    /// A key's or button's press of `key NAME` / `pad NAME`, lifted next frame.
    const ScriptCommand* liftPending_ = nullptr;
    std::string error_;
};
