// Loading image files into textures: formats, sizes in points, the cache,
// and the warnings for files that cannot be used.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

class TextureCacheTest : public RenderTest {
protected:
    static void writeJpeg(const std::string& name, const Image& rgb) {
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

    Director::shared().setContentScaleFactor(2);
    Texture2D* photo = cache.addImage("photo.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->pixelFormat(), PixelFormat::RGB888);
    EXPECT_EQ(photo->pixelsWide(), 40);
    EXPECT_EQ(photo->contentSize(), Size(20, 15));
    EXPECT_EQ(cache.textureCount(), 2u);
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
        EXPECT_EQ(TextureCache::shared().addImage(file), nullptr) << file;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(log, std::string("\"") + file + "\""), 1u) << log;
    }
}

TEST_F(TextureCacheTest, RepeatOnANonPowerOfTwoTextureWarnsOnceNamingTheFile) {
    writeAsset("wide.png", solidImage(48, 32, {255, 255, 255, 255}));
    writeAsset("square.png", solidImage(32, 32, {255, 255, 255, 255}));
    const TexParams repeat{0x2601, 0x2601, 0x2901, 0x812F};
    testing::internal::CaptureStderr();
    TextureCache::shared().addImage("square.png")->setTexParameters(repeat);
    Texture2D* wide = TextureCache::shared().addImage("wide.png");
    wide->setTexParameters(repeat);
    wide->setTexParameters(repeat);
    wide->setAntiAliasTexParameters();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(log, "\"wide.png\""), 1u) << log;
    EXPECT_EQ(count(log, "square.png"), 0u) << log;
    EXPECT_EQ(wide->texParams().wrapS, 0x812Fu);
}

}  // namespace
}  // namespace zv::test
