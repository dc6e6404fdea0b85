#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/render/InkRects.h"

namespace zv {

struct Image;

/// Pixel formats a texture can be uploaded in.
enum class PixelFormat { RGBA8888, RGBA4444, RGB888, RGB565, A8 };

/// Texture sampling parameters, as OpenGL ES enums (GL_LINEAR, GL_REPEAT, ...).
struct TexParams {
    unsigned minFilter;
    unsigned magFilter;
    unsigned wrapS;
    unsigned wrapT;
};

/// An OpenGL ES 2.0 texture made from an image file or from pixels. It knows
/// where its pixels come from (the file, pixels it keeps, or nothing for a
/// render target), so it can be uploaded again after the GL context was
/// lost. Made without a current context, it uploads when first bound.
class Texture2D : public Ref {
public:
    /// A texture of decoded pixels, kept in memory so a lost context can get
    /// them back. `contentScale` is pixels per point (0: the View's
    /// content scale factor, which the director sets); an image with alpha is uploaded in
    /// `alphaFormat`. Autoreleased; null for an empty image.
    static Texture2D* createWithImage(const Image& image, float contentScale = 0,
                                      PixelFormat alphaFormat = defaultAlphaPixelFormat());
    /// An uninitialised RGBA texture of `widthPixels` x `heightPixels` shown
    /// at `contentSize` points (render targets). Autoreleased.
    static Texture2D* createEmpty(int widthPixels, int heightPixels, Size contentSize);

    /// GL texture name (0 before upload or after a lost context).
    unsigned name() const { return name_; }
    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }
    /// Size in points: pixels divided by the content scale factor at load.
    Size contentSize() const { return contentSize_; }
    /// Pixels per point.
    float contentScale() const { return contentSize_.width > 0 ? pixelsWide_ / contentSize_.width : 1.0f; }
    /// Asset name or file path the texture came from ("" for generated ones).
    const std::string& path() const { return path_; }
    PixelFormat pixelFormat() const { return format_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    /// Every texel samples with alpha 1: the format has no alpha channel.
    bool isOpaque() const { return format_ == PixelFormat::RGB888 || format_ == PixelFormat::RGB565; }
    const TexParams& texParams() const { return params_; }
    /// How many times pixels went up to GL: a texture whose content changed
    /// in place (a label's new text) counts one more.
    unsigned uploadCount() const { return uploads_; }
    /// For each column of texels (left to right), how many texels up from
    /// the image's bottom row are opaque in the uploaded format, without a
    /// break; empty for a texture without alpha (isOpaque) or without pixels
    /// (a render target). Lets a node know what an image with a transparent
    /// top, like distant hills, covers.
    const std::vector<uint16_t>& opaqueRowsFromBottom() const { return opaqueRows_; }
    /// Where the texture has anything to show in the uploaded format
    /// (InkRects), worked out on first use from the kept pixels or the file
    /// read again; coverage 1 and no rectangles when it has no alpha, no
    /// pixels (a render target) or its file can no longer be read.
    const InkRects& inkRects();
    /// Memory the texture holds: its pixels in the uploaded format, plus the
    /// decoded pixels it keeps for a reload, in bytes.
    size_t byteSize() const;
    /// Both sides are powers of two.
    bool isPowerOfTwo() const;

    /// Sets filters and wrap modes. Repeat on a texture whose sides are not
    /// powers of two warns once, naming the file (OpenGL ES 2.0 forbids it;
    /// where the driver cannot, the texture clamps instead).
    void setTexParameters(const TexParams& params);
    /// Linear filters, clamp to edge.
    void setAntiAliasTexParameters();
    /// Nearest filters, clamp to edge.
    void setAliasTexParameters();

    /// Binds the texture to unit 0, uploading it first when it has not been
    /// uploaded in the current GL context.
    void bind();
    /// Uploads the pixels again (a new GL context); false when its file can
    /// no longer be read.
    bool reload();
    /// Reloads every live texture, cached or not (label and render textures too).
    static void reloadAll();
    /// Textures alive in the process.
    static size_t liveCount();

    /// Format used for new textures with an alpha channel.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat defaultAlphaPixelFormat();

protected:
    friend class TextureCache;
    Texture2D();
    ~Texture2D() override;

    enum class Source { File, Pixels, Empty };
    /// A texture of the image file `name` (found at `fullPath`), already decoded.
    static Texture2D* createFromFile(const std::string& name, const std::string& fullPath, Image&& image);
    void initFromImage(Image&& image, float contentScale, PixelFormat alphaFormat);
    bool upload(const Image* image);
    void applyTexParameters();
    bool isCurrent() const;

    unsigned name_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    Size contentSize_;
    std::string path_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool premultiplied_ = false;
    TexParams params_{0x2601, 0x2601, 0x812F, 0x812F};  // linear, clamp to edge

    Source source_ = Source::Empty;
    std::string fullPath_;
    /// Pixels kept for a reload (Source::Pixels) or waiting for a context.
    std::vector<uint8_t> pixels_;
    bool pixelsHaveAlpha_ = false;
    std::vector<uint16_t> opaqueRows_;
    InkRects ink_;
    bool inkKnown_ = false;
    unsigned uploads_ = 0;
    unsigned epoch_ = 0;
};

}  // namespace zv
