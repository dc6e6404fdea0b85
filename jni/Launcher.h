#pragma once

#include "engine/platform/HostCore.h"

// The one way the game is started and driven, shared by the JNI entries of
// the Java renderer and by the desktop executable.
namespace launcher {

/// The game's host core: its first surface launches the game's application.
zv::HostCore& core();

}  // namespace launcher
