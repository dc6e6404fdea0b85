#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace zv {

class Node;

/// A second chance before a key ends the game: the first press shows a
/// one-line hint ("Press again to quit") over the screen, and only a second
/// press while it shows goes on to the back key. Times are the host's
/// seconds, which run in the background too.
class QuitConfirm {
public:
    static constexpr double kSeconds = 3.0;  ///< how long the hint shows
    static constexpr const char* kText = "Press again to quit";

    /// `font`: the game's font file, for the hint's text.
    explicit QuitConfirm(std::string font) : font_(std::move(font)) {}

    /// A quitting press on `scene` at `now`: true when it is the second while
    /// the hint shows on that scene (the game should end); else it shows the
    /// hint and returns false.
    bool confirm(Node* scene, double now);
    /// Takes the hint down once its time is over.
    void update(double now);
    /// The hint on screen, or null.
    Node* hint() const { return hint_.get(); }

private:
    void takeDown();

    std::string font_;
    RefPtr<Node> hint_;
    double shownAt_ = 0;
};

}  // namespace zv
