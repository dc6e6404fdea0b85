#pragma once

#include <string>
#include <vector>

#include "engine/input/TouchInput.h"

// The one way the game is started and driven, shared by the JNI entries of
// the Java renderer and by the desktop executable. Every call is made on the
// render thread, with the GL context current.
namespace launcher {

/// Where progress is kept (a directory, created if missing) and where the
/// asset sets are. Takes effect when the game launches; later calls are
/// ignored with a warning.
void setPaths(const std::string& dataDir, const std::string& assetRoot);

/// A drawing surface of `width` x `height` pixels was created and its GL
/// context is current. The first call creates and runs the application (the
/// launch); every later call, after the GL context was lost, builds the GL
/// resources again and changes no game state.
void surfaceCreated(int width, int height);
/// True once the first surface has launched the game.
bool isLaunched();

/// One frame of `dt` seconds (negative counts as 0), then the pool drain.
/// Nothing happens while the frame loop is stopped (in the background).
/// False once the game has ended (the host should close).
bool drawFrame(float dt);
/// The activity went to the background (every touch still down is
/// cancelled) / came back. The application hears of it only once launched.
void enterBackground();
void enterForeground();
/// The platform's back key.
void backPressed();
/// Releases the scenes, the application and the renderer (a host that exits).
void shutdown();

/// Touches in surface pixels, origin at the top left.
void touchesBegan(const std::vector<zv::TouchPoint>& points);
void touchesMoved(const std::vector<zv::TouchPoint>& points);
void touchesEnded(const std::vector<zv::TouchPoint>& points);
void touchesCancelled(const std::vector<zv::TouchPoint>& points);

}  // namespace launcher
