#pragma once

#include <string>

namespace zv {

/// A game controller that exists only in software (SDL's virtual joystick,
/// with the standard controller's buttons and axes): what a script or a test
/// plugs in to play with a pad where there is none. It reaches the game as
/// a real pad would, through SDL's events.
class VirtualPad {
public:
    VirtualPad() = default;
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    /// Plugs it in; false with SDL's reason.
    bool connect(std::string* error);
    /// Unplugs it (nothing when it is not connected).
    void disconnect();
    bool isConnected() const { return joystick_ != nullptr; }
    /// A button (SDL_GameControllerButton) down or up.
    void setButton(int button, bool down);
    /// An axis (SDL_GameControllerAxis), -1..1 (a trigger 0..1, released at 0).
    void setAxis(int axis, float value);

private:
    void* joystick_ = nullptr;  ///< SDL_Joystick, opened to feed it
    int deviceIndex_ = -1;
    bool started_ = false;
};

}  // namespace zv
