// Sprite sheets: property lists of formats 2 and 3, frames in points, and
// sheets that cannot be read.
#include <sys/stat.h>

#include <cstdio>

#include "engine/render/SpriteFrameCache.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

// Writes property lists and their images into the scratch folder, loads them through the shared
// SpriteFrameCache and checks the frames, or the warnings, that come out. The document is built
// around a test's frame entries and metadata by plist and stored by writeText, while writeAsset
// supplies the texture; what a sheet needs must be in place before addSpriteFramesWithFile is
// called. The cache outlives a test, so it is emptied before and after each one, which lets the
// tests rely on exact frame counts.
class SpriteFrameCacheTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        SpriteFrameCache::shared().removeAllSpriteFrames();
    }
    void TearDown() override {
        SpriteFrameCache::shared().removeAllSpriteFrames();
        RenderTest::TearDown();
    }
    static void writeText(const std::string& name, const std::string& text) {
        std::FILE* f = std::fopen(assetPath(name).c_str(), "w");
        ASSERT_NE(f, nullptr) << name;
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    // `metadata` must bring its own key, as it is placed beside the frames dictionary, whereas
    // `frames` holds only the entries inside it.
    static std::string plist(const std::string& frames, const std::string& metadata) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "<key>frames</key><dict>\n" + frames + "</dict>\n" + metadata + "</dict>\n</plist>\n";
    }
};

TEST_F(SpriteFrameCacheTest, FormatTwoFramesAreInPointsOfTheSheetsTexture) {
    // Must be set before the sheet loads: the list's values are in pixels, and at factor 2 the
    // frames come out halved.
    Director::shared().setContentScaleFactor(2);
    ::mkdir(assetPath("sheets").c_str(), 0755);
    writeAsset("sheets/pieces.png", solidImage(128, 64, {255, 255, 255, 255}));
    writeText("sheets/pieces.plist", plist(R"(
<key>car_00.png</key><dict>
  <key>frame</key><string>{{2,4},{60,36}}</string>
  <key>offset</key><string>{-2,4}</string>
  <key>rotated</key><false/>
  <key>sourceSize</key><string>{64,44}</string>
</dict>
<key>flag.png</key><dict>
  <key>frame</key><string>{{64,0},{40,60}}</string>
  <key>offset</key><string>{0,0}</string>
  <key>rotated</key><true/>
  <key>sourceSize</key><string>{40,60}</string>
</dict>)",
        "<key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>pieces.png</string></dict>\n"));
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    cache.addSpriteFramesWithFile("sheets/pieces.plist");
    ASSERT_EQ(cache.frameCount(), 2u);
    SpriteFrame* car = cache.spriteFrameByName("car_00.png");
    ASSERT_NE(car, nullptr);
    // The list says only pieces.png; the name is resolved against the sheet's own folder, which
    // gives the key sheets/pieces.png.
    EXPECT_EQ(car->texture(), TextureCache::shared().textureForKey("sheets/pieces.png"));
    // {{2,4},{60,36}} in pixels divided by 2 gives (1, 2, 30, 18) in points; offset and source
    // size shrink the same way, 64 x 44 to 32 x 22.
    EXPECT_EQ(car->rect(), Rect(1, 2, 30, 18));
    EXPECT_EQ(car->offset(), Vec2(-1, 2));
    EXPECT_EQ(car->originalSize(), Size(32, 22));
    EXPECT_FALSE(car->isRotated());
    EXPECT_EQ(car->name(), "car_00.png");
    SpriteFrame* flag = cache.spriteFrameByName("flag.png");
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->isRotated());
    // Rotation does not swap the sides: {40,60} becomes 20 x 30, still in the order the list
    // gives.
    EXPECT_EQ(flag->rect(), Rect(32, 0, 20, 30));
}

TEST_F(SpriteFrameCacheTest, FormatThreeAndATextureNamedAfterTheSheet) {
    writeAsset("items.png", solidImage(64, 64, {255, 255, 255, 255}));
    writeText("items.plist", plist(R"(
<key>coin.png</key><dict>
  <key>aliases</key><array/>
  <key>spriteOffset</key><string>{1,-1}</string>
  <key>spriteSize</key><string>{24,20}</string>
  <key>spriteSourceSize</key><string>{26,24}</string>
  <key>textureRect</key><string>{{8,8},{24,20}}</string>
  <key>textureRotated</key><true/>
</dict>)",
        "<key>metadata</key><dict><key>format</key><integer>3</integer></dict>\n"));
    // The metadata names no texture here, so the sheet's own name with the .png ending is used:
    // items.plist leads to items.png.
    SpriteFrameCache::shared().addSpriteFramesWithFile("items.plist");
    SpriteFrame* coin = SpriteFrameCache::shared().spriteFrameByName("coin.png");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->texture(), TextureCache::shared().textureForKey("items.png"));
    EXPECT_EQ(coin->rect(), Rect(8, 8, 24, 20));
    EXPECT_EQ(coin->offset(), Vec2(1, -1));
    EXPECT_EQ(coin->originalSize(), Size(26, 24));
    EXPECT_TRUE(coin->isRotated());
}

TEST_F(SpriteFrameCacheTest, ABadSheetWarnsOnceNamingTheFileAndTheProblemAndAddsNothing) {
    writeAsset("ok.png", solidImage(32, 32, {255, 255, 255, 255}));
    const std::string good = R"(<key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>
<key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
)";
    const std::string meta = "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                             "<key>textureFileName</key><string>ok.png</string></dict>\n";
    struct Case {
        const char* file;
        std::string contents;  // empty: no file at all
        const char* problem;   // a piece of the warning
    };
    // The cut at 150 characters falls inside the frame string of a.png, so the parser has a line
    // to report. badrect.plist puts the valid a.png before the broken b.png, so a count of 0 shows
    // that one bad frame discards the whole sheet. notexture.plist has a valid frame but names an
    // image that is not written.
    const Case cases[] = {
        {"absent.plist", "", "no such file"},
        {"cut.plist", plist(good, meta).substr(0, 150), "line "},
        {"notplist.plist", "<?xml version=\"1.0\"?><html><body/></html>", "not a property list"},
        {"noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>", "\"frames\""},
        {"badrect.plist", plist(good + "<key>b.png</key><dict><key>frame</key><string>{{0,0},{8}}</string>"
                                       "<key>offset</key><string>{0,0}</string><key>sourceSize</key>"
                                       "<string>{8,8}</string></dict>\n", meta),
         "b.png"},
        {"notexture.plist", plist(good, "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                                        "<key>textureFileName</key><string>gone.png</string></dict>\n"),
         "gone.png"},
    };
    for (const Case& c : cases) {
        if (!c.contents.empty()) writeText(c.file, c.contents);
        testing::internal::CaptureStderr();
        SpriteFrameCache::shared().addSpriteFramesWithFile(c.file);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(SpriteFrameCache::shared().frameCount(), 0u) << c.file;
        size_t warnings = 0;
        // Only the sheet warnings are counted, so other messages in the log do not disturb the
        // check.
        for (size_t at = log.find("warning: sprite sheet"); at != std::string::npos;
             at = log.find("warning: sprite sheet", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, 1u) << c.file << ": " << log;
        EXPECT_NE(log.find(c.file), std::string::npos) << log;
        EXPECT_NE(log.find(c.problem), std::string::npos) << c.file << ": " << log;
    }
    // The good sheet itself loads.
    writeText("good.plist", plist(good, meta));
    // The same frame and metadata strings used in the damaged cases give one frame here, which
    // ties the failures above to the damage alone.
    SpriteFrameCache::shared().addSpriteFramesWithFile("good.plist");
    EXPECT_EQ(SpriteFrameCache::shared().frameCount(), 1u);
}

}  // namespace
}  // namespace zv::test
