#pragma once

#include <string>

#include "engine/nodes/Node.h"

namespace zv {

/// A one-line hint drawn over a screen for a few seconds, in the game's font
/// on a dark panel: what a key press did not do, said where the player looks
/// rather than on standard error. Times are the host's seconds.
class ScreenHint {
public:
    static constexpr double kSeconds = 3.0;  ///< how long a hint shows

    /// `font`: the game's font file, for the hint's text.
    explicit ScreenHint(std::string font) : font_(std::move(font)) {}

    /// Shows `text` over `scene` from `now`, in place of any hint showing.
    void show(Node* scene, const std::string& text, double now);
    /// True while a hint shows on `scene` at `now`.
    bool showsOn(const Node* scene, double now) const;
    /// Takes the hint down once its time is over.
    void update(double now);
    /// Takes the hint down at once.
    void takeDown();
    /// The hint's panel on screen, or null; its one child is the text's label.
    Node* node() const { return panel_.get(); }

private:
    std::string font_;
    RefPtr<Node> panel_;
    double shownAt_ = 0;
};

}  // namespace zv
