#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/LevelObserver.h"

/// One try of a level, as a replay file holds it: what rebuilds the level
/// exactly (its level, the whole random state it was built from, the time
/// the physics had not yet simulated and the camera it started with), every
/// frame's length and every input with its frame, so the try can be played
/// again; the car's path, for a ghost; and how the try ended.
/// README.md ("Replays") documents the file format byte for byte.
struct Replay {
    /// How a try ended.
    enum class Result : uint8_t {
        Failed = 0,   ///< the time ran out
        Cleared = 1,  ///< the flag was reached in time
        Left = 2,     ///< left before either (home, retry, the back key, the game closed)
    };
    /// An input that reached the level before frame `frame` (0 = before its first frame).
    struct Event {
        uint32_t frame = 0;
        LevelObserver::Input what = LevelObserver::Input::FingerDown;
        bool operator==(const Event& o) const { return frame == o.frame && what == o.what; }
    };
    /// The car where a frame left it: its sprite's position (window points
    /// in the ground's item batch) and rotation (degrees clockwise).
    struct Pose {
        float x = 0, y = 0, rotation = 0;
        /// Exactly the same floats (a replay played on its own build repeats them bit for bit).
        bool operator==(const Pose& o) const { return x == o.x && y == o.y && rotation == o.rotation; }
    };

    /// The path keeps the car of one frame in this many: frames 0, 6, 12, ...
    static constexpr uint32_t kPathEvery = 6;
    /// The longest try a file may hold: 20 minutes of 60 frames a second
    /// (the longest level allows 120 s; a paused level does not count frames).
    static constexpr uint32_t kMaxFrames = 20 * 60 * 60;
    /// At most this many inputs a frame, on average, over a whole try.
    static constexpr uint32_t kMaxEventsPerFrame = 4;
    /// Versions, architectures and asset set names are short words.
    static constexpr size_t kMaxNameLength = 32;

    std::string gameVersion;    ///< the build that recorded it (CMake's project version)
    std::string arch;           ///< the machine it was recorded on, e.g. "x86_64", "aarch64"
    std::string assetSet;       ///< "iphone", "ipad", "ipadhd" or "HD"
    int level = 0;              ///< level index 0..29 (shown as level + 1)
    uint16_t randomState[3] = {0, 0, 0};  ///< lrand48's 48-bit state before the hills were drawn
    double timeAccumulator = 0; ///< seconds the physics had not simulated at the first frame
    float cameraX = 0;          ///< the camera at the first frame (it carries over between levels)

    std::vector<float> frameSeconds;  ///< the dt of each frame of the level, seconds
    std::vector<Event> events;        ///< in the order they arrived
    std::vector<Pose> path;           ///< frames 0, kPathEvery, 2 kPathEvery, ...

    Result result = Result::Left;
    int stars = 0;         ///< 0..3 (0 unless cleared)
    int seconds = 0;       ///< seconds used of `allowed`
    int allowed = 0;
    int coins = 0;
    int rockets = 0;       ///< rockets picked up of `rocketsTotal`
    int rocketsTotal = 0;

    /// Number of frames of the try.
    uint32_t frames() const { return uint32_t(frameSeconds.size()); }
    /// Path samples a try of `frames` frames holds.
    static uint32_t pathSamplesFor(uint32_t frames) { return (frames + kPathEvery - 1) / kPathEvery; }
};

/// The bytes of a replay file.
std::vector<uint8_t> encodeReplay(const Replay& replay);
/// Reads replay bytes strictly: anything short, damaged (checksum), of
/// another format version, out of range or with bytes left over is refused
/// with the reason in `error` (one line, no file name).
bool decodeReplay(const std::vector<uint8_t>& bytes, Replay& replay, std::string& error);

/// The result's word: "cleared", "failed", "left".
const char* resultName(Replay::Result result);
/// One line for the player: "level 3 cleared in 41 s of 70, 12 coins, rockets 2/2, 3 stars".
std::string outcomeLine(const Replay& replay);
