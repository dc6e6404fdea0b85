#pragma once

// Shared fixture of the render tests: a headless GL surface (SDL's offscreen
// driver, EGL on Mesa) of 800 x 480 pixels, a director with the 800 x 480
// design window, a renderer, and a scratch asset folder the tests draw their
// own small images into.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/math/Color.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/desktop/GLSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace zv::test {

/// An RGB(A) colour read back from the frame.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline ::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ") +- "
                                         << tolerance;
}

/// A picture read back from the surface; coordinates in pixels from the
/// bottom left, as the design window is laid out.
struct Frame {
    Image image;

    Rgb at(int x, int y) const {
        const uint8_t* p = &image.pixels[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    /// Share of the pixels of the rectangle [x0, x1) x [y0, y1) that `test` accepts.
    double coverage(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
        int hits = 0, total = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++total)
                if (test(at(x, y))) ++hits;
        return total ? static_cast<double>(hits) / total : 0;
    }
};

inline bool isBlack(Rgb c) { return c.r < 8 && c.g < 8 && c.b < 8; }

/// Pixels of a generated test image, from a function of (x, y) with y = 0 the top row.
inline Image makeImage(int w, int h, const std::function<Color4B(int x, int y)>& pixel, bool alpha = true) {
    Image image;
    image.width = w;
    image.height = h;
    image.hasAlpha = alpha;
    image.pixels.resize(static_cast<size_t>(w) * h * image.bytesPerPixel());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = pixel(x, y);
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * image.bytesPerPixel()];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            if (alpha) p[3] = c.a;
        }
    return image;
}

inline Image solidImage(int w, int h, Color4B color, bool alpha = true) {
    return makeImage(w, h, [color](int, int) { return color; }, alpha);
}

/// The surface and director every render test draws with.
class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 480;

    static void SetUpTestSuite() {
        assets_ = new std::string(makeScratchDir());
        surface_ = new GLSurface();
        openSurface(kWidth, kHeight);
    }
    static void TearDownTestSuite() {
        Director::shared().purge();
        TextureCache::shared().removeAllTextures();
        AutoreleasePool::shared().drain();
        delete renderer_;
        renderer_ = nullptr;
        delete surface_;
        surface_ = nullptr;
        std::string command = "rm -rf '" + *assets_ + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << *assets_;
        delete assets_;
    }

    /// (Re)opens the surface with a new GL context and a new renderer, as a
    /// device does after losing its context.
    static void openSurface(int w, int h) {
        Director::shared().setRenderer(nullptr);
        delete renderer_;
        renderer_ = nullptr;
        surface_->close();
        GLSurface::Options options;
        options.widthPixels = w;
        options.heightPixels = h;
        options.headless = true;
        options.vsync = false;
        std::string error;
        ASSERT_TRUE(surface_->open(options, &error)) << error;
        renderer_ = new Renderer();
    }

    void SetUp() override {
        ASSERT_TRUE(surface_ && surface_->isOpen());
        Director& d = Director::shared();
        d.purge();
        d.setContentScaleFactor(1);
        d.setDesignResolutionSize(kWidth, kHeight);
        d.setFrameSize(static_cast<float>(surface_->widthPixels()), static_cast<float>(surface_->heightPixels()));
        d.setRenderer(renderer_);
        FileUtils::shared().setAssetRoot(*assets_);
        FileUtils::shared().setResourceDirectory("");
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        TextureCache::shared().removeAllTextures();
    }
    void TearDown() override {
        Director::shared().purge();
        Director::shared().setRenderer(nullptr);
        TextureCache::shared().removeAllTextures();
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        AutoreleasePool::shared().drain();
    }

    /// Writes a PNG into the scratch assets; returns its asset name.
    static std::string writeAsset(const std::string& name, const Image& image) {
        std::string error;
        EXPECT_TRUE(writePNG(*assets_ + "/" + name, image, &error)) << error;
        return name;
    }
    static std::string assetPath(const std::string& name) { return *assets_ + "/" + name; }

    /// Runs `scene` (if given) and draws one frame without ticking; returns the picture.
    static Frame draw(Scene* scene = nullptr) {
        Director& d = Director::shared();
        if (scene) {
            if (d.getRunningScene()) d.replaceScene(scene);
            else d.runWithScene(scene);
            if (d.getNextScene()) d.mainLoop(0);
        }
        d.drawScene();
        return readFrame();
    }
    static Frame readFrame() {
        Frame frame;
        EXPECT_TRUE(readFramebuffer(0, 0, surface_->widthPixels(), surface_->heightPixels(), frame.image));
        return frame;
    }
    static Renderer& renderer() { return *renderer_; }
    static GLSurface& surface() { return *surface_; }

private:
    static std::string makeScratchDir() {
        char pattern[] = "/tmp/zv-render-XXXXXX";
        const char* dir = mkdtemp(pattern);
        EXPECT_NE(dir, nullptr);
        return dir ? dir : "/tmp";
    }

    static inline GLSurface* surface_ = nullptr;
    static inline Renderer* renderer_ = nullptr;
    static inline std::string* assets_ = nullptr;
};

}  // namespace zv::test
