/*
 * Turns SDL game controller events into the navigator's presses, moves, pauses and closes, for one
 * pad at a time. Added and removed events choose that pad; button and axis events count only when
 * their instance id is its own, and those of other pads are swallowed as handled. Presses go out
 * under negative source numbers, so that a release can name the source it ends. Stick and trigger
 * states are kept between events, which makes single steps out of a stream of axis values.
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
constexpr int kStickUp = -1003;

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
    started_ = true;
    // The pads already connected announce themselves as added events.
}

GamePad::~GamePad() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    // Runs only if the constructor's start succeeded, since SDL counts starts and stops of a
    // subsystem; the pad is closed before it.
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Opens the first usable pad in SDL's device order, passing over one that fails to open. The loop
// counts device indexes, which shift as pads come and go, so the instance id is stored: button and
// axis events carry that. If none opens, controller_ stays null and the next added event tries
// again.
void GamePad::openFirst(int exceptInstance) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i) || SDL_JoystickGetDeviceInstanceID(i) == exceptInstance) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) {
            Log::warning(std::string("cannot open the game controller: ") + SDL_GetError());
            continue;
        }
        controller_ = pad;
        instance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        const char* name = SDL_GameControllerName(pad);
        name_ = name && *name ? name : "a game controller";
        if (trace::enabled()) trace::emit("pad", {{"op", "connected"}, {"name", name_}});
        return;
    }
}

void GamePad::close(KeyNavigator& keys) {
    // A pad that is gone sends no button-up, so each source is released here, pressed or not; a
    // held press would otherwise outlive its pad.
    for (int source : {kPadA, kPadTrigger, kPadDpadUp, kStickUp}) keys.release(source);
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
    // Between the two limits the old state stands: 16000 gives 1, 12000 then keeps it, 7999 gives
    // 0. A flick from 20000 to -20000 goes from 1 to -1 without passing 0.
    int now = value >= kAxisOn ? 1 : value <= -kAxisOn ? -1 : (value > -kAxisOff && value < kAxisOff) ? 0 : state;
    if (now == state) return;
    // Leaving up ends its hold before any new move goes out, also when the stick jumps straight
    // from up to down.
    if (axis == SDL_CONTROLLER_AXIS_LEFTY && state == -1) keys.release(kStickUp);
    state = now;
    if (now == 0) return;
    using D = KeyNavigator::Direction;
    // The stick's y grows downwards.
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) keys.move(now > 0 ? D::Right : D::Left, kStickUp);
    else keys.move(now > 0 ? D::Down : D::Up, kStickUp);
}

GamePad::Outcome GamePad::translate(const void* raw, KeyNavigator& keys) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // The -1 leaves no pad out, as real instance ids are not negative.
            if (!controller_) openFirst(-1);
            return Outcome::Handled;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ && e.cdevice.which == instance_) {
                // close() resets instance_ to -1, so the id is copied first for openFirst to skip,
                // should SDL still list that pad.
                int gone = instance_;
                close(keys);
                openFirst(gone);
            }
            return Outcome::Handled;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!controller_ || e.cbutton.which != instance_) return Outcome::Handled;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            using D = KeyNavigator::Direction;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: down ? keys.press(kPadA) : keys.release(kPadA); break;
                case SDL_CONTROLLER_BUTTON_B:
                    // When the navigator closes nothing, Back makes handle() run the caller's
                    // callback; letting go of B does nothing.
                    if (down && !keys.close()) return Outcome::Back;
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    if (down) keys.pause();
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: down ? keys.move(D::Up, kPadDpadUp) : keys.release(kPadDpadUp); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    if (down) keys.move(D::Down, kPadDpadUp);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    if (down) keys.move(D::Left, kPadDpadUp);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    if (down) keys.move(D::Right, kPadDpadUp);
                    break;
                default: break;
            }
            return Outcome::Handled;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (!controller_ || e.caxis.which != instance_) return Outcome::Handled;
            int value = e.caxis.value;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                // triggerDown_ lets one pull through once, however many axis events it sends:
                // 16000 presses, 9000 holds, 7999 releases.
                if (!triggerDown_ && value >= kAxisOn) {
                    triggerDown_ = true;
                    keys.press(kPadTrigger);
                } else if (triggerDown_ && value < kAxisOff) {
                    triggerDown_ = false;
                    keys.release(kPadTrigger);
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
