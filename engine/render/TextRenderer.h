#pragma once

#include <string>

#include "engine/render/TextAlignment.h"

namespace zv {

struct Image;

/// The font file a label falls back to when its font name is not a file of
/// the assets (shared by every asset set).
inline constexpr const char* kDefaultFontFile = "aaaiight.ttf";

/// The font file for `fontName`: the asset of that name (or with ".ttf"
/// added), else the default font of the assets, else a system font (with one
/// warning); "" when there is none at all.
std::string resolveFontFile(const std::string& fontName);

/// Renders UTF-8 text (lines split at '\n', aligned among themselves) in
/// white with SDL2_ttf at `pixelSize`; false for empty text or no font.
bool renderTextImage(const std::string& text, const std::string& fontName, float pixelSize, TextAlignment alignment,
                     Image& out);

}  // namespace zv
