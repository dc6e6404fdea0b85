// TrueType labels: font lookup, sharpness at the content scale, colour,
// alignment and replaceable text.
#include <cstdio>

#include "engine/nodes/Label.h"
#include "engine/render/TextRenderer.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

// Draws text labels into an 800 x 480 frame and checks the lit pixels against the size each label
// reports. Before each test the fixture copies a font of the machine into the test's assets, and
// the labels ask for font names that match no file, so their lookup has to end at that copy. Tests
// that look at pixels place labels with addLabel, draw the scene, then measure rectangles whose y
// runs upwards.
constexpr const char* kMachineFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool copyFile(const std::string& from, const std::string& to) {
    std::vector<unsigned char> bytes;
    if (!FileUtils::readFile(from, bytes)) return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. It also flushes, so
    // its failure counts as a failed copy.
    return std::fclose(out) == 0 && ok;
}

class LabelRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so a machine without this
        // font fails here rather than at a pixel check.
        ASSERT_TRUE(copyFile(kMachineFont, assetPath(kDefaultFontFile)));
    }

    static Label* addLabel(Scene* scene, const std::string& text, float size, Vec2 at) {
        Label* label = Label::create(text, "aaaiight!", size);
        label->setPosition(at);
        scene->addChild(label);
        return label;
    }
    // One bright channel is enough, so text coloured {0, 91, 184} counts through its blue, while
    // faint edge pixels do not.
    static bool lit(Rgb c) { return c.r > 128 || c.g > 128 || c.b > 128; }
};

TEST_F(LabelRenderTest, AFontNameThatIsNoFileUsesTheDefaultFontOfTheAssets) {
    EXPECT_EQ(resolveFontFile("aaaiight!"), assetPath(kDefaultFontFile));
    EXPECT_EQ(resolveFontFile("aaaiight.ttf"), assetPath(kDefaultFontFile));
    Scene* scene = Scene::create();
    Label* label = addLabel(scene, "Loading...", 26, {400, 240});
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 80);
    EXPECT_GT(size.height, 20);
    EXPECT_LT(size.height, 40);
    Frame f = draw(scene);
    // The label is centred on its position. The casts round down: a height of 31 gives rows 224 to
    // 255, and the checks above and below stay clear of them.
    int x0 = static_cast<int>(400 - size.width / 2), x1 = static_cast<int>(400 + size.width / 2);
    int y0 = static_cast<int>(240 - size.height / 2), y1 = static_cast<int>(240 + size.height / 2);
    EXPECT_GT(f.coverage(x0, y0, x1, y1, lit), 0.08);
    EXPECT_EQ(f.coverage(0, 0, 800, y0 - 1, lit), 0.0);
    EXPECT_EQ(f.coverage(0, y1 + 1, 800, 480, lit), 0.0);
}

TEST_F(LabelRenderTest, ColourOpacityAndTextReplacement) {
    Scene* scene = Scene::create();
    Label* label = addLabel(scene, "0", 40, {400, 240});
    label->setColor({0, 91, 184});
    float narrow = label->getContentSize().width;
    label->setString("12345");
    EXPECT_EQ(label->getString(), "12345");
    // Measured before any draw, so setString itself has to bring the size up to date.
    EXPECT_GT(label->getContentSize().width, 3 * narrow);
    Frame f = draw(scene);
    Size size = label->getContentSize();
    int x0 = static_cast<int>(400 - size.width / 2), y0 = static_cast<int>(240 - size.height / 2);
    // Takes nearly full text colour only: an edge pixel at 80% over black has blue 147 and is left
    // out.
    auto blue = [](Rgb c) { return c.b > 150 && c.r < 10 && c.g > 70 && c.g < 100; };
    EXPECT_GT(f.coverage(x0, y0, x0 + static_cast<int>(size.width), y0 + static_cast<int>(size.height), blue), 0.05);
    EXPECT_EQ(f.coverage(0, 0, 800, 480, [](Rgb c) { return c.r > 20; }), 0.0);

    label->setOpacity(0);
    f = draw();
    EXPECT_EQ(f.coverage(0, 0, 800, 480, lit), 0.0);

    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(LabelRenderTest, TextIsRenderedAtTheContentScale) {
    // Has to be made before the scale changes, as its size and texture are the reference for the
    // second label.
    Label* one = Label::create("Level 7", "aaaiight!", 28);
    Director::shared().setContentScaleFactor(2);
    Label* two = Label::create("Level 7", "aaaiight!", 28);
    // The same size in points, twice the pixels.
    EXPECT_NEAR(two->getContentSize().width, one->getContentSize().width, 2);
    EXPECT_NEAR(two->getContentSize().height, one->getContentSize().height, 2);
    EXPECT_NEAR(two->getTexture()->pixelsHigh(), 2 * one->getTexture()->pixelsHigh(), 2);
}

TEST_F(LabelRenderTest, LinesAlignAmongThemselves) {
    Scene* scene = Scene::create();
    Label* left = addLabel(scene, "I\nIIIIIIIIII", 30, {200, 240});
    left->setHorizontalAlignment(TextAlignment::Left);
    Label* right = addLabel(scene, "I\nIIIIIIIIII", 30, {600, 240});
    right->setHorizontalAlignment(TextAlignment::Right);
    Frame f = draw(scene);
    Size size = left->getContentSize();
    // The short first line sits at the left of one label and the right of the other.
    int top = static_cast<int>(240 + size.height / 4);
    int half = static_cast<int>(size.width / 2);
    EXPECT_GT(f.coverage(200 - half, top - 3, 200, top + 3, lit), 0.0);
    EXPECT_EQ(f.coverage(200, top - 3, 200 + half, top + 3, lit), 0.0);
    EXPECT_EQ(f.coverage(600 - half, top - 3, 600, top + 3, lit), 0.0);
    EXPECT_GT(f.coverage(600, top - 3, 600 + half, top + 3, lit), 0.0);
}

TEST_F(LabelRenderTest, WithoutTheDefaultFontAMachineFontStandsIn) {
    // Undoes the copy made by SetUp; the next test's SetUp puts it back.
    std::remove(assetPath(kDefaultFontFile).c_str());
    testing::internal::CaptureStderr();
    Label* label = Label::create("Game Paused", "no such font", 26);
    Label* again = Label::create("Game Paused", "no such font", 22);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_GT(again->getContentSize().width, 0);
    EXPECT_NE(log.find("no such font"), std::string::npos) << log;
    // Searches on from just past the first match. With no match at all, npos + 1 wraps to 0 and
    // this check passes, leaving the failure to the one before.
    EXPECT_EQ(log.find("no such font", log.find("no such font") + 1), std::string::npos) << "warned twice: " << log;
}

}  // namespace
}  // namespace zv::test
