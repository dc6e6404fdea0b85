#pragma once

#include <string>

#include "engine/input/ScreenHint.h"

namespace zv {

/// A second chance before a key ends the game: the first press shows a
/// one-line hint ("Press again to quit") over the screen, and only a second
/// press while it shows goes on to the back key. Times are the host's
/// seconds, which run in the background too.
class QuitConfirm {
public:
    static constexpr double kSeconds = ScreenHint::kSeconds;  ///< how long the hint shows
    static constexpr const char* kText = "Press again to quit";

    /// `font`: the game's font file, for the hint's text.
    explicit QuitConfirm(std::string font) : hint_(std::move(font)) {}

    /// A quitting press on `scene` at `now`: true when it is the second while
    /// the hint shows on that scene (the game should end); else it shows the
    /// hint and returns false.
    bool confirm(Node* scene, double now);
    /// Takes the hint down once its time is over.
    void update(double now) { hint_.update(now); }
    /// The hint on screen, or null.
    Node* hint() const { return hint_.node(); }

private:
    ScreenHint hint_;
};

}  // namespace zv
