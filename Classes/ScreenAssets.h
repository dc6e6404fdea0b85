#pragma once

// What the screens (home, level select, gameplay, results) share: the font
// names, the tap sounds, the badge images and how long a screen change takes.
// A name or timing only one screen uses stays at the top of that screen's file.

#include "Classes/LevelManager.h"
#include "engine/render/TextRenderer.h"

namespace screens {

/// The bundled TrueType font, asked for by its file (counts and level numbers):
/// the file the engine's labels fall back to, which every asset set ships.
inline constexpr const char* kFontFile = zv::kDefaultFontFile;
/// A font name that is no file, so labels get the engine's default font
/// (titles, messages, the credits).
inline constexpr const char* kDefaultFontName = "aaaiight!";

/// A button's tap on the home, gameplay and results screens.
inline constexpr const char* kTapSound = "tap.mp3";
/// The level select's own tap, a different recording.
inline constexpr const char* kLevelSelectTapSound = "tap.wav";

/// The promotion badges in the order they are earned.
inline constexpr const char* kBadgeImages[] = {"badges/badge01.png", "badges/badge02.png", "badges/badge03.png",
                                               "badges/badge04.png", "badges/badge05.png", "badges/badge06.png"};
static_assert(sizeof kBadgeImages / sizeof *kBadgeImages == LevelManager::kTotalBadges, "one image a badge");

/// Seconds a screen change takes (cross-fade, slide or fade), and the time
/// the level select waits before its arrows show (its slide has ended).
inline constexpr float kScreenChangeSeconds = 0.7f;

}  // namespace screens
