#pragma once

#include <memory>
#include <string>

#include "Classes/LevelObserver.h"
#include "app/Replay.h"

class GhostCar;

/// Plays a replay's level again on its own hills: the level is built from
/// the recorded random state (the game's own lrand48 sequence then goes on
/// as if the level had not drawn from it), and its first frame starts from
/// the recorded physics clock and camera.
///
/// Watch: the recorded inputs are fed to the level at their frames, each
/// frame at its recorded length, and the viewer's own inputs are dropped. On
/// the build and architecture that recorded it (and the same asset set) the
/// car's path is checked against the recording at every sample (ten a
/// second); elsewhere, where physics may differ in the last digits, the car
/// is put on the recorded path each frame instead.
/// Race: the player plays a real try, with the recorded car drawn as a ghost.
class ReplaySession : public LevelObserver {
public:
    enum class Mode { Watch, Race };

    /// `file` names the replay in messages. `exact`: recorded by this very
    /// build on this architecture; `checkAnyway`: play it through this
    /// build's physics even when it is not (to measure where it departs).
    ReplaySession(Replay replay, std::string file, Mode mode, bool exact, bool checkAnyway);
    ~ReplaySession() override;

    /// Builds the level and replaces the running screen with it. From the
    /// level select (`select`: its layer, or null) it starts as that
    /// screen's level button does.
    void start(class LevelMenu* select);
    bool started() const { return started_; }

    /// Once a host frame, before the director's frame. Watching: feeds the
    /// inputs due before the level's next frame; returns that frame's
    /// recorded length in seconds, or a negative number (the host's own dt).
    double beforeFrame(double hostDt);
    /// Watching: the level is over and its results have shown for a moment
    /// (or it was left); the watch is done.
    bool watchDone() const { return watchDone_; }
    /// Racing: the race's level is gone.
    bool raceOver() const { return mode_ == Mode::Race && levelGone_; }
    /// One line: how the watch went (the recorded outcome, whether the
    /// watched one was the same, and whether the path held).
    std::string summary() const;
    /// The first frame checked where the car was off the recorded path (-1: none).
    long departedAt() const { return departedAt_; }

    void levelBuilt(GameLayer& layer) override;
    void frameStarting(GameLayer& layer, float dt) override;
    void frameEnded(GameLayer& layer) override;
    bool input(GameLayer& layer, Input what) override;
    void levelGone(GameLayer& layer) override;

    /// The first screen is up, with the level select's art loaded: a level can start.
    static bool canStartFrom(const class HomeLayer* home);

private:
    void feed(const Replay::Event& event);
    void checkPath(const GameLayer& layer, uint32_t frame);
    void followRecordedPath(GameLayer& layer, uint32_t frame);

    Replay replay_;
    std::string file_;
    Mode mode_;
    bool exact_;
    bool checkPath_;
    bool started_ = false;
    bool building_ = false;
    GameLayer* layer_ = nullptr;
    uint32_t framesRun_ = 0;    // frames of the level begun
    size_t nextEvent_ = 0;
    bool feeding_ = false;
    std::unique_ptr<GhostCar> ghost_;
    long departedAt_ = -1;
    float departedBy_ = 0;
    uint32_t checks_ = 0;
    double resultsShown_ = 0;   // seconds the results screen has shown
    Replay watched_;            // the watched try's outcome, as the game counted it
    bool levelGone_ = false;
    bool watchDone_ = false;
};
