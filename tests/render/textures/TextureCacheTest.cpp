// Loading image files into textures: formats, sizes in points, the cache,
// and the warnings for files that cannot be used.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <vector>

#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

// Puts PNG, JPEG and deliberately damaged files into the scratch folder, loads them with
// TextureCache::addImage and checks the textures, or the null results and warnings. Valid files
// come from writeAsset and writeJpeg, claimSize then falsifies a header in place, and count turns
// captured stderr into a number of warnings. Scale factor and default pixel format are
// process-wide and take effect when an image is loaded, so they are set before the load concerned.
class TextureCacheTest : public RenderTest {
protected:
    static void writeJpeg(const std::string& name, const Image& rgb) {
        // SDL borrows the pixels rather than copying them, so `rgb` must outlive the surface. The
        // pitch of width * 3 requires an image made without alpha.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb.pixels.data()), rgb.width,
                                                            rgb.height, 24, rgb.width * 3, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(IMG_SaveJPG(s, assetPath(name).c_str(), 95), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(TextureCacheTest, PngAndJpegLoadOnceWithTheirSizeInPoints) {
    writeAsset("icon.png", solidImage(64, 32, {10, 20, 30, 255}));
    writeJpeg("photo.jpg", solidImage(40, 30, {200, 60, 20, 255}, false));
    TextureCache& cache = TextureCache::shared();
    Texture2D* icon = cache.addImage("icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(cache.addImage("icon.png"), icon);
    EXPECT_EQ(cache.textureForKey("icon.png"), icon);
    EXPECT_EQ(icon->path(), "icon.png");
    EXPECT_EQ(icon->pixelFormat(), PixelFormat::RGBA8888);
    EXPECT_NE(icon->name(), 0u);
    EXPECT_EQ(icon->contentSize(), Size(64, 32));

    // Changed only now, so icon.png has already been checked at 64 x 32 points under factor 1,
    // while the 40 x 30 photo measures 20 x 15.
    Director::shared().setContentScaleFactor(2);
    Texture2D* photo = cache.addImage("photo.jpg");
    ASSERT_NE(photo, nullptr);
    // Without an alpha channel a pixel takes 3 bytes, so the two textures add up to 8192 + 3600 =
    // 11792 bytes below.
    EXPECT_EQ(photo->pixelFormat(), PixelFormat::RGB888);
    EXPECT_EQ(photo->pixelsWide(), 40);
    EXPECT_EQ(photo->contentSize(), Size(20, 15));
    EXPECT_EQ(cache.textureCount(), 2u);
    // Uploaded file textures keep no pixels: only the GL texture counts.
    EXPECT_EQ(cache.byteSize(), 64u * 32 * 4 + 40 * 30 * 3);

    // A load uses the default format in force at that moment: at RGBA4444 a pixel takes 2 bytes,
    // so 16 x 16 pixels make 512.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    writeAsset("small.png", solidImage(16, 16, {1, 2, 3, 255}));
    Texture2D* small = cache.addImage("small.png");
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->byteSize(), 16u * 16 * 2);
    cache.removeAllTextures();
    EXPECT_EQ(cache.textureForKey("icon.png"), nullptr);
}

TEST_F(TextureCacheTest, UnreadableImagesGiveNullAndOneWarningNamingTheFile) {
    std::FILE* junk = std::fopen(assetPath("broken.png").c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    std::fputs("this is not a picture", junk);
    std::fclose(junk);
    for (const char* file : {"missing.png", "broken.png"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(TextureCache::shared().addImage(file), nullptr) << file;
        // The second attempt fails as well but stays silent: the two calls share one warning.
        EXPECT_EQ(TextureCache::shared().addImage(file), nullptr) << file;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(log, std::string("\"") + file + "\""), 1u) << log;
    }
}

// A real file whose header is then made to claim another size (PNG: with
// the IHDR checksum mended, so the decoder would believe it).
void claimSize(const std::string& path, uint32_t width, uint32_t height) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    // Writes the low n bytes of `value`, highest byte first, over existing bytes: 100000 in 4
    // bytes becomes 00 01 86 A0, and 60000 in 2 becomes EA 60.
    auto put = [&](size_t at, uint32_t value, int n) {
        for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * (n - 1 - i)));
    };
    if (bytes[0] == 0x89) {
        put(16, width, 4);
        put(20, height, 4);
        uint32_t crc = 0xFFFFFFFFu;  // over the chunk type and data, bytes 12..28
        for (size_t i = 12; i < 29; ++i) {
            crc ^= bytes[i];
            // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
            // constant is mixed in only for a set bit.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        put(29, ~crc, 4);
    } else {
        // The scan starts after the two-byte start marker, and the bound keeps at + 8, the last
        // byte written, inside the file.
        for (size_t at = 2; at + 9 < bytes.size(); ++at)
            if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {  // the frame header
                // Two marker bytes, two length bytes and one precision byte come first; this
                // format stores height before width.
                put(at + 5, height, 2);
                put(at + 7, width, 2);
                break;
            }
    }
    f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST_F(TextureCacheTest, AnImageClaimingTooManyPixelsIsRefusedFromItsHeaderWithOneWarning) {
    struct Case {
        const char* file;
        uint32_t width, height;
    };
    // long.png claims only 80000 pixels in all, so it has to be refused for its side of 20000, not
    // for its area. 60000 still fits the two bytes a JPEG has for a side.
    const Case cases[] = {
        {"huge.png", 100000, 100000},
        {"long.png", 20000, 4},
        {"huge.jpg", 60000, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (std::string(c.file).find(".png") != std::string::npos) writeAsset(c.file, solidImage(8, 8, {1, 2, 3, 255}));
        else writeJpeg(c.file, solidImage(8, 8, {1, 2, 3, 255}, false));
        claimSize(assetPath(c.file), c.width, c.height);
        testing::internal::CaptureStderr();
        EXPECT_EQ(TextureCache::shared().addImage(c.file), nullptr);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(log, "\n"), 1u) << log;
        EXPECT_EQ(count(log, std::string("\"") + c.file + "\""), 1u) << log;
        EXPECT_NE(log.find("claims " + std::to_string(c.width) + " x " + std::to_string(c.height)), std::string::npos)
            << log;
    }
    // At the limit it still loads.
    writeAsset("wide.png", solidImage(8192, 2, {1, 2, 3, 255}));
    EXPECT_NE(TextureCache::shared().addImage("wide.png"), nullptr);
}

TEST_F(TextureCacheTest, RepeatOnANonPowerOfTwoTextureWarnsOnceNamingTheFile) {
    writeAsset("wide.png", solidImage(48, 32, {255, 255, 255, 255}));
    writeAsset("square.png", solidImage(32, 32, {255, 255, 255, 255}));
    const TexParams repeat{0x2601, 0x2601, 0x2901, 0x812F};
    testing::internal::CaptureStderr();
    // Both sides of 32 are powers of two, so repeat passes silently here; the 48 of wide.png is
    // not one and draws the warning.
    TextureCache::shared().addImage("square.png")->setTexParameters(repeat);
    Texture2D* wide = TextureCache::shared().addImage("wide.png");
    wide->setTexParameters(repeat);
    wide->setTexParameters(repeat);
    // A third change of parameters must not bring the warning back. Afterwards the wrap in S reads
    // 0x812F, not the 0x2901 given in `repeat`.
    wide->setAntiAliasTexParameters();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(log, "\"wide.png\""), 1u) << log;
    EXPECT_EQ(count(log, "square.png"), 0u) << log;
    EXPECT_EQ(wide->texParams().wrapS, 0x812Fu);
}

}  // namespace
}  // namespace zv::test
