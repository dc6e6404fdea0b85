/*
 * Feeds made-up button and axis values into SDL through a virtual joystick, so they come back out
 * as ordinary controller input. connect() starts SDL's controller subsystem, attaches the device
 * and opens it; the setters write to that open handle and do nothing without it. disconnect()
 * undoes these steps in reverse and also runs from the destructor.
 */
#include "engine/platform/desktop/VirtualPad.h"

#include <SDL.h>

#include <algorithm>

namespace zv {

VirtualPad::~VirtualPad() { disconnect(); }

bool VirtualPad::connect(std::string* error) {
    if (joystick_) return true;
    if (!started_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            if (error) *error = std::string("cannot start SDL's game controllers: ") + SDL_GetError();
            return false;
        }
        // Remembered apart from the handle: if attaching fails below, a retry skips the init, and
        // disconnect() still quits the subsystem just once.
        started_ = true;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    // One bit for each axis, from bit 0 up: six axes give (1 << 6) - 1 = 0x3F.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Zoomvale virtual pad";
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) {
        if (error) *error = std::string("cannot attach a virtual pad: ") + SDL_GetError();
        return false;
    }
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (!joystick_) {
        if (error) *error = std::string("cannot open the virtual pad: ") + SDL_GetError();
        SDL_JoystickDetachVirtual(deviceIndex_);
        return false;
    }
    return true;
}

void VirtualPad::disconnect() {
    if (joystick_) {
        auto* joystick = static_cast<SDL_Joystick*>(joystick_);
        // Read before the close, as the handle is no longer valid after it.
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick_ = nullptr;
        // Device indices shift as pads come and go: find it again by its id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
    }
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

void VirtualPad::setButton(int button, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), button, down ? 1 : 0);
}

void VirtualPad::setAxis(int axis, float value) {
    if (!joystick_) return;
    value = std::clamp(value, -1.0f, 1.0f);
    // A trigger's raw range is the whole axis, which SDL maps onto 0..1.
    bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // Stretches 0..1 over the full range: 0 becomes -1 (raw -32768), 0.5 becomes 0 and 1 stays 1
    // (raw 32767). A negative trigger value counts as released.
    if (trigger) value = 2 * std::max(value, 0.0f) - 1;
    auto raw = Sint16(value < 0 ? value * 32768.0f : value * 32767.0f);
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), axis, raw);
}

}  // namespace zv
