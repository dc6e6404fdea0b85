/*
 * Holds an image as a GL texture that can be rebuilt after its GL context is lost. Each texture
 * records the context epoch in which an upload was last tried; bind() compares it with the current
 * one and, when they differ, uploads again from kept pixels or goes through reload(), which can
 * also decode the file or make blank storage. Kept pixels move into a temporary Image for an
 * upload and back afterwards where they are still needed. Live textures sit in one shared list,
 * through which reloadAll() reaches them. Size, format and opaque runs are worked out at creation
 * and not again on a reload.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/View.h"

namespace zv {

namespace {

// Read when a file texture is created, so a change affects later files and leaves existing
// textures in their format. createWithImage() takes its format as an argument instead.
PixelFormat gDefaultAlphaFormat = PixelFormat::RGBA8888;

// Every texture alive, for reloads after a lost context. Never freed: a
// texture released during static destruction still finds it.
std::vector<Texture2D*>& liveTextures() {
    static auto* live = new std::vector<Texture2D*>();
    return *live;
}

// A power of two has a single bit set, so n & (n - 1) clears it to 0: 8 & 7 is 0, but 12 & 11 is
// 8. Zero and negative sizes do not count.
bool isPot(int n) { return n > 0 && (n & (n - 1)) == 0; }
bool repeats(unsigned wrap) { return wrap == GL_REPEAT || wrap == GL_MIRRORED_REPEAT; }

// Converts tightly packed RGBA or RGB rows into what glTexImage2D takes
// for `format`.
void convert(const Image& image, PixelFormat format, std::vector<uint8_t>& out, GLenum& glFormat, GLenum& glType) {
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    const uint8_t* src = image.pixels.data();
    const int step = image.bytesPerPixel();
    // An image without alpha has 3 bytes per pixel, so there is no fourth byte to read; it counts
    // as opaque.
    auto alphaAt = [&](size_t i) -> uint8_t { return image.hasAlpha ? src[i * 4 + 3] : 255; };
    // Rounds 0..255 to `bits` bits.
    auto quantize = [](uint8_t v, int bits) { return static_cast<unsigned>((v * ((1 << bits) - 1) + 127) / 255); };
    switch (format) {
        case PixelFormat::RGBA8888:
            glFormat = GL_RGBA;
            glType = GL_UNSIGNED_BYTE;
            out.resize(count * 4);
            for (size_t i = 0; i < count; ++i) {
                out[i * 4 + 0] = src[i * step + 0];
                out[i * 4 + 1] = src[i * step + 1];
                out[i * 4 + 2] = src[i * step + 2];
                out[i * 4 + 3] = alphaAt(i);
            }
            break;
        case PixelFormat::RGB888:
            glFormat = GL_RGB;
            glType = GL_UNSIGNED_BYTE;
            out.resize(count * 3);
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < 3; ++c) out[i * 3 + c] = src[i * step + c];
            break;
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB565: {
            glFormat = format == PixelFormat::RGBA4444 ? GL_RGBA : GL_RGB;
            glType = format == PixelFormat::RGBA4444 ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_SHORT_5_6_5;
            out.resize(count * 2);
            auto* dst = reinterpret_cast<uint16_t*>(out.data());
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* p = src + i * step;
                // Red goes into the highest bits, as the packed GL types expect. For the pixel
                // (255, 128, 0, 255), RGBA4444 gives 0xF80F and RGB565 gives 0xFC00. Each value is
                // written as a native 16-bit number, which is also how GL reads these types.
                unsigned v = format == PixelFormat::RGBA4444
                                 ? (quantize(p[0], 4) << 12) | (quantize(p[1], 4) << 8) | (quantize(p[2], 4) << 4) |
                                       quantize(alphaAt(i), 4)
                                 : (quantize(p[0], 5) << 11) | (quantize(p[1], 6) << 5) | quantize(p[2], 5);
                dst[i] = static_cast<uint16_t>(v);
            }
            break;
        }
        case PixelFormat::A8:
            glFormat = GL_ALPHA;
            glType = GL_UNSIGNED_BYTE;
            out.resize(count);
            for (size_t i = 0; i < count; ++i) out[i] = alphaAt(i);
            break;
    }
}

// The opaque run up from the bottom row of each column, in `format` (alpha
// at its full value once uploaded). Walks whole rows from the bottom, so it
// reads only as far as the highest column's run reaches.
std::vector<uint16_t> opaqueRunsFromBottom(const Image& image, PixelFormat format) {
    // Needs 4 bytes per pixel, so it is called only for images with alpha. A column whose alphas
    // from the bottom up are 255, 255, 0, 255 gets a run of 2: the first pixel that is not opaque
    // closes the column, and whatever lies above it no longer counts.
    std::vector<uint16_t> runs(static_cast<size_t>(image.width), 0);
    // RGBA4444 rounds an alpha of 247 and more to its full 15.
    const int opaqueFrom = format == PixelFormat::RGBA4444 ? 247 : 255;
    std::vector<char> open(runs.size(), 1);
    size_t stillOpen = runs.size();
    // image.height - y is the number of rows visited including this one. Stopping after 65535
    // keeps a run from wrapping round in its 16 bits.
    for (int y = image.height - 1; y >= 0 && stillOpen > 0 && image.height - y <= 0xffff; --y) {
        const uint8_t* row = &image.pixels[static_cast<size_t>(y) * image.width * 4];
        for (size_t x = 0; x < runs.size(); ++x) {
            if (!open[x]) continue;
            if (row[x * 4 + 3] >= opaqueFrom) {
                ++runs[x];
            } else {
                open[x] = 0;
                --stillOpen;
            }
        }
    }
    return runs;
}

}  // namespace

Texture2D::Texture2D() { liveTextures().push_back(this); }

Texture2D::~Texture2D() {
    auto& live = liveTextures();
    auto it = std::find(live.begin(), live.end(), this);
    // The last entry takes the freed place, which avoids shifting the rest; the order of the list
    // therefore changes when textures are freed.
    if (it != live.end()) {
        *it = live.back();
        live.pop_back();
    }
    // A name from a lost context is not ours to delete in the new one.
    if (name_ && isCurrent() && gl::hasCurrentContext()) {
        // Done before the delete, because GL may give the same name to the next texture it
        // generates.
        gl::forgetTexture(name_);
        GLuint name = name_;
        glDeleteTextures(1, &name);
    }
}

Texture2D* Texture2D::createWithImage(const Image& image, float contentScale, PixelFormat alphaFormat) {
    if (image.empty()) return nullptr;
    auto* texture = new Texture2D();
    texture->source_ = Source::Pixels;
    // The caller's image is const and initFromImage() consumes its argument, so it gets a copy to
    // move from.
    Image copy = image;
    texture->initFromImage(std::move(copy), contentScale, alphaFormat);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createFromFile(const std::string& name, const std::string& fullPath, Image&& image) {
    auto* texture = new Texture2D();
    texture->source_ = Source::File;
    texture->path_ = name;
    texture->fullPath_ = fullPath;
    // A content scale of 0 makes initFromImage() take the scale of the view.
    texture->initFromImage(std::move(image), 0, gDefaultAlphaFormat);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createEmpty(int widthPixels, int heightPixels, Size contentSize) {
    auto* texture = new Texture2D();
    texture->source_ = Source::Empty;
    texture->pixelsWide_ = widthPixels;
    texture->pixelsHigh_ = heightPixels;
    texture->contentSize_ = contentSize;
    texture->format_ = PixelFormat::RGBA8888;
    // No pixels are given, so the contents are undefined until something is drawn into the
    // texture. A reload makes new storage of the same size and does not bring back what was drawn.
    if (gl::hasCurrentContext()) texture->upload(nullptr);
    texture->autorelease();
    return texture;
}

void Texture2D::initFromImage(Image&& image, float contentScale, PixelFormat alphaFormat) {
    if (contentScale <= 0) contentScale = View::shared().contentScaleFactor();
    if (contentScale <= 0) contentScale = 1;
    pixelsWide_ = image.width;
    pixelsHigh_ = image.height;
    // Points are pixels divided by the scale: an image 512 pixels wide at scale 2 is 256 points
    // wide.
    contentSize_ = {image.width / contentScale, image.height / contentScale};
    // An image without alpha becomes RGB888 whatever format was asked for.
    format_ = image.hasAlpha ? alphaFormat : PixelFormat::RGB888;
    pixelsHaveAlpha_ = image.hasAlpha;
    // Must come before the pixels are uploaded and perhaps dropped, as the runs are read from
    // them. Other formats get no runs here.
    if (image.hasAlpha && (format_ == PixelFormat::RGBA8888 || format_ == PixelFormat::RGBA4444))
        opaqueRows_ = opaqueRunsFromBottom(image, format_);
    bool uploaded = gl::hasCurrentContext() && upload(&image);
    // Kept pixels restore generated textures; file textures keep theirs only
    // until a context exists to take them.
    if (source_ == Source::Pixels || !uploaded) pixels_ = std::move(image.pixels);
}

bool Texture2D::isPowerOfTwo() const { return isPot(pixelsWide_) && isPot(pixelsHigh_); }

bool Texture2D::isCurrent() const { return epoch_ == gl::contextEpoch(); }

bool Texture2D::upload(const Image* image) {
    if (!gl::hasCurrentContext()) return false;
    // Tried in this context, even if it fails: no retry on every bind.
    epoch_ = gl::contextEpoch();
    if (pixelsWide_ <= 0 || pixelsHigh_ <= 0) return false;
    // Counts attempts, so a texture refused below for its size is counted too.
    ++uploads_;
    int maxSize = gl::maxTextureSize();
    if (pixelsWide_ > maxSize || pixelsHigh_ > maxSize) {
        Log::warnOnce("texsize:" + path_, "texture \"" + path_ + "\" is " + std::to_string(pixelsWide_) + "x" +
                                              std::to_string(pixelsHigh_) + " pixels, larger than the GL limit of " +
                                              std::to_string(maxSize));
        return false;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    name_ = name;
    gl::bindTexture2D(name_);
    // Rows are tightly packed, but GL assumes rows padded to 4 bytes by default: an RGB row 3
    // pixels wide has 9 bytes, and GL would step 12 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Acts on the texture bound just above. Parameters set while there was no GL object take
    // effect here.
    applyTexParameters();
    if (!image) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide_, pixelsHigh_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return true;
    }
    // Decoded pixels already in the layout GL takes go up as they are: a copy
    // of a large sheet or terrain would add its whole size to the peak.
    bool asDecoded = (format_ == PixelFormat::RGBA8888 && image->hasAlpha) ||
                     (format_ == PixelFormat::RGB888 && !image->hasAlpha);
    if (asDecoded) {
        GLenum glFormat = image->hasAlpha ? GL_RGBA : GL_RGB;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), pixelsWide_, pixelsHigh_, 0, glFormat,
                     GL_UNSIGNED_BYTE, image->pixels.data());
        return true;
    }
    std::vector<uint8_t> data;
    GLenum glFormat = GL_RGBA, glType = GL_UNSIGNED_BYTE;
    convert(*image, format_, data, glFormat, glType);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), pixelsWide_, pixelsHigh_, 0, glFormat, glType,
                 data.data());
    return true;
}

// Works on whichever texture is bound, so callers bind this one first. params_ keeps the values
// asked for; the replacements are local and are chosen again for every upload, as a new context
// may differ in what it supports.
void Texture2D::applyTexParameters() {
    unsigned wrapS = params_.wrapS, wrapT = params_.wrapT;
    // Without npot support a repeating npot texture samples black: clamp.
    if (!isPowerOfTwo() && !gl::supportsNpotRepeat()) {
        if (repeats(wrapS)) wrapS = GL_CLAMP_TO_EDGE;
        if (repeats(wrapT)) wrapT = GL_CLAMP_TO_EDGE;
    }
    unsigned minFilter = params_.minFilter;
    // There are no mipmaps: a mipmap filter would leave the texture incomplete.
    if (minFilter != GL_NEAREST && minFilter != GL_LINEAR)
        minFilter = (minFilter == GL_NEAREST_MIPMAP_NEAREST) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params_.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
}

void Texture2D::setTexParameters(const TexParams& params) {
    params_ = params;
    if ((repeats(params.wrapS) || repeats(params.wrapT)) && !isPowerOfTwo()) {
        std::string what = path_.empty() ? "a generated texture" : "\"" + path_ + "\"";
        // A generated texture has no path, so its address serves as the key and different textures
        // warn separately.
        Log::warnOnce("npot-repeat:" + (path_.empty() ? std::to_string(reinterpret_cast<uintptr_t>(this)) : path_),
                      "texture " + what + " (" + std::to_string(pixelsWide_) + "x" + std::to_string(pixelsHigh_) +
                          ") repeats but its sides are not powers of two; OpenGL ES 2.0 allows repeat only on "
                          "power-of-two textures");
    }
    if (name_ && isCurrent() && gl::hasCurrentContext()) {
        gl::bindTexture2D(name_);
        applyTexParameters();
    }
}

void Texture2D::setAntiAliasTexParameters() { setTexParameters({GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE}); }

void Texture2D::setAliasTexParameters() { setTexParameters({GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE}); }

// Brings the texture into the current context if needed, then binds it. After a failed upload
// name_ stays 0, so texture 0 is bound, and the recorded epoch stops the next bind() from trying
// again in the same context.
void Texture2D::bind() {
    if (!isCurrent()) {
        name_ = 0;
        if (!pixels_.empty()) {
            Image image;
            image.width = pixelsWide_;
            image.height = pixelsHigh_;
            image.hasAlpha = pixelsHaveAlpha_;
            image.pixels = std::move(pixels_);
            bool uploaded = upload(&image);
            // Generated textures have no other source and always take their pixels back. A file
            // texture lets them go once uploaded, and a later context loss makes it decode the
            // file again.
            if (source_ == Source::Pixels || !uploaded) pixels_ = std::move(image.pixels);
        } else {
            reload();
        }
    }
    gl::bindTexture2D(name_);
}

bool Texture2D::reload() {
    // The old name belongs to a lost context: forget it, never delete it.
    if (name_ && isCurrent() && gl::hasCurrentContext()) {
        gl::forgetTexture(name_);
        GLuint old = name_;
        glDeleteTextures(1, &old);
    }
    name_ = 0;
    epoch_ = 0;
    if (!gl::hasCurrentContext()) return false;
    // Set before the switch, so that a file that cannot be decoded also counts as tried and is not
    // read again on each bind().
    epoch_ = gl::contextEpoch();
    switch (source_) {
        case Source::Empty: return upload(nullptr);
        case Source::Pixels: {
            Image image;
            image.width = pixelsWide_;
            image.height = pixelsHigh_;
            image.hasAlpha = pixelsHaveAlpha_;
            image.pixels = std::move(pixels_);
            bool ok = upload(&image);
            pixels_ = std::move(image.pixels);
            return ok;
        }
        case Source::File: {
            Image image;
            // Pixels still held from a time without a context spare a second decode of the file.
            if (!pixels_.empty()) {
                image.width = pixelsWide_;
                image.height = pixelsHigh_;
                image.hasAlpha = pixelsHaveAlpha_;
                image.pixels = std::move(pixels_);
                pixels_.clear();
            } else {
                std::string error;
                if (!decodeImageFile(fullPath_, image, &error)) {
                    Log::warnOnce("reload:" + path_, "cannot reload texture \"" + path_ + "\": " + error);
                    return false;
                }
            }
            // contentSize_ and format_ were derived from the first image, so new pixels are
            // accepted only with the same dimensions and the same presence of alpha.
            if (image.width != pixelsWide_ || image.height != pixelsHigh_ || image.hasAlpha != pixelsHaveAlpha_) {
                Log::warnOnce("reload:" + path_, "cannot reload texture \"" + path_ + "\": the file changed");
                return false;
            }
            return upload(&image);
        }
    }
    return false;
}

void Texture2D::reloadAll() {
    // A copy: a reload never makes or frees textures, but stay safe anyway.
    std::vector<Texture2D*> live = liveTextures();
    for (Texture2D* texture : live) texture->reload();
}

const InkRects& Texture2D::inkRects() {
    if (inkKnown_) return ink_;
    // Set before the work, so a failed decode is not repeated; later calls return the stored
    // result, even an empty one.
    inkKnown_ = true;
    ink_ = InkRects();
    if (!pixelsHaveAlpha_ || isOpaque() || source_ == Source::Empty) return ink_;
    // 4-bit alpha keeps nothing of an alpha under 9: (a * 15 + 127) / 255 is 0.
    const int visibleFrom = format_ == PixelFormat::RGBA4444 ? 9 : 1;
    // Kept pixels are used first. A file texture has usually dropped its own after the upload, so
    // the file is decoded once more just for this.
    if (!pixels_.empty()) {
        ink_ = findInkRects(pixels_.data(), pixelsWide_, pixelsHigh_, visibleFrom);
        return ink_;
    }
    if (source_ != Source::File) return ink_;
    Image image;
    std::string error;
    if (!decodeImageFile(fullPath_, image, &error) || image.width != pixelsWide_ || image.height != pixelsHigh_ ||
        !image.hasAlpha)
        return ink_;  // drawn whole, as before
    ink_ = findInkRects(image.pixels.data(), image.width, image.height, visibleFrom);
    return ink_;
}

// Adds the texture's size in its GL format to the pixels kept in memory. A generated 256x128
// RGBA8888 texture counts 131072 bytes twice, 262144 in all. The first part is counted even when
// nothing has been uploaded.
size_t Texture2D::byteSize() const {
    size_t bytesPerPixel = 4;
    switch (format_) {
        case PixelFormat::RGBA8888: bytesPerPixel = 4; break;
        case PixelFormat::RGB888: bytesPerPixel = 3; break;
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB565: bytesPerPixel = 2; break;
        case PixelFormat::A8: bytesPerPixel = 1; break;
    }
    return static_cast<size_t>(pixelsWide_) * static_cast<size_t>(pixelsHigh_) * bytesPerPixel + pixels_.size();
}

size_t Texture2D::liveCount() { return liveTextures().size(); }

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { gDefaultAlphaFormat = format; }

PixelFormat Texture2D::defaultAlphaPixelFormat() { return gDefaultAlphaFormat; }

}  // namespace zv
