/*
 * Translates between names and SDL codes with three fixed tables, one each for keys, pad buttons
 * and pad axes. The public functions only choose a table; find and list do the work on it, so the
 * names shown in a message are the very ones a lookup accepts.
 */
#include "engine/platform/desktop/InputNames.h"

#include <SDL.h>

#include <utility>

namespace zv::input_names {

namespace {

// N is deduced from the table, so a new row needs no count changed. The match is exact: "Up" does
// not find "up".
template <size_t N>
int find(const std::pair<const char*, int> (&table)[N], const std::string& name) {
    for (const auto& [n, value] : table)
        if (name == n) return value;
    // Zero is a real code (button a and axis leftx), so callers must test for -1, not for zero.
    return -1;
}

template <size_t N>
std::string list(const std::pair<const char*, int> (&table)[N]) {
    std::string out;
    // out is empty only for the first entry, so the separator comes between names: "a, b, start".
    for (const auto& entry : table) out += std::string(out.empty() ? "" : ", ") + entry.first;
    return out;
}

const std::pair<const char*, int> kKeys[] = {
    {"space", SDLK_SPACE}, {"w", SDLK_w},           {"up", SDLK_UP},         {"down", SDLK_DOWN},
    {"left", SDLK_LEFT},   {"right", SDLK_RIGHT},   {"enter", SDLK_RETURN},  {"escape", SDLK_ESCAPE},
    {"p", SDLK_p},         {"backspace", SDLK_BACKSPACE}, {"f11", SDLK_F11},     {"g", SDLK_g},
};

const std::pair<const char*, int> kButtons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"y", SDL_CONTROLLER_BUTTON_Y},
    {"dpup", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"dpdown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"dpleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"dpright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

const std::pair<const char*, int> kAxes[] = {
    {"leftx", SDL_CONTROLLER_AXIS_LEFTX},
    {"lefty", SDL_CONTROLLER_AXIS_LEFTY},
    {"righttrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

}  // namespace

int keyCode(const std::string& name) { return find(kKeys, name); }
int padButton(const std::string& name) { return find(kButtons, name); }
int padAxis(const std::string& name) { return find(kAxes, name); }
std::string keyList() { return list(kKeys); }
std::string padButtonList() { return list(kButtons); }
std::string padAxisList() { return list(kAxes); }

}  // namespace zv::input_names
