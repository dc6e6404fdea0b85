#pragma once

// The modes in which the game opens files for fopen and SDL_RWFromFile: "e"
// is glibc's close-on-exec, so a program the game starts (xdg-open, and the
// browser it starts) inherits none of them: no trace file, font or sound.
namespace zv {

inline constexpr const char* kReadFileMode = "rbe";
inline constexpr const char* kWriteFileMode = "we";

}  // namespace zv
