// Every text a player has to read stands out from the art behind it by at
// least 3:1, the contrast ratio of relative luminances that WCAG 2.1 asks of
// large text: on the loading frame, the credits, the tutorial, the start of a
// level and its HUD, the pause screen, the level select and both results
// layouts.
//
// A text is measured on the real screen as drawn: its stroke pixels with the
// text, against the same pixels with the text and its shadows taken away.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/GameLayer.h"
#include "Classes/GameOver.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelMenu.h"
#include "engine/input/TouchInput.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "tests/game/support/GameLayerProbe.h"
#include "tests/render/screens/ScreensRenderTestSupport.h"

namespace zv::test {
namespace {

constexpr double kLargeTextContrast = 3.0;

double linear(int channel) {
    double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Rgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
double contrastRatio(Rgb a, Rgb b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
int difference(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

/// A label and the labels drawn under it as its shadow (same text, same place).
struct Text {
    Label* label = nullptr;
    std::vector<Label*> shadows;
};

/// The visible, non-empty texts under `root`, in drawing order.
void collectTexts(Node* root, std::vector<Text>& out) {
    if (!root->isVisible()) return;
    std::vector<Label*> labels;
    for (const auto& child : root->getChildren()) {
        if (auto* l = dynamic_cast<Label*>(child.get()); l && l->isVisible() && !l->getString().empty())
            labels.push_back(l);
        collectTexts(child.get(), out);
    }
    for (size_t i = 0; i < labels.size(); ++i) {
        bool shadow = false;
        for (size_t j = i + 1; j < labels.size(); ++j)
            shadow |= labels[j]->getString() == labels[i]->getString() && labels[j]->getPosition() == labels[i]->getPosition();
        if (shadow) continue;
        Text text{labels[i], {}};
        for (size_t j = 0; j < i; ++j)
            if (labels[j]->getString() == labels[i]->getString() && labels[j]->getPosition() == labels[i]->getPosition())
                text.shadows.push_back(labels[j]);
        out.push_back(text);
    }
}

class LegibilityRenderTest : public ScreensRenderTest {
protected:
    void SetUp() override {
        ScreensRenderTest::SetUp();
        if (IsSkipped()) return;
        GameLayer::resetProcessWideState();
        // The screens after home find the 16-bit format that home chose.
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    }
    void TearDown() override {
        while (TextureCache::shared().pendingAsyncCount() > 0) TextureCache::shared().processAsyncCompletions();
        ScreensRenderTest::TearDown();
    }

    static Node* screenOf(Scene* scene) { return scene->getChildren().front().get(); }
    static void tapAt(float x, float y) {
        TouchInput::shared().began({{3, x, kHeight - y}});
        TouchInput::shared().ended({{3, x, kHeight - y}});
    }

    /// The contrast of the text's strokes, or 0 when it draws nothing: the
    /// pixels it changes the most (its strokes' cores, where it shows its own
    /// colour, not the soft edges that blend it with what is behind), each
    /// against itself with the text and shadows hidden; the 20th percentile,
    /// so a text passes only when nearly all of it reads.
    static double contrastOf(const Text& text) {
        Frame with = draw();
        text.label->setVisible(false);
        Frame withoutText = draw();
        for (Label* s : text.shadows) s->setVisible(false);
        Frame bare = draw();
        text.label->setVisible(true);
        for (Label* s : text.shadows) s->setVisible(true);

        Rect r = box(text.label);
        int x0 = std::max(0, static_cast<int>(r.minX()) - 2), x1 = std::min(kWidth, static_cast<int>(r.maxX()) + 2);
        int y0 = std::max(0, static_cast<int>(r.minY()) - 2), y1 = std::min(kHeight, static_cast<int>(r.maxY()) + 2);
        int strongest = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) strongest = std::max(strongest, difference(with.at(x, y), withoutText.at(x, y)));
        if (strongest < 8) return 0;
        std::vector<double> ratios;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (difference(with.at(x, y), withoutText.at(x, y)) * 20 >= strongest * 17)
                    ratios.push_back(contrastRatio(with.at(x, y), bare.at(x, y)));
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() / 5];
    }

    /// Every text under `root` (the running scene when null) that lies wholly
    /// in the window reads at 3:1; at least `atLeast` of them.
    static void expectLegible(const std::string& where, int atLeast = 1, Node* root = nullptr) {
        std::vector<Text> texts;
        collectTexts(root ? root : Director::shared().getRunningScene(), texts);
        int measured = 0;
        for (const Text& text : texts) {
            if (!insideWindow(box(text.label))) continue;
            ++measured;
            double ratio = contrastOf(text);
            std::printf("%-16s %5.2f:1  \"%s\"\n", where.c_str(), ratio, text.label->getString().c_str());
            EXPECT_GE(ratio, kLargeTextContrast) << where << ": \"" << text.label->getString() << "\"";
        }
        EXPECT_GE(measured, atLeast) << where;
    }
};

TEST_F(LegibilityRenderTest, HomeLoadingAndCredits) {
    Scene* home = HomeLayer::scene();
    draw(home);
    picture("legible-home-loading");
    expectLegible("loading");

    for (int i = 0; i < 5000 && TextureCache::shared().pendingAsyncCount() > 0; ++i) {
        Director::shared().mainLoop(1.0f / 60);
        usleep(1000);
    }
    AutoreleasePool::shared().drain();
    tapAt(657, 444);  // the info item
    // The lines roll up over the whole picture, from the bottom to the top:
    // every 2 s from the 4th to the 22nd.
    run(2.0);
    for (int step = 0; step < 10; ++step) {
        run(2.0);
        picture("legible-credits-" + std::to_string(static_cast<int>(Director::shared().getTotalTime())));
        expectLegible("credits");
    }
}

TEST_F(LegibilityRenderTest, TutorialStartAndHudOfADayARainyAndANightLevel) {
    for (int level : {0, 3, 7}) {
        SCOPED_TRACE(level);
        levels()->setCurLevel(level);
        Scene* scene = GameLayer::scene();
        draw(scene);
        auto* game = dynamic_cast<GameLayer*>(screenOf(scene));
        TouchSet none;
        if (game->isStoryShown()) game->touchesBegan(none);
        for (int i = 0; i < 3000 && game->villainActive(); ++i) run(1.0 / 60);
        ASSERT_FALSE(game->villainActive());
        std::string name = "level" + std::to_string(level + 1);
        if (GameLayerProbe(game).tutorialLayer()) {
            picture("legible-" + name + "-tutorial");
            // What the tutorial covers is measured once it has gone.
            expectLegible(name + " tutorial", 1, GameLayerProbe(game).tutorialLayer());
            game->touchesBegan(none);
            run(1.0 / 60);
        }
        picture("legible-" + name + "-start");
        expectLegible(name + " start", 2);
    }
}

/// The first visible label under `root` that reads `text`, or null.
Label* labelReading(Node* root, const std::string& text) {
    std::vector<Text> texts;
    collectTexts(root, texts);
    for (const Text& t : texts)
        if (t.label->getString() == text) return t.label;
    return nullptr;
}

TEST_F(LegibilityRenderTest, PauseScreenOfADayAndANightLevel) {
    for (int level : {0, 7}) {
        SCOPED_TRACE(level);
        levels()->setCurLevel(level);
        Scene* scene = GameLayer::scene();
        draw(scene);
        auto* game = dynamic_cast<GameLayer*>(screenOf(scene));
        // Paused in play: past the story, the villain's run and the tutorial, which lie above the overlay.
        TouchSet none;
        if (game->isStoryShown()) game->touchesBegan(none);
        for (int i = 0; i < 3000 && game->villainActive(); ++i) run(1.0 / 60);
        if (GameLayerProbe(game).tutorialLayer()) game->touchesBegan(none);
        run(1.0 / 60);
        game->pauseGame(nullptr);
        run(0.5);  // the overlay faded in, the director paused
        ASSERT_TRUE(Director::shared().isPaused());
        Label* paused = labelReading(scene, "Game Paused");
        ASSERT_NE(paused, nullptr);
        picture("legible-level" + std::to_string(level + 1) + "-paused");
        // What the overlay covers is not meant to be read while it is up.
        expectLegible("paused", 1, paused->getParent());
        game->pauseGame(nullptr);
        run(1.0 / 60);
    }
}

TEST_F(LegibilityRenderTest, LevelSelectNumbers) {
    levels()->allClearedLevels = 5;
    levels()->levelStars[2] = 2;
    for (int cur : {0, 2, 5}) {
        levels()->setCurLevel(cur);
        draw(LevelMenu::scene());
        run(0.8);
        picture("legible-levelselect-" + std::to_string(cur + 1));
        expectLegible("level select");
    }
}

TEST_F(LegibilityRenderTest, ClearedAndFailedResults) {
    LevelManager* m = levels();
    m->setCurLevel(3);
    m->setCurLevelStatus(true);
    m->setTotalTime(70);
    m->setPerfectTime(45);
    m->setUserTime(52);
    m->setObtainedRockets(1);
    m->setTotalRockets(2);
    m->setCoins(18);
    draw(GameOver::scene());
    run(3.0);  // counted up, stars given, buttons shown
    picture("legible-results-cleared");
    expectLegible("results cleared", 3);

    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    m->setCurLevelStatus(false);
    draw(GameOver::scene());
    run(3.2);
    picture("legible-results-failed");
    expectLegible("results failed");
}

}  // namespace
}  // namespace zv::test
