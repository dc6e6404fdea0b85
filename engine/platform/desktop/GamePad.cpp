/*
 * Turns SDL game controller events into calls on a KeyNavigator. Events enter through translate:
 * device events open or drop the one controller in use, button and axis events from that
 * controller become down and up calls, and those of other pads are swallowed as handled. Each
 * input has its own source number, so a release ends the press it belongs to. The stick and
 * trigger states are kept between events, which turns a stream of axis values into single presses.
 */
#include "engine/platform/desktop/GamePad.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace zv {

namespace {

// Sources of the navigator's presses, apart from the keyboard's key codes.
constexpr int kPadA = -1000;
constexpr int kPadTrigger = -1001;
constexpr int kPadDpadUp = -1002;
constexpr int kPadDpadDown = -1003;
constexpr int kPadDpadLeft = -1004;
constexpr int kPadDpadRight = -1005;
constexpr int kStickX = -1006;
constexpr int kStickY = -1007;
// close walks this list to release what the pad held, so a new source has to be added here too or
// it would stay pressed once its pad is gone.
constexpr int kPadSources[] = {kPadA, kPadTrigger, kPadDpadUp, kPadDpadDown, kPadDpadLeft, kPadDpadRight, kStickX, kStickY};

// A stick or trigger counts past this and lets go below the lower one, so
// one push is one move however it wavers at the edge.
constexpr int kAxisOn = 16000;
constexpr int kAxisOff = 8000;

}  // namespace

GamePad::GamePad() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::warning(std::string("no game controllers: ") + SDL_GetError());
        return;
    }
    // Stays false after a failed start, so the destructor quits the subsystem only if this object
    // started it.
    started_ = true;
    // The pads already connected announce themselves as added events.
}

GamePad::~GamePad() {
    // The controller is closed while its subsystem still runs.
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Tries the devices in SDL's order and keeps the first that opens; one that fails is logged and
// passed over. With exceptInstance -1 no pad is skipped, since real instance ids are not negative.
void GamePad::openFirst(int exceptInstance) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i) || SDL_JoystickGetDeviceInstanceID(i) == exceptInstance) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) {
            Log::warning(std::string("cannot open the game controller: ") + SDL_GetError());
            continue;
        }
        controller_ = pad;
        // Button, axis and removal events carry this instance id, not the device index i, which
        // can shift as pads come and go.
        instance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        const char* name = SDL_GameControllerName(pad);
        name_ = name && *name ? name : "a game controller";
        if (trace::enabled()) trace::emit("pad", {{"op", "connected"}, {"name", name_}});
        return;
    }
}

void GamePad::close(KeyNavigator& keys) {
    // A pad that is gone sends no more button-up events, so every source is let go here, held or
    // not.
    for (int source : kPadSources) keys.up(source);
    SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (trace::enabled()) trace::emit("pad", {{"op", "disconnected"}, {"name", name_}});
    controller_ = nullptr;
    instance_ = -1;
    name_.clear();
    stickX_ = stickY_ = 0;
    triggerDown_ = false;
}

void GamePad::stick(int axis, int value, KeyNavigator& keys) {
    int& state = axis == SDL_CONTROLLER_AXIS_LEFTX ? stickX_ : stickY_;
    // From rest, 17000 gives 1; a fall to 12000 lies between the thresholds and keeps 1; 7000
    // gives 0. A jump from 17000 to -17000 goes from 1 straight to -1.
    int now = value >= kAxisOn ? 1 : value <= -kAxisOn ? -1 : (value > -kAxisOff && value < kAxisOff) ? 0 : state;
    if (now == state) return;
    const int source = axis == SDL_CONTROLLER_AXIS_LEFTX ? kStickX : kStickY;
    // Both directions of an axis share one source, so the old one is released before the opposite
    // one is pressed.
    if (state != 0) keys.up(source);
    state = now;
    if (now == 0) return;
    using C = KeyNavigator::Control;
    // The stick's y grows downwards.
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) keys.down(source, now > 0 ? C::Right : C::Left);
    else keys.down(source, now > 0 ? C::Down : C::Up);
}

GamePad::Outcome GamePad::translate(const void* raw, KeyNavigator& keys) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // While one pad plays, another that is plugged in stays closed, yet it still makes the
            // focus show.
            if (!controller_) openFirst(-1);
            // A player who plugs a pad in means to use it: the focus shows.
            if (controller_) keys.showFocus();
            return Outcome::Handled;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ && e.cdevice.which == instance_) {
                // close resets instance_ to -1, so the id is saved first to keep openFirst from
                // picking the leaving pad again.
                int gone = instance_;
                close(keys);
                openFirst(gone);
                // The player lost their controls (a cable, a flat battery): the level waits.
                if (!controller_) keys.pauseIfPlaying();
            }
            return Outcome::Handled;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!controller_ || e.cbutton.which != instance_) return Outcome::Handled;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            using C = KeyNavigator::Control;
            auto control = [&](int source, C c) { down ? keys.down(source, c) : keys.up(source); };
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: control(kPadA, C::Press); break;
                case SDL_CONTROLLER_BUTTON_B:
                    if (down) {
                        keys.showFocus();
                        // A false from close makes the press a Back, which handle passes to the
                        // host's callback.
                        if (!keys.close()) return Outcome::Back;
                    }
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    if (down) {
                        keys.showFocus();
                        keys.pause();
                    }
                    break;
                case SDL_CONTROLLER_BUTTON_Y:
                    if (down) return Outcome::ButtonY;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: control(kPadDpadUp, C::Up); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: control(kPadDpadDown, C::Down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: control(kPadDpadLeft, C::Left); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: control(kPadDpadRight, C::Right); break;
                default: break;
            }
            return Outcome::Handled;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (!controller_ || e.caxis.which != instance_) return Outcome::Handled;
            int value = e.caxis.value;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                // Motion events keep coming while the trigger moves; triggerDown_ lets only the
                // first at 16000 or more press, and only a value under 8000 release.
                if (!triggerDown_ && value >= kAxisOn) {
                    triggerDown_ = true;
                    keys.down(kPadTrigger, KeyNavigator::Control::Finger);
                } else if (triggerDown_ && value < kAxisOff) {
                    triggerDown_ = false;
                    keys.up(kPadTrigger);
                }
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                stick(e.caxis.axis, value, keys);
            }
            return Outcome::Handled;
        }
        default: return Outcome::NotAPadEvent;
    }
}

}  // namespace zv
