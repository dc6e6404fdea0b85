// The "Press again to quit" hint over the home screen, drawn by the real
// renderer: its text reads at 4.5:1 or better (WCAG 2.1's contrast for
// normal text) against what is drawn right behind it.
#include <algorithm>
#include <cmath>
#include <vector>

#include <unistd.h>

#include "Classes/HomeLayer.h"
#include "Classes/ScreenAssets.h"
#include "engine/input/QuitConfirm.h"
#include "engine/nodes/Label.h"
#include "tests/render/screens/ScreensRenderTestSupport.h"

namespace zv::test {
namespace {

double linear(int channel) {
    double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Rgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

using QuitHintRenderTest = ScreensRenderTest;

TEST_F(QuitHintRenderTest, TheHintReadsOverTheHomeScreen) {
    Scene* scene = HomeLayer::scene();
    draw(scene);
    for (int i = 0; i < 5000 && TextureCache::shared().pendingAsyncCount() > 0; ++i) {
        Director::shared().mainLoop(1.0f / 60);
        usleep(1000);
    }
    AutoreleasePool::shared().drain();
    QuitConfirm quit(screens::kFontFile);
    ASSERT_FALSE(quit.confirm(scene, 0));
    ASSERT_TRUE(quit.hint());
    auto* text = dynamic_cast<Label*>(quit.hint()->getChildren().front().get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getString(), "Press again to quit");
    EXPECT_EQ(text->getFontName(), screens::kFontFile);
    const Rect panel = box(quit.hint());
    EXPECT_TRUE(insideWindow(panel));

    Frame with = picture("quit-hint");
    text->setVisible(false);
    Frame without = draw();
    text->setVisible(true);
    // The text's strokes: the pixels it changes by more than half the full range.
    const Rect r = box(text);
    std::vector<double> ratios;
    for (int y = std::max(0, int(r.minY())); y < std::min(kHeight, int(r.maxY())); ++y)
        for (int x = std::max(0, int(r.minX())); x < std::min(kWidth, int(r.maxX())); ++x) {
            double a = luminance(with.at(x, y)), b = luminance(without.at(x, y));
            if (std::fabs(a - b) > 0.5) ratios.push_back((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
    ASSERT_GT(ratios.size(), 200u) << "the text draws hardly anything";
    std::sort(ratios.begin(), ratios.end());
    // Nearly all of it: the 5th percentile.
    EXPECT_GE(ratios[ratios.size() / 20], 4.5);
}

}  // namespace
}  // namespace zv::test
