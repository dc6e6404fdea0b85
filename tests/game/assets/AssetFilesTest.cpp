// The generated images and the sprite sheet of every asset set.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "tests/game/assets/AssetNames.h"

namespace {

// Owns one decoded image and frees it with SDL_FreeSurface. It is empty when loading failed, and
// the other members dereference the pointer unchecked, so test the bool first.
struct Surface {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s{nullptr, SDL_FreeSurface};
    explicit operator bool() const { return static_cast<bool>(s); }
    int w() const { return s->w; }
    int h() const { return s->h; }
    /// Alpha of a pixel, 0..255 (the surface is RGBA32).
    int alpha(int x, int y) const {
        // Rows are stepped in bytes by pitch, because SDL may pad a row beyond w * 4. RGBA32 fixes
        // the byte order as R, G, B, A on any machine, so the alpha of pixel x = 2 is byte 11 of
        // its row.
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        return row[x * 4 + 3];
    }
};

// Returns an empty Surface when the file can't be decoded or converted. Everything is converted to
// RGBA32 because alpha() assumes four bytes per pixel, whatever the file held.
Surface load(const std::string& path) {
    Surface out;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return out;
    // The conversion makes a new surface, so the decoded one still has to be freed here.
    out.s.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(raw);
    return out;
}

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. Zero would pass
// that test too, hence v > 0.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

/// True when p is the power of two nearest to x (ties may go either way).
bool isNearestPowerOfTwo(int p, double x) {
    // Comparing with the neighbours p / 2 and p * 2 is enough, as other powers lie further off.
    // For x = 819.2, 1024 is 204.8 away and 512 is 307.2 away, so only 1024 passes. For x = 96
    // both 64 and 128 pass; the 1e-9 keeps rounding from breaking such a tie.
    return isPowerOfTwo(p) && std::fabs(p - x) <= std::fabs(p / 2.0 - x) + 1e-9 &&
           std::fabs(p - x) <= std::fabs(p * 2.0 - x) + 1e-9;
}

std::string setPath(const char* set, const std::string& name) { return assetRoot() + "/" + set + "/" + name; }

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// "{{x,y},{w,h}}" or "{w,h}" (then x = y = 0); false if malformed.
bool parseRect(const std::string& text, Rect& r) {
    // sscanf returns how many numbers it stored, so 4 means the long form matched. "{512,256}"
    // stops at the second brace with none stored and falls through to the short form.
    if (std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4) return true;
    // A long form that broke off midway may already have written x or y.
    r.x = r.y = 0;
    return std::sscanf(text.c_str(), "{%d,%d}", &r.w, &r.h) == 2;
}

/// The value node that follows <key>name</key> in a plist <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    // A plist dict is a flat run of key and value siblings, so the value is whatever element
    // follows its key, of any type. A missing key gives a null node, which pugixml lets callers
    // query further: its text is empty and its number 0.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.text().get()) == name) return key.next_sibling();
    return {};
}

// What readSheet() takes from one plist. The three maps share the same frame names as keys;
// looking up an absent name with [] inserts a zero entry, so check count() first.
struct Sheet {
    Rect size;
    std::string texture;
    int format = 0;
    std::map<std::string, Rect> frames;
    std::map<std::string, bool> rotated;
    std::map<std::string, Rect> sourceSize;
};

::testing::AssertionResult readSheet(const std::string& path, Sheet& sheet) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) return ::testing::AssertionFailure() << path << ": " << parsed.description();
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = dictValue(root, "frames"), meta = dictValue(root, "metadata");
    if (!frames || !meta) return ::testing::AssertionFailure() << path << ": no frames or metadata";
    sheet.format = dictValue(meta, "format").text().as_int();
    sheet.texture = dictValue(meta, "textureFileName").text().get();
    if (!parseRect(dictValue(meta, "size").text().get(), sheet.size))
        return ::testing::AssertionFailure() << path << ": bad metadata size";
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        std::string name = key.text().get();
        pugi::xml_node d = key.next_sibling("dict");
        Rect r, src;
        // The frame uses the long form and sourceSize the short one; parseRect() takes either. One
        // bad entry rejects the whole sheet.
        if (!parseRect(dictValue(d, "frame").text().get(), r) || !parseRect(dictValue(d, "sourceSize").text().get(), src))
            return ::testing::AssertionFailure() << path << ": bad rectangle for " << name;
        sheet.frames[name] = r;
        sheet.sourceSize[name] = src;
        // Plist booleans are the empty elements <true/> and <false/>, so the answer is the node's
        // name, not its text. A missing key counts as not rotated.
        sheet.rotated[name] = std::string(dictValue(d, "rotated").name()) == "true";
    }
    return ::testing::AssertionSuccess();
}

class AssetFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
    // A fatal failure in SetUp makes gtest skip the test body, so no path is built from an empty
    // root.
    void SetUp() override { ASSERT_FALSE(assetRoot().empty()) << "ZV_ASSETS is not set"; }
};

TEST_F(AssetFiles, EveryImageOfTheGameDecodesInEverySet) {
    for (const auto& set : assetSetsUnderTest()) {
        for (const auto& image : gameImages()) {
            EXPECT_TRUE(load(setPath(set.name, image.name))) << setPath(set.name, image.name) << ": " << IMG_GetError();
        }
        // The sheet's texture is not in gameImages(), so it is checked separately.
        EXPECT_TRUE(load(setPath(set.name, "main.png"))) << set.name << "/main.png";
    }
    for (const char* shared : {"aaaiight.ttf", "aaaiight.ttf.LICENSE"}) {
        FILE* f = std::fopen((assetRoot() + "/" + shared).c_str(), "rb");
        EXPECT_NE(f, nullptr) << shared;
        if (f) std::fclose(f);
    }
}

TEST_F(AssetFiles, ImagesScaleWithTheirSet) {
    for (const auto& image : gameImages()) {
        Surface base = load(setPath("ipad", image.name));
        ASSERT_TRUE(base) << image.name;
        for (const auto& set : assetSetsUnderTest()) {
            Surface s = load(setPath(set.name, image.name));
            ASSERT_TRUE(s) << set.name << "/" << image.name;
            // An ipad pixel is one point: each set draws its points at its scale.
            double wantW = base.w() * set.scale, wantH = base.h() * set.scale;
            if (image.repeats) {
                EXPECT_TRUE(isNearestPowerOfTwo(s.w(), wantW)) << set.name << "/" << image.name << " width " << s.w();
                EXPECT_TRUE(isNearestPowerOfTwo(s.h(), wantH)) << set.name << "/" << image.name << " height " << s.h();
            } else {
                // One pixel of tolerance accepts rounding either way: 100 ipad pixels at scale 2/3
                // want 66.67, so both 66 and 67 pass.
                EXPECT_NEAR(s.w(), wantW, 1.0) << set.name << "/" << image.name;
                EXPECT_NEAR(s.h(), wantH, 1.0) << set.name << "/" << image.name;
            }
        }
    }
}

TEST_F(AssetFiles, RepeatingTexturesArePowersOfTwoInEverySet) {
    for (const auto& set : assetSetsUnderTest()) {
        for (const auto& image : gameImages()) {
            if (!image.repeats) continue;
            Surface s = load(setPath(set.name, image.name));
            ASSERT_TRUE(s) << set.name << "/" << image.name;
            // Checks the size on its own, without the ipad image that the scaling test needs as
            // its reference.
            EXPECT_TRUE(isPowerOfTwo(s.w()) && isPowerOfTwo(s.h()))
                << set.name << "/" << image.name << " is " << s.w() << " x " << s.h();
        }
    }
}

TEST_F(AssetFiles, SheetListsEveryFrameInsideItsTextureWithoutOverlap) {
    Sheet ipad;
    ASSERT_TRUE(readSheet(setPath("ipad", "main.plist"), ipad));
    for (const auto& set : assetSetsUnderTest()) {
        SCOPED_TRACE(set.name);
        Sheet sheet;
        ASSERT_TRUE(readSheet(setPath(set.name, "main.plist"), sheet));
        Surface texture = load(setPath(set.name, sheet.texture));
        ASSERT_TRUE(texture) << sheet.texture;
        EXPECT_EQ(sheet.format, 2);
        EXPECT_EQ(sheet.texture, "main.png");
        EXPECT_EQ(sheet.size.w, texture.w());
        EXPECT_EQ(sheet.size.h, texture.h());
        EXPECT_TRUE(isPowerOfTwo(texture.w()) && isPowerOfTwo(texture.h()));
        for (const std::string& name : sheetFrames()) {
            // This must stop the test before the [] lookups below, which would insert an empty
            // rectangle for a missing name and then measure that.
            ASSERT_EQ(sheet.frames.count(name), 1u) << name << " missing";
            const Rect& r = sheet.frames[name];
            EXPECT_FALSE(sheet.rotated[name]) << name;
            // Equal sizes mean the frame was stored whole, with no transparent border trimmed off.
            EXPECT_EQ(sheet.sourceSize[name].w, r.w) << name;
            EXPECT_EQ(sheet.sourceSize[name].h, r.h) << name;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= texture.w() && r.y + r.h <= texture.h()) << name;
            EXPECT_NEAR(r.w, ipad.frames[name].w * set.scale, 1.0) << name;
            EXPECT_NEAR(r.h, ipad.frames[name].h * set.scale, 1.0) << name;
        }
        // At least two empty pixels between frames, so filtering never bleeds.
        for (const auto& [a, ra] : sheet.frames) {
            for (const auto& [b, rb] : sheet.frames) {
                // Map keys are unique, so this visits each pair once and skips a frame paired with
                // itself.
                if (a >= b) continue;
                // A gap on one axis is enough. A frame at x = 2 with width 30 needs a right-hand
                // neighbour to start at 34 or later, unless the two are apart vertically.
                bool apart = ra.x + ra.w + 2 <= rb.x || rb.x + rb.w + 2 <= ra.x || ra.y + ra.h + 2 <= rb.y ||
                             rb.y + rb.h + 2 <= ra.y;
                EXPECT_TRUE(apart) << a << " and " << b << " are closer than 2 pixels";
            }
        }
    }
}

TEST_F(AssetFiles, CarFramesHaveAWheelAtTheBodyCentre) {
    // The game anchors the car at (0.75, 0.333) and treats that point as the
    // centre of a circle of radius 10 points that rolls on the hills: the
    // picture must be solid there and down to the circle's lowest point,
    // and nothing may hang more than a point below it.
    for (const auto& set : assetSetsUnderTest()) {
        Sheet sheet;
        ASSERT_TRUE(readSheet(setPath(set.name, "main.plist"), sheet));
        Surface texture = load(setPath(set.name, "main.png"));
        ASSERT_TRUE(texture);
        for (int k = 0; k <= 4; ++k) {
            std::string name = "car_0" + std::to_string(k) + ".png";
            const Rect& r = sheet.frames[name];
            int cx = r.x + static_cast<int>(0.75 * r.w);
            // The anchor is measured from the bottom but image rows count from the top, so y is
            // flipped. For a frame 30 rows high at r.y = 100, this gives 100 + 30 - 1 - 9 = 120.
            int cy = r.y + r.h - 1 - static_cast<int>(0.333 * r.h);
            int radius = static_cast<int>(10 * set.scale);
            // The loop ends before the circle's last row, so a soft rim is not required to be
            // solid. With the ipad radius of 10 it tests rows 0 to 8.
            for (int dy = 0; dy < radius - 1; ++dy)
                EXPECT_GT(texture.alpha(cx, cy + dy), 200) << set.name << "/" << name << " at " << dy << " below the centre";
            // Half a point beyond the radius, rounded up, plus one row: 12 rows below the centre
            // for ipad, 35 for HD. If that is past the frame's bottom, nothing is left to check.
            int below = cy + static_cast<int>(std::ceil(10.5 * set.scale)) + 1;
            for (int y = below; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ASSERT_LT(texture.alpha(x, y), 40) << set.name << "/" << name << " hangs below the wheel at row " << y - r.y;
        }
    }
}

}  // namespace
