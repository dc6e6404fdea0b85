/*
 * Turns a string into an RGBA image of white text through SDL_ttf. A render call rounds the size
 * to whole pixels, resolves the font name to a path, takes the open font from a cache kept for the
 * process and copies the rendered surface into the caller's image. Fallback happens at two points:
 * by path, when no asset matches the name, and by font, when the file found cannot be opened.
 */
#include "engine/render/TextRenderer.h"

#include <SDL.h>      // surfaces and pixel format conversion
#include <SDL_ttf.h>  // TrueType rendering

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "engine/base/CloseOnExec.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace zv {

namespace {

// Fonts of the machine, for when even the default font is missing.
const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

/// Open fonts by file and pixel size; labels of one font and size share one.
class FontCache {
public:
    // Fonts are closed before TTF_Quit, since closing one needs the library still running. Entries
    // for files that failed to open hold null and are passed over.
    ~FontCache() {
        for (auto& entry : fonts_)
            if (entry.second) TTF_CloseFont(entry.second);
        if (initialised_) TTF_Quit();
    }

    TTF_Font* font(const std::string& path, int pixelSize) {
        if (!initialised_) {
            if (TTF_Init() != 0) {
                Log::warnOnce("ttf-init", std::string("cannot start the font renderer: ") + TTF_GetError());
                return nullptr;
            }
            initialised_ = true;
        }
        auto key = std::make_pair(path, pixelSize);
        auto it = fonts_.find(key);
        // A null entry is returned as well, so a file that failed once is not opened again at that
        // size.
        if (it != fonts_.end()) return it->second;
        // The 1 hands the stream over to SDL_ttf, which closes it with the font, or at once when
        // opening fails.
        TTF_Font* font = TTF_OpenFontRW(SDL_RWFromFile(path.c_str(), kReadFileMode), 1, pixelSize);
        if (!font) Log::warnOnce("font-open:" + path, "cannot open font " + path + ": " + TTF_GetError());
        fonts_[key] = font;
        return font;
    }

private:
    bool initialised_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

int wrappedAlign(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlignment::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

std::string systemFont() {
    for (const char* path : kSystemFonts)
        if (FileUtils::isFile(path)) return path;
    return "";
}

}  // namespace

std::string resolveFontFile(const std::string& fontName) {
    FileUtils& files = FileUtils::shared();
    if (!fontName.empty()) {
        std::string path = files.fullPath(fontName);
        if (path.empty()) path = files.fullPath(fontName + ".ttf");
        if (!path.empty()) return path;
    }
    // A name that is not a file (the game's "aaaiight!") means the default font.
    std::string path = files.fullPath(kDefaultFontFile);
    if (!path.empty()) return path;
    path = systemFont();
    Log::warnOnce("font-fallback",
                  "font \"" + fontName + "\": neither it nor the default font " + kDefaultFontFile +
                      " is in the assets; " + (path.empty() ? "no system font either, labels stay empty" : "using " + path));
    return path;
}

bool renderTextImage(const std::string& text, const std::string& fontName, float pixelSize, TextAlignment alignment,
                     Image& out) {
    if (text.empty()) return false;
    // At least 1 pixel: 23.5 becomes 24, while 0.3 rounds to 0 and is raised to 1.
    int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    std::string path = resolveFontFile(fontName);
    TTF_Font* font = path.empty() ? nullptr : fonts().font(path, size);
    // Skipped when the path already was the system font, which would only fail again.
    if (!font && path != systemFont()) {
        // The file is there but not a font: the machine's font still gives text.
        std::string fallback = systemFont();
        if (!fallback.empty()) font = fonts().font(fallback, size);
    }
    if (!font) return false;
    // The alignment is stored in the font, which labels of other alignments share, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(font, wrappedAlign(alignment));
    // Wrap length 0: lines break only at '\n'.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered) {
        Log::warnOnce("text:" + text, "cannot render the text \"" + text + "\": " + TTF_GetError());
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.hasAlpha = true;
    size_t row = static_cast<size_t>(out.width) * 4;
    out.pixels.resize(row * static_cast<size_t>(out.height));
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be wider than width times 4, while the
    // image's rows are packed.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + row * y, static_cast<const uint8_t*>(rgba->pixels) + rgba->pitch * y, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return !out.empty();
}

}  // namespace zv
