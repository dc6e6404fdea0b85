#include "engine/render/Image.h"

#include <SDL.h>        // surfaces, pixel format conversion
#include <SDL_image.h>  // PNG and JPEG decoding, PNG writing

#include <cstring>
#include <mutex>

namespace zv {

namespace {

// IMG_Load initialises its codecs on first use; two threads doing that at
// once would race, so it is done once up front.
void initCodecs() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

bool surfaceHasAlpha(SDL_Surface* s) {
    if (s->format->Amask) return true;
    if (SDL_HasColorKey(s)) return true;
    if (SDL_Palette* palette = s->format->palette)
        for (int i = 0; i < palette->ncolors; ++i)
            if (palette->colors[i].a != 255) return true;
    return false;
}

}  // namespace

bool decodeImageFile(const std::string& path, Image& out, std::string* error) {
    initCodecs();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_Surface* decoded = IMG_Load_RW(file, 1);
    if (!decoded) {
        if (error) *error = IMG_GetError();
        return false;
    }
    bool alpha = surfaceHasAlpha(decoded);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    if (!converted) {
        if (error) *error = SDL_GetError();
        return false;
    }
    out.width = converted->w;
    out.height = converted->h;
    out.hasAlpha = alpha;
    size_t row = static_cast<size_t>(out.width) * out.bytesPerPixel();
    out.pixels.resize(row * static_cast<size_t>(out.height));
    SDL_LockSurface(converted);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + row * y, static_cast<const uint8_t*>(converted->pixels) + converted->pitch * y, row);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    if (out.empty()) {
        if (error) *error = "the image has no pixels";
        return false;
    }
    return true;
}

bool writePNG(const std::string& path, const Image& image, std::string* error) {
    if (image.empty()) {
        if (error) *error = "no pixels to write";
        return false;
    }
    int bpp = image.bytesPerPixel();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, bpp * 8, image.width * bpp,
        image.hasAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        if (error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace zv
