#include "engine/render/Image.h"

#include <SDL.h>        // surfaces, pixel format conversion
#include <SDL_image.h>  // PNG and JPEG decoding
#include <fcntl.h>      // open without blocking on a FIFO
#include <sys/stat.h>   // fstat: only a regular file is written
#include <unistd.h>     // ftruncate

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/CloseOnExec.h"
#include "engine/base/EngineConfig.h"
#include "engine/render/PngEncoder.h"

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

// SDL_image ignores short reads of a PNG: past the end of a truncated file
// libpng gets stale bytes and can loop on them for ever. So every chunk must
// lie inside the file before libpng sees it. "" when it does, else the reason.
std::string pngTruncation(SDL_RWops* file) {
    const Sint64 start = SDL_RWtell(file);
    const Sint64 size = SDL_RWsize(file);
    std::string why;
    for (Sint64 at = start + 8;;) {  // after the signature
        unsigned char head[8];
        if (at + 8 > size || SDL_RWseek(file, at, RW_SEEK_SET) < 0 || SDL_RWread(file, head, 8, 1) != 1) {
            why = "the PNG file is truncated (it ends before its IEND chunk)";
            break;
        }
        Sint64 length = (Sint64(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        std::string type;
        for (int i = 4; i < 8; ++i) type += std::isalpha(head[i]) ? char(head[i]) : '?';
        if (length > 0x7fffffff || at + 12 + length > size) {
            why = "the PNG file is truncated (its \"" + type + "\" chunk runs past the end)";
            break;
        }
        if (type == "IEND") break;
        at += 12 + length;
    }
    SDL_RWseek(file, start, RW_SEEK_SET);
    return why;
}

uint32_t bigEndian(const unsigned char* b, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[i];
    return v;
}

// The pixel size the file's header states, read before anything is decoded;
// false when the header does not say. The stream is left where it was.
bool statedSize(SDL_RWops* file, bool png, uint32_t& width, uint32_t& height) {
    const Sint64 start = SDL_RWtell(file);
    const Sint64 size = SDL_RWsize(file);
    unsigned char b[8];
    bool found = false;
    if (png) {
        // The signature, then the IHDR chunk: length, type, width, height.
        found = SDL_RWseek(file, start + 16, RW_SEEK_SET) >= 0 && SDL_RWread(file, b, 8, 1) == 1;
        if (found) {
            width = bigEndian(b, 4);
            height = bigEndian(b + 4, 4);
        }
    } else {
        // Marker segments after the start-of-image marker, up to the frame header.
        for (Sint64 at = start + 2; at + 4 <= size && !found;) {
            if (SDL_RWseek(file, at, RW_SEEK_SET) < 0 || SDL_RWread(file, b, 4, 1) != 1 || b[0] != 0xFF) break;
            unsigned marker = b[1];
            if (marker == 0xFF) {  // fill byte
                at += 1;
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
                at += 2;
                continue;
            }
            if (marker == 0xDA || marker == 0xD9) break;  // scan data or the end, and no frame yet
            bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame && SDL_RWread(file, b, 5, 1) == 1) {  // precision, height, width
                height = bigEndian(b + 1, 2);
                width = bigEndian(b + 3, 2);
                found = true;
            }
            at += 2 + bigEndian(b + 2, 2);
        }
    }
    SDL_RWseek(file, start, RW_SEEK_SET);
    return found;
}

// "" when the stated size fits the engine's limits, else the reason.
std::string oversize(SDL_RWops* file, bool png) {
    uint32_t width = 0, height = 0;
    if (!statedSize(file, png, width, height)) return "";
    if (width <= uint32_t(kMaxImageSide) && height <= uint32_t(kMaxImageSide) &&
        uint64_t(width) * height <= uint64_t(kMaxImagePixels))
        return "";
    return "its header claims " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than an image may have (" + std::to_string(kMaxImageSide) + " on a side, " +
           std::to_string(kMaxImagePixels) + " in all)";
}

}  // namespace

bool decodeImageFile(const std::string& path, Image& out, std::string* error) {
    initCodecs();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), kReadFileMode);
    if (!file) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Only the two formats the game ships: SDL_image would also take SVG,
    // TGA, GIF and more, whichever a damaged or foreign file looks like.
    SDL_Surface* decoded = nullptr;
    const bool png = IMG_isPNG(file);
    const bool jpeg = !png && IMG_isJPG(file);
    // Refused from the header alone: decoding a huge claim would allocate it.
    if (std::string why = png || jpeg ? oversize(file, png) : ""; !why.empty()) {
        if (error) *error = why;
        SDL_RWclose(file);
        return false;
    }
    if (png) {
        out.format = ImageFormat::PNG;
        if (std::string why = pngTruncation(file); !why.empty()) {
            if (error) *error = why;
            SDL_RWclose(file);
            return false;
        }
        decoded = IMG_LoadPNG_RW(file);
    } else if (jpeg) {
        out.format = ImageFormat::JPEG;
        decoded = IMG_LoadJPG_RW(file);
    } else {
        if (error) *error = SDL_RWsize(file) == 0 ? "the file is empty" : "not a PNG or JPEG file";
        SDL_RWclose(file);
        return false;
    }
    SDL_RWclose(file);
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

void releaseDecoderThreadState() { SDL_TLSCleanup(); }

bool writePNG(const std::string& path, const Image& image, std::string* error) {
    if (image.empty()) {
        if (error) *error = "no pixels to write";
        return false;
    }
    std::vector<uint8_t> png = encodePNG(image);
    if (png.empty()) {
        if (error) *error = std::string("cannot encode ") + path + ": out of memory";
        return false;
    }
    // Only a regular file: a FIFO would hold the frame loop until someone
    // reads it, a device would be written over. Not blocking on the open,
    // and not truncated before it is known to be a file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        if (error) *error = std::string("cannot write ") + path + ": it is not a regular file";
        return false;
    }
    if (fd >= 0 && (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0)) {
        ::close(fd);
        fd = -1;
    }
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !file) ::close(fd);
    bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose reports what the buffered writes could not put on disk.
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        if (error) *error = std::string("cannot write ") + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace zv
