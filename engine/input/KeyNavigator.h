#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/TouchInput.h"
#include "engine/math/Vec2.h"
#include "engine/nodes/MenuItemImage.h"

namespace zv {

class Node;

/// Keys and pad buttons on a screen made for touches: a focus moves between
/// the screen's visible, enabled menu items, and every action is a touch, so
/// a key does exactly what a finger on the same spot would.
///
/// A press lands on the focused item, or with none on a spot free of items
/// (the tap anywhere that a story, a tutorial or a results screen continues
/// on; in a level, the finger that dives), and lifts when its key does. On a
/// `FingerScreen` that plays, there is no focus and Up presses too. The
/// host calls `update` each frame with the scene on screen, before it hands
/// over its keys.
class KeyNavigator {
public:
    enum class Direction { Up, Down, Left, Right };
    enum class Phase { Began, Ended };
    /// Where the touches go, in surface pixels.
    using TouchSink = std::function<void(Phase phase, const TouchPoint& pixels)>;

    /// `firstTouchId` and the one after it are the ids of its touches (none
    /// of another source's).
    KeyNavigator(int firstTouchId, TouchSink sink);

    /// The image drawn around the focused item ("": no ring).
    void setRingImage(const std::string& file) { ringImage_ = file; }
    /// The scene on screen; a focused item that left it, or hid, loses the focus.
    void update(Node* scene);

    /// A key or button `source` went down: a touch on the focused item, or
    /// on a free spot; held until `release(source)`.
    void press(int source);
    /// Ends the touch `source` holds (if any).
    void release(int source);
    /// Moves the focus to the nearest item that way (Up on a playing
    /// `FingerScreen` is `press(source)`).
    void move(Direction direction, int source);
    /// Taps the screen's pause item, if it shows one.
    void pause();
    /// Taps what closes the view on screen (its back item), else its pause
    /// item; false when there is neither.
    bool close();
    /// Forgets the touches held (the host cancelled every touch).
    void dropPresses();
    /// The pointer was used: no focus shows until a key moves it again.
    void hideFocus();

    MenuItem* focused() const { return focused_.get(); }
private:
    void refresh();
    void setFocus(MenuItem* item);
    void tap(Vec2 worldPoint);
    Vec2 freeSpot() const;
    MenuItem* itemWithRole(MenuItem::Role role) const;

    int pressId_;
    int tapId_;
    TouchSink sink_;
    std::string ringImage_;
    Node* scene_ = nullptr;
    std::vector<MenuItem*> items_;  ///< what a key can reach on the scene, as last read
    bool fingerPlays_ = false;
    RefPtr<MenuItem> focused_;
    RefPtr<Node> ring_;
    std::set<int> holders_;  ///< sources that hold the press down
    TouchPoint pressAt_{0, 0, 0};
};

}  // namespace zv
