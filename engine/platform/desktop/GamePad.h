#pragma once

#include <string>

#include "engine/input/KeyNavigator.h"

namespace zv {

/// The desktop's game controllers, through SDL's game controller API (its
/// own mapping database, and SDL_GAMECONTROLLERCONFIG for pads it does not
/// know): the first pad connected plays, pads come and go at any time (when
/// the one playing goes, the next one connected takes over). Its buttons
/// become the navigator's controls: A presses (in a level, the finger), the
/// right trigger is the finger in a level, the d-pad and the left stick move
/// the focus, Start pauses, B closes; Y is handed to the host's owner
/// (GamePad::kButtonY), which the game itself has no use for. A pad plugged
/// in shows the focus; the one playing unplugged, with no other to take
/// over, pauses a level.
class GamePad {
public:
    GamePad();
    ~GamePad();
    GamePad(const GamePad&) = delete;
    GamePad& operator=(const GamePad&) = delete;

    /// What `handle` passes to `extra` for the Y button going down.
    static constexpr int kButtonY = -2000;

    /// Handles an SDL event if it is a pad's; false otherwise. B with
    /// nothing to close calls `back` (the host asks before it quits); Y calls
    /// `extra(kButtonY)`.
    template <class Back, class Extra>
    bool handle(const void* sdlEvent, KeyNavigator& keys, Back&& back, Extra&& extra) {
        Outcome o = translate(sdlEvent, keys);
        if (o == Outcome::Back) back();
        if (o == Outcome::ButtonY) extra(kButtonY);
        return o != Outcome::NotAPadEvent;
    }
    /// The pad that plays: its name, "" with none.
    const std::string& name() const { return name_; }
    bool isConnected() const { return controller_ != nullptr; }

private:
    enum class Outcome { NotAPadEvent, Handled, Back, ButtonY };
    Outcome translate(const void* sdlEvent, KeyNavigator& keys);
    void openFirst(int exceptInstance);
    void close(KeyNavigator& keys);
    void stick(int axis, int value, KeyNavigator& keys);

    bool started_ = false;
    void* controller_ = nullptr;  ///< SDL_GameController
    int instance_ = -1;           ///< its joystick instance id
    std::string name_;
    int stickX_ = 0, stickY_ = 0;  ///< -1, 0 or 1 once past the dead zone
    bool triggerDown_ = false;
};

}  // namespace zv
