// The gameplay scene as it is built: level parameters, HUD, sky coins,
// backgrounds and the optional overlays.

#include "Classes/terrain.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/SpriteBatch.h"
#include "tests/game/gamelayer/GameLayerTestSupport.h"
#include "tests/game/support/GameLayerProbe.h"

namespace zv::test {
namespace {

// These tests build the gameplay scene and compare what it holds with expected values. One sweep
// takes its expectations from a table of level groups and builds a layer for each index in it; the
// other tests build a single level and look closely at the HUD, the sky coins, the backgrounds,
// the sound or the behaviour without artwork. The level index has to be in the store before the
// layer is created, since create() takes no argument. State that the layer does not offer itself
// is read through GameLayerProbe, and sound through the recorded events.
struct LevelRow {
    // Both ends belong to the group, so {2, 2} is one level and {10, 12} is three.
    int first, last;
    // The table fills these by position. The allowance is checked twice, as the level's allowance
    // and as the time left, because no time has run when the layer is new.
    int length, rockets, perfect, allowance;
    bool night, rain;
};

// The level table as the designers gave it, by groups of level indexes.
constexpr LevelRow kTable[] = {
    {0, 1, 300, 1, 50, 70, false, false},   {2, 2, 300, 1, 50, 70, false, true},
    {3, 4, 400, 2, 45, 70, false, true},    {5, 6, 400, 2, 45, 70, false, false},
    {7, 8, 400, 2, 45, 70, true, false},    {9, 9, 400, 2, 50, 75, true, false},
    {10, 12, 650, 3, 40, 75, false, false}, {13, 14, 650, 3, 40, 75, true, false},
    {15, 18, 650, 3, 50, 80, true, true},   {19, 19, 700, 4, 60, 90, false, false},
    {20, 22, 900, 4, 60, 90, false, false}, {23, 24, 900, 4, 60, 90, true, false},
    {25, 27, 900, 4, 70, 100, false, true}, {28, 28, 900, 4, 70, 100, true, false},
    {29, 29, 1000, 4, 85, 120, true, true},
};

using SetupTest = GameLayerTest;

TEST_F(SetupTest, EveryLevelGetsItsParametersOverlaysAndTerrain) {
    // Counts the levels built over all rows, so that a group missing from the table shows up at
    // the end.
    int checked = 0;
    for (const LevelRow& row : kTable) {
        for (int level = row.first; level <= row.last; ++level, ++checked) {
            SCOPED_TRACE("level index " + std::to_string(level));
            levels()->setCurLevel(level);
            RefPtr<GameLayer> layer(GameLayer::create());
            ASSERT_TRUE(layer);
            EXPECT_EQ(layer->getLevelLength(), row.length);
            EXPECT_EQ(layer->getRocketCount(), row.rockets);
            EXPECT_EQ(GameLayerProbe(layer).perfectTime(), row.perfect);
            EXPECT_EQ(layer->getTimeAllowance(), row.allowance);
            EXPECT_EQ(layer->getTimeLeft(), row.allowance);
            EXPECT_EQ(GameLayerProbe(layer).night(), row.night);
            EXPECT_EQ(GameLayerProbe(layer).raining(), row.rain);
            // The flag and the node are checked separately: a level marked as rainy must also have
            // the overlay, and a dry one must have no node under this tag.
            EXPECT_EQ(layer->getChildByTag(GameLayer::kRainTag) != nullptr, row.rain);
            EXPECT_EQ(layer->isStoryShown(), level == 0);
            EXPECT_EQ(layer->getChildByTag(GameLayer::kStoryTag) != nullptr, level == 0);
            EXPECT_EQ(layer->isTutorialDue(), level <= 2);
            // Every level but the first starts the villain's run at once.
            EXPECT_EQ(layer->villainActive(), level != 0);
            // The terrain holds its own copies of the length, rocket count and night flag, and
            // they have to agree with the layer's.
            EXPECT_EQ(layer->getGround()->levelLength, row.length);
            EXPECT_EQ(layer->getGround()->itemCount, row.rockets);
            EXPECT_EQ(layer->getGround()->nightMode, row.night);
            Color3B sky = GameLayerProbe(layer).skyBackground1()->getColor();
            EXPECT_EQ(sky, row.night ? Color3B(90, 90, 140) : Color3B::white());
            EXPECT_EQ(GameLayerProbe(layer).hillBackground()->getColor(),
                      row.night ? Color3B(70, 70, 120) : Color3B::white());
            endFrame();
        }
    }
    // The rows add up to 30 levels, indexes 0 to 29. A gap or an overlap in the table changes the
    // sum.
    EXPECT_EQ(checked, LevelManager::kTotalLevels);
}

TEST_F(SetupTest, AnIndexOutsideTheTablePlaysTheNearestLevel) {
    // The highest index in the table is 29, so 45 must give that row's length of 1000 and
    // allowance of 120.
    levels()->setCurLevel(45);
    RefPtr<GameLayer> layer(GameLayer::create());
    EXPECT_EQ(layer->getLevelLength(), 1000);
    EXPECT_EQ(layer->getTimeAllowance(), 120);
}

TEST_F(SetupTest, MissingArtworkLeavesEmptyNodesAndTheLevelPlays) {
    // The frames must go before the level starts, so that the whole scene is built without them.
    SpriteFrameCache::shared().removeAllSpriteFrames();
    GameLayer* layer = startLevel(1);
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->getHero()->body);
    // The coin nodes are created even though their picture is gone; the count is the same as with
    // artwork.
    EXPECT_EQ(layer->getSkyCoins().size(), 70u);
    ASSERT_TRUE(finishLevelStart(layer));
    // Two taps, a touch held for 120 frames and 60 frames after its release make the hero move.
    // The camera having passed x 10 shows that the level really ran.
    tap();
    tap();
    touchDown();
    frames(120);
    touchUp();
    frames(60);
    EXPECT_TRUE(layer->getHero()->awake);
    EXPECT_GT(GameLayer::getCameraX(), 10);
}

TEST_F(SetupTest, FirstLevelShowsTheStoryAndWaits) {
    GameLayer* layer = startLevel(0);
    ASSERT_TRUE(layer);
    Node* story = layer->getChildByTag(GameLayer::kStoryTag);
    ASSERT_TRUE(story);
    // Puts the story above the HUD menu, which has z-order 5.
    EXPECT_EQ(story->getZOrder(), 11);
    EXPECT_EQ(story->getPosition(), Vec2(400, 240));
    EXPECT_FALSE(layer->villainActive());
    EXPECT_FALSE(layer->getHero()->awake);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
    // Sound on: full-volume looping music, and every effect stopped first.
    std::vector<std::string> log = soundLog();
    // Stop, volume and music make at least three entries. The assertion also ends the test before
    // log[0] could read an empty list.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "stopAllEffects");
    auto volume = eventsOf("sound", "musicVolume");
    ASSERT_EQ(volume.size(), 1u);
    // Event values are text, so the volume is compared as a number and its number of decimals does
    // not matter.
    EXPECT_DOUBLE_EQ(std::stod(volume[0]["volume"]), 1.0);
    auto music = eventsOf("sound", "playMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["file"], "Unending_Moonwade.mp3");
    EXPECT_EQ(music[0]["loop"], "true");
    EXPECT_EQ(Texture2D::defaultAlphaPixelFormat(), PixelFormat::RGBA4444);
}

TEST_F(SetupTest, SoundOffStartsNoMusicAndLeavesTheVolume) {
    // Has to be set before the level starts, because the music is started during set-up.
    levels()->soundOff = true;
    startLevel(3);
    EXPECT_TRUE(eventsOf("sound", "playMusic").empty());
    EXPECT_TRUE(eventsOf("sound", "musicVolume").empty());
    // Puts the switch back on the store. The checks above are EXPECTs, which do not leave the
    // test, so this line is reached even when they fail.
    levels()->soundOff = false;
}

TEST_F(SetupTest, HudShowsOnlyPauseCoinsAndProgress) {
    GameLayer* layer = startLevel(10);
    Menu* menu = GameLayerProbe(layer).hudMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getZOrder(), 5);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    Node* home = menu->getChildByTag(GameLayer::kHomeItemTag);
    Node* retry = menu->getChildByTag(GameLayer::kRetryItemTag);
    Node* pause = menu->getChildByTag(GameLayer::kPauseItemTag);
    ASSERT_TRUE(home && retry && pause);
    // Home and retry are in the menu from the start but hidden, which is why their places can be
    // checked here too.
    EXPECT_FALSE(home->isVisible());
    EXPECT_FALSE(retry->isVisible());
    EXPECT_TRUE(pause->isVisible());
    for (Node* item : {home, retry, pause}) EXPECT_FLOAT_EQ(item->getScale(), 1.5f);
    // Home and pause flank retry, 23 points apart.
    Size r = retry->getContentSize(), m = home->getContentSize();
    // With items of 40 by 40 points, retry would be at x 400 + 320 = 720 and y 440, home at 720 -
    // 40 - 23 = 657 and pause at 783.
    EXPECT_FLOAT_EQ(retry->getPositionX(), 400 + 8 * m.height);
    EXPECT_FLOAT_EQ(retry->getPositionY(), 480 - r.width);
    EXPECT_FLOAT_EQ(home->getPositionX(), retry->getPositionX() - r.width - 23);
    EXPECT_FLOAT_EQ(pause->getPositionX(), retry->getPositionX() + m.width + 23);

    Node* coinIcon = layer->getChildByTag(GameLayer::kCoinIconTag);
    ASSERT_TRUE(coinIcon);
    EXPECT_TRUE(coinIcon->isVisible());
    EXPECT_FLOAT_EQ(coinIcon->getPositionX(), retry->getPositionX() - frameSize("coinfront.png").width / 2);
    auto* label = dynamic_cast<Label*>(layer->getChildByTag(GameLayer::kCoinLabelTag));
    auto* shadow = dynamic_cast<Label*>(layer->getChildByTag(GameLayer::kCoinLabelShadowTag));
    ASSERT_TRUE(label && shadow);
    EXPECT_EQ(label->getString(), "0");
    EXPECT_EQ(shadow->getString(), "0");
    // The shadow shares the label's position; its larger, dark, fainter text is what shows around
    // the label.
    EXPECT_EQ(label->getPosition(), shadow->getPosition());
    EXPECT_EQ(shadow->getColor(), Color3B(40, 40, 40));
    EXPECT_EQ(shadow->getOpacity(), 130);
    EXPECT_EQ(label->getOpacity(), 220);
    EXPECT_FLOAT_EQ(label->getFontSize(), 22);
    EXPECT_FLOAT_EQ(shadow->getFontSize(), 26);

    // Progress: the flag starts two points per allowed second left of the x,
    // the car a fifth of the length (in points) left of the flag.
    Node* flag = layer->getChildByTag(GameLayer::kFlagIconTag);
    Node* car = layer->getChildByTag(GameLayer::kCarIconTag);
    ASSERT_TRUE(flag && car);
    // The x is not looked up by a tag; its place is worked out from the coin icon, two x widths to
    // the left.
    float xIconX = coinIcon->getPositionX() - 2 * frameSize("x.png").width;
    // 75 is the allowance of level index 10, so the flag starts 150 points left of the x.
    EXPECT_FLOAT_EQ(flag->getPositionX(), xIconX - 2 * 75);
    // 130 is a fifth of this level's length of 650.
    EXPECT_FLOAT_EQ(car->getPositionX(), flag->getPositionX() - 130);
    EXPECT_FLOAT_EQ(car->getPositionY(), coinIcon->getPositionY() + 5);
    // The remembered start positions must equal the icons' places while nothing has moved yet.
    EXPECT_FLOAT_EQ(GameLayerProbe(layer).flagIconStartX(), flag->getPositionX());
    EXPECT_FLOAT_EQ(GameLayerProbe(layer).carIconStartX(), car->getPositionX());
    EXPECT_EQ(flag->getZOrder(), 4);
    EXPECT_EQ(car->getZOrder(), 4);
}

TEST_F(SetupTest, SkyCoinsLieInTwoRowsOnTheHills) {
    GameLayer* layer = startLevel(5);
    const auto& coins = layer->getSkyCoins();
    ASSERT_EQ(coins.size(), 70u);
    Size c = frameSize("coinfront.png");
    for (size_t i = 0; i < coins.size(); ++i) {
        // The integer division comes before the cast, so coins 0 and 1 share column 0, and coins
        // 68 and 69 share column 34.
        float column = static_cast<float>(i / 2);
        EXPECT_FLOAT_EQ(coins[i]->getPositionX(), 3 * column * c.width);
        // Even indexes lie in the lower row at 800, odd ones a coin height and 10 points above it.
        EXPECT_FLOAT_EQ(coins[i]->getPositionY(), 800 + (i % 2 ? c.height + 10 : 0));
        EXPECT_FLOAT_EQ(coins[i]->getScale(), 0.75f);
        EXPECT_EQ(coins[i]->getParent(), layer->getGround()->itemBatch);
        EXPECT_EQ(coins[i]->getZOrder(), 3);
    }
    // Column 34 is the last, so the row ends half a coin width past its centre: with coins 20
    // wide, 2040 + 10 = 2050.
    EXPECT_FLOAT_EQ(GameLayerProbe(layer).skyCoinRowEnd(), 3 * 34 * c.width + c.width / 2);
    EXPECT_EQ(layer->getHero()->getParent(), layer->getGround()->itemBatch);
    EXPECT_EQ(layer->getHero()->getZOrder(), 1);
}

TEST_F(SetupTest, BackgroundsAndRainSitWhereTheyBelong) {
    // Index 2 is a rainy day level in the table, so both the overlay and the untinted backgrounds
    // are present.
    GameLayer* layer = startLevel(2);
    EXPECT_EQ(layer->getGround()->getParent(), layer);
    EXPECT_EQ(layer->getGround()->getZOrder(), 3);
    Sprite* sky1 = GameLayerProbe(layer).skyBackground1();
    Sprite* sky2 = GameLayerProbe(layer).skyBackground2();
    EXPECT_EQ(sky1->getZOrder(), 1);
    EXPECT_EQ(sky2->getZOrder(), 1);
    EXPECT_FLOAT_EQ(sky2->getPositionX(), 400 + sky1->getContentSize().width);
    Sprite* hills = GameLayerProbe(layer).hillBackground();
    EXPECT_EQ(hills->getZOrder(), 2);
    EXPECT_FLOAT_EQ(hills->getTextureRect().size.width, 1000);
    EXPECT_FLOAT_EQ(hills->getPositionY(), hills->getContentSize().height / 2);

    auto* rain = dynamic_cast<Sprite*>(layer->getChildByTag(GameLayer::kRainTag));
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain->getZOrder(), 2);
    EXPECT_EQ(rain->getPosition(), Vec2(400, 275));
    EXPECT_FLOAT_EQ(rain->getRotation(), 30);
    EXPECT_EQ(rain->getColor(), Color3B(150, 150, 150));
    EXPECT_EQ(rain->getOpacity(), 120);
    // The rain's repeating texture scrolls 5 points a frame.
    frame();
    EXPECT_EQ(rain->getTextureRect(), Rect(0, 0, 1200, 720));
    frame();
    // The rectangle trails the counter by one step: the first frame shows 0 and the second shows
    // -5.
    EXPECT_EQ(rain->getTextureRect(), Rect(0, -5, 1200, 720));
    // Two frames of 5 points have moved the counter to -10, the offset that the next frame will
    // show.
    EXPECT_EQ(GameLayerProbe(layer).rainScroll(), -10);
}

}  // namespace
}  // namespace zv::test
