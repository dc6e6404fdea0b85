#pragma once

class GameLayer;

/// What a tool outside the game (the desktop's replays: recording a try,
/// playing one back, drawing a ghost) hears of the level being played. The
/// game calls the one observer installed, if any, and plays on exactly as
/// without it: nothing here draws a random number, changes a rule or writes
/// to the progress store.
class LevelObserver {
public:
    /// What reaches the level from the player, in the order it arrives.
    enum class Input {
        FingerDown,    ///< touchesBegan (a key or pad that presses, too)
        FingerUp,      ///< touchesEnded
        FingerCancel,  ///< touchesCancelled (the system took the finger away)
        Pause,         ///< the pause item: pause, or resume when paused
    };

    virtual ~LevelObserver() = default;

    /// A gameplay layer is being built: its hills are about to be drawn
    /// from `lrand48`.
    virtual void levelBuilding() {}
    /// The layer is built (its hills and items are in place).
    virtual void levelBuilt(GameLayer& /*layer*/) {}
    /// A frame of the level begins, before any of its work; `dt` in seconds.
    virtual void frameStarting(GameLayer& /*layer*/, float /*dt*/) {}
    /// The frame's work is done: the car is where this frame leaves it.
    virtual void frameEnded(GameLayer& /*layer*/) {}
    /// An input reaches the level; false drops it (a replay being watched
    /// plays its own inputs, not the viewer's).
    virtual bool input(GameLayer& /*layer*/, Input /*what*/) { return true; }
    /// The layer is going away (its destructor).
    virtual void levelGone(GameLayer& /*layer*/) {}

    /// The observer installed (null: none), and installing one (null removes it).
    static LevelObserver* installed() { return current_; }
    static void install(LevelObserver* observer) { current_ = observer; }

private:
    static inline LevelObserver* current_ = nullptr;
};
