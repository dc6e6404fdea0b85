#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/FocusChoice.h"
#include "engine/input/TouchInput.h"
#include "engine/math/Vec2.h"
#include "engine/nodes/MenuItemImage.h"

namespace zv {

class Node;

/// Keys and pad buttons on a screen made for touches: a focus moves between
/// the screen's visible, enabled menu items, and every action is a touch, so
/// a key does exactly what a finger on the same spot would.
///
/// On a `FingerScreen` that plays (a level), every control that presses is
/// the finger held on the screen, and no focus shows. Elsewhere a press
/// lands on the focused item, or with none on a spot free of items (the tap
/// anywhere that a results screen continues on), and lifts when its key
/// does. Once a key or pad has been used (until the pointer is), every
/// screen shows its focus from its first frame, on the item marked
/// `isFocusFirst` (else none until an arrow). A control held down when the
/// screen changes does nothing on the new one until it is let go and
/// pressed again. The host calls `update` each frame with the scene on
/// screen, before it hands over its keys.
class KeyNavigator {
public:
    using Direction = FocusDirection;
    enum class Phase { Began, Ended };
    /// What a key or button is for.
    enum class Control {
        Finger,  ///< the finger in a level being played, nothing elsewhere
        Press,   ///< the finger in a level; elsewhere presses the focused item
        Up,      ///< moves the focus; in a level being played, the finger
        Down,
        Left,
        Right,
    };
    /// Where the touches go, in surface pixels.
    using TouchSink = std::function<void(Phase phase, const TouchPoint& pixels)>;

    /// `firstTouchId` and the one after it are the ids of its touches (none
    /// of another source's).
    KeyNavigator(int firstTouchId, TouchSink sink);

    /// The image drawn around the focused item ("": no ring).
    void setRingImage(const std::string& file) { ringImage_ = file; }
    /// The scene on screen; a focused item that left it, or hid, gives the
    /// focus back to the screen's first item.
    void update(Node* scene);

    /// The key or button `source` went down for `control` (`repeat`: the
    /// keyboard's auto-repeat of a held key; only arrows act on it).
    void down(int source, Control control, bool repeat = false);
    /// `source` went up: ends the touch it holds, if any.
    void up(int source);
    /// Taps the screen's pause item, if it shows one.
    void pause();
    /// Taps the pause item if a level is being played (the player went
    /// away); a paused level stays paused.
    void pauseIfPlaying();
    /// Taps what closes the view on screen (its back item), else its pause
    /// item; false when there is neither.
    bool close();
    /// The screen on show ends the game on the back key (`ExitScreen`).
    bool backEndsGame();
    /// Forgets the touches held (the host cancelled every touch).
    void dropPresses();
    /// The pointer was used: no focus shows until a key or pad is used.
    void hideFocus();
    /// A key or pad is in use: the screen's focus shows.
    void showFocus();

    MenuItem* focused() const { return focused_.get(); }

private:
    /// Reads the scene's items (`untilFinger`: only up to a level being played).
    void refresh(bool untilFinger = false);
    void setFocus(MenuItem* item);
    MenuItem* firstItem() const;
    void hold(int source);
    void move(Direction direction);
    void tap(Vec2 worldPoint);
    Vec2 freeSpot() const;
    MenuItem* itemWithRole(MenuItem::Role role) const;

    int pressId_;
    int tapId_;
    TouchSink sink_;
    std::string ringImage_;
    Node* scene_ = nullptr;
    unsigned long sceneSerial_ = 0;  ///< of the scene last seen (0: none)
    std::vector<MenuItem*> items_;   ///< what a key can reach on the scene, as last read
    bool fingerPlays_ = false;
    bool endsGame_ = false;
    bool showFocus_ = false;
    RefPtr<MenuItem> focused_;
    RefPtr<Node> ring_;
    std::set<int> held_;     ///< sources down now
    std::set<int> stale_;    ///< sources down since before the screen changed
    std::set<int> holders_;  ///< sources that hold the press down
    TouchPoint pressAt_{0, 0, 0};
};

}  // namespace zv
