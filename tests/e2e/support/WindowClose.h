#pragma once

#include <string>

/// Asks the X window `windowId` on `display` to close, as a window
/// manager's close button does (WM_DELETE_WINDOW); false when the display
/// cannot be opened. In its own file: Xlib's macros clash with GoogleTest's names.
bool requestWindowClose(const std::string& display, unsigned long windowId);
