// The frame update and the level's end: physics step, timer, finish by
// distance with the run-out, zoom and camera, coins and blocks.

#include <algorithm>
#include <cmath>

#include "Classes/terrain.h"
#include "engine/director/TransitionScene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/SpriteBatch.h"
#include "tests/game/gamelayer/GameLayerTestSupport.h"
#include "tests/game/support/GameLayerProbe.h"

namespace zv::test {
namespace {

using RulesTest = GameLayerTest;

// ---------------------------------------------------------------------------

TEST_F(RulesTest, PhysicsStepIsOneSixtiethAsAFloat) {
    EXPECT_EQ(GameLayer::physicsStep(), 0.01666666753590107);
    EXPECT_GT(GameLayer::physicsStep(), 1.0 / 60);
}

TEST_F(RulesTest, ExactSixtiethsStepOnceAFrameAfterAnEmptyFirstFrame) {
    levels()->setCurLevel(5);
    RefPtr<GameLayer> layer(GameLayer::create());
    EXPECT_EQ(layer->advancePhysics(1.0 / 60), 0);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(layer->advancePhysics(1.0 / 60), 1) << "frame " << i + 2;
    EXPECT_LT(GameLayer::getTimeAccumulator(), GameLayer::physicsStep());
}

TEST_F(RulesTest, LongFramesDropTheExcessAndTakeOneStep) {
    levels()->setCurLevel(5);
    RefPtr<GameLayer> layer(GameLayer::create());
    EXPECT_EQ(layer->advancePhysics(0.2), 1);
    EXPECT_EQ(GameLayer::getTimeAccumulator(), 0.0);
    // Five steps' worth is still caught up in full.
    EXPECT_EQ(layer->advancePhysics(5 * GameLayer::physicsStep()), 5);
}

TEST_F(RulesTest, TheAccumulatorCarriesOverToTheNextLevel) {
    levels()->setCurLevel(5);
    RefPtr<GameLayer> first(GameLayer::create());
    EXPECT_EQ(first->advancePhysics(0.01), 0);
    RefPtr<GameLayer> second(GameLayer::create());
    EXPECT_EQ(second->advancePhysics(0.01), 1);
}

TEST_F(RulesTest, EngineFramesFeedTheAccumulator) {
    GameLayer* layer = startLevel(5);
    long before = GameLayerProbe(layer).physicsSteps();
    frame(0.2f);
    EXPECT_EQ(GameLayerProbe(layer).physicsSteps() - before, 1);
    // A float frame of 1/60 s is exactly one step.
    frames(10, 1.0f / 60.0f);
    EXPECT_EQ(GameLayerProbe(layer).physicsSteps() - before, 11);
}

// ---------------------------------------------------------------------------

TEST_F(RulesTest, TimerCountsDownFailsAndShowsTheResults) {
    GameLayer* layer = startLevel(5);
    ASSERT_TRUE(finishLevelStart(layer));
    tap();
    ASSERT_TRUE(timerScheduled(layer));
    Node* flag = layer->getChildByTag(GameLayer::kFlagIconTag);
    float flagStart = flag->getPositionX();
    // The progress store keeps the previous result apart from the status.
    levels()->setCurLevelStatus(true);
    levels()->setCoins(17);
    levels()->setUserTime(33);

    frames(70, 1.0f);
    EXPECT_EQ(layer->getTimeLeft(), 0);
    EXPECT_FALSE(layer->levelOver());
    EXPECT_FLOAT_EQ(flag->getPositionX(), flagStart + 140);

    frame(1.0f);
    EXPECT_TRUE(layer->levelOver());
    EXPECT_EQ(layer->getTimeLeft(), -1);
    EXPECT_FALSE(levels()->getCurLevelStatus());
    EXPECT_EQ(levels()->getCoins(), 17);
    EXPECT_EQ(levels()->getUserTime(), 33);
    EXPECT_EQ(runningScreen(), "GameLayer");
    // Input stops at once.
    touchDown();
    EXPECT_FALSE(layer->touching());
    touchUp();

    clearEvents();
    frame(1.0f);
    EXPECT_EQ(runningScreen(), "GameOver");
    auto scenes = eventsOf("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "GameOver");
    EXPECT_EQ(scenes[0]["transition"], "null");
    EXPECT_EQ(eventsOf("sound", "stopMusic").size(), 1u);
}

TEST_F(RulesTest, FinishingByDistanceRunsOutAndShowsTheResults) {
    GameLayer* layer = startLevel(5);
    ASSERT_TRUE(finishLevelStart(layer));
    touchDown();
    frame();
    touchUp();
    Hero* car = layer->getHero();
    ASSERT_TRUE(car->awake);
    levels()->setCurLevelStatus(false);
    levels()->setCoins(-1);
    clearEvents();

    // Past the level's end (400 units = 20,000 points), above every hill.
    placeCar(layer, 20010, 470);
    frame();
    EXPECT_EQ(layer->getDistance(), 400);
    EXPECT_FALSE(layer->levelOver());
    frame();
    EXPECT_TRUE(layer->levelOver());
    EXPECT_FALSE(timerScheduled(layer));
    EXPECT_EQ(effectsPlayed("levelend.mp3").size(), 1u);
    EXPECT_EQ(eventsOf("sound", "stopMusic").size(), 1u);
    auto volume = eventsOf("sound", "musicVolume");
    ASSERT_EQ(volume.size(), 1u);
    EXPECT_NEAR(std::stod(volume[0]["volume"]), 0.3, 1e-6);
    // Input is ignored from now on.
    touchDown();
    frame();
    EXPECT_FALSE(car->diving);
    touchUp();

    // One second later the first clearLevel writes the result and starts the run-out.
    int framesToCatch = 0;
    while (!car->catching && framesToCatch < 120) {
        frame();
        ++framesToCatch;
    }
    ASSERT_TRUE(car->catching);
    EXPECT_NEAR(framesToCatch, 58, 2);
    EXPECT_TRUE(levels()->getCurLevelStatus());
    EXPECT_EQ(levels()->getCoins(), layer->getCoinCount());
    EXPECT_EQ(levels()->getTotalRockets(), 2);
    EXPECT_EQ(levels()->getTotalTime(), 70);
    EXPECT_EQ(levels()->getUserTime(), 70 - layer->getTimeLeft());
    EXPECT_EQ(levels()->getPerfectTime(), 45);
    EXPECT_EQ(levels()->getObtainedRockets(), car->rocketsCollected);
    EXPECT_FALSE(GameLayerProbe(layer).cleared());
    int coinsAtFirstWrite = layer->getCoinCount();

    // The run-out: the camera trails, the layer zooms in to 1.5 moving down.
    frame();
    float cameraBefore = GameLayer::getCameraX();
    frames(30);
    EXPECT_GT(GameLayer::getCameraX(), cameraBefore);
    EXPECT_LT(GameLayer::getCameraX(), car->getPositionX());
    EXPECT_GT(layer->getScale(), 1.2f);
    EXPECT_LT(layer->getPositionY(), -40);

    // A sky coin collected during the run-out counts in the second write.
    Sprite* coin = layer->getSkyCoins()[0];
    coin->setPosition(car->getPosition());
    coin->setVisible(true);
    frame();
    ASSERT_GT(layer->getCoinCount(), coinsAtFirstWrite);

    int guard = 0;
    while (!GameLayerProbe(layer).finished() && guard++ < 2000) frame();
    ASSERT_TRUE(GameLayerProbe(layer).finished());
    EXPECT_GE(car->getPositionX() / 50, 426.0f);
    EXPECT_LT(car->getPositionX() / 50, 426.5f);
    EXPECT_TRUE(car->zoomedIn);
    float frozenCamera = GameLayer::getCameraX();
    frames(30);
    EXPECT_EQ(GameLayer::getCameraX(), frozenCamera);
    EXPECT_EQ(levels()->getCoins(), coinsAtFirstWrite);

    // The result lives in memory only: nothing goes to the persistent store.
    EXPECT_TRUE(eventsOf("store").empty());

    // 1.5 s after the run-out the second clearLevel hands over to the results.
    clearEvents();
    RefPtr<GameLayer> keep(layer);
    guard = 0;
    while (!GameLayerProbe(layer).cleared() && guard++ < 200) frame();
    ASSERT_TRUE(GameLayerProbe(layer).cleared());
    EXPECT_NEAR(guard, 60, 2);
    EXPECT_EQ(levels()->getCoins(), layer->getCoinCount());
    EXPECT_TRUE(levels()->getCurLevelStatus());
    auto scenes = eventsOf("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "GameOver");
    EXPECT_EQ(scenes[0]["transition"], "fadetr");
    EXPECT_NEAR(std::stod(scenes[0]["duration"]), 0.7, 1e-6);
    EXPECT_EQ(eventsOf("sound", "stopMusic").size(), 1u);
    // The old scene is left empty.
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
    EXPECT_FALSE(Director::shared().getScheduler().isScheduled(layer, static_cast<SelSchedule>(&Node::update)));

    auto* transition = dynamic_cast<TransitionScene*>(Director::shared().getRunningScene());
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->getKind(), TransitionKind::FadeTopRight);
    // The gameplay scene hands the result over in memory; only the results
    // screen stores progress: a first clear of level index 5 writes its stars
    // and the cleared count, and earns no badge.
    std::vector<std::string> stored;
    for (const Event& e : eventsOf("store", "set")) stored.push_back(e["key"]);
    EXPECT_EQ(stored, (std::vector<std::string>{"Level5", "LevelsCleared"}));
    frames(50);
    EXPECT_EQ(runningScreen(), "GameOver");
}

// ---------------------------------------------------------------------------

TEST_F(RulesTest, ZoomFollowsTheCarAboveThreeQuartersOfTheWindow) {
    GameLayer* layer = startLevel(5);
    ASSERT_TRUE(finishLevelStart(layer));
    terrain* ground = layer->getGround();
    clearEvents();

    struct Case {
        float y, scale;
    };
    // The car sleeps, so it stays exactly where it is put.
    for (Case c : {Case{250, 1}, Case{360, 1}, Case{400, 0.9f}, Case{1000, 0.36f}}) {
        placeCar(layer, 100, c.y);
        frame();
        SCOPED_TRACE("car at y = " + std::to_string(c.y));
        EXPECT_FLOAT_EQ(ground->getScale(), c.scale);
        EXPECT_FLOAT_EQ(GameLayerProbe(layer).hillBackground()->getScale(), 0.9f + 0.2f * c.scale);
    }
    EXPECT_EQ(effectsPlayed("heehaa.mp3").size(), 1u);
    EXPECT_TRUE(GameLayerProbe(layer).heehaaPlayed());

    // Once per high flight: not again until the zoom is back at exactly 1.
    frames(5);
    placeCar(layer, 100, 400);
    frame();
    placeCar(layer, 100, 1000);
    frame();
    EXPECT_EQ(effectsPlayed("heehaa.mp3").size(), 1u);
    placeCar(layer, 100, 300);
    frame();
    EXPECT_FALSE(GameLayerProbe(layer).heehaaPlayed());
    placeCar(layer, 100, 1000);
    frame();
    EXPECT_EQ(effectsPlayed("heehaa.mp3").size(), 2u);

    // Not while a rocket boosts the car.
    placeCar(layer, 100, 300);
    frame();
    layer->getHero()->boosted = true;
    placeCar(layer, 100, 1000);
    frame();
    EXPECT_EQ(effectsPlayed("heehaa.mp3").size(), 2u);
    EXPECT_FALSE(GameLayerProbe(layer).heehaaPlayed());
}

TEST_F(RulesTest, CameraFollowsTheCarAndScrollsTheWorld) {
    GameLayer* layer = startLevel(5);
    ASSERT_TRUE(finishLevelStart(layer));
    placeCar(layer, 3000, 250);
    frame();
    EXPECT_FLOAT_EQ(GameLayer::getCameraX(), 3000);
    EXPECT_EQ(layer->getGround()->offsetX, 3000);
    EXPECT_EQ(layer->getDistance(), 60);
    EXPECT_FLOAT_EQ(GameLayerProbe(layer).skyBackground1()->getPositionX(), 100);
    EXPECT_FLOAT_EQ(GameLayerProbe(layer).hillBackground()->getTextureRect().origin.x, 900.2f);
    // The car icon walks a fifth of the distance along the bar.
    EXPECT_FLOAT_EQ(layer->getChildByTag(GameLayer::kCarIconTag)->getPositionX(),
                    GameLayerProbe(layer).carIconStartX() + 12);
    EXPECT_EQ(GameLayerProbe(layer).skyBackground1()->getBlendFunc(), BlendFunc::disable());

    // The sky images leapfrog: one window wide each, side by side, so that
    // however far the car goes they cover the window without a gap. The sky
    // moves at a tenth of the camera: 2,000 points of road scroll it by 200.
    float w = GameLayerProbe(layer).skyBackground1()->getContentSize().width;
    if (w > 0) {
        for (float x = 2000; x <= 18000; x += 2000) {
            placeCar(layer, x, 250);
            frames(3);
            const GameLayerProbe probe(layer);
            float a = probe.skyBackground1()->getPositionX(), b = probe.skyBackground2()->getPositionX();
            SCOPED_TRACE("car at x = " + std::to_string(x) + ", sky images at " + std::to_string(a) + " and " +
                         std::to_string(b));
            EXPECT_NEAR(std::fabs(a - b), w, 0.5f) << "side by side";
            EXPECT_LE(std::min(a, b) - w / 2, 0.5f) << "the window's left edge is covered";
            EXPECT_GE(std::max(a, b) + w / 2, Director::shared().getWinSize().width - 0.5f)
                << "the window's right edge is covered";
        }
    }
}

TEST_F(RulesTest, SkyCoinsAreCollectedAndRecycled) {
    GameLayer* layer = startLevel(5);
    ASSERT_TRUE(finishLevelStart(layer));
    clearEvents();
    const auto& coins = layer->getSkyCoins();
    float w = frameSize("coinfront.png").width;

    // The second coin's sound cuts the first one's.
    placeCar(layer, coins[2]->getPositionX(), coins[2]->getPositionY());
    frame();
    EXPECT_EQ(layer->getCoinCount(), 1);
    EXPECT_FALSE(coins[2]->isVisible());
    EXPECT_TRUE(coins[3]->isVisible());
    EXPECT_TRUE(eventsOf("sound", "stopEffect").empty());
    auto firstCoin = effectsPlayed("coin.mp3");
    ASSERT_EQ(firstCoin.size(), 1u);
    placeCar(layer, coins[4]->getPositionX(), coins[4]->getPositionY());
    frame();
    EXPECT_EQ(layer->getCoinCount(), 2);
    auto stops = eventsOf("sound", "stopEffect");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["id"], firstCoin[0]["id"]);
    auto coinSounds = effectsPlayed("coin.mp3");
    ASSERT_EQ(coinSounds.size(), 2u);
    EXPECT_EQ(std::to_string(GameLayerProbe(layer).lastCoinEffect()), coinSounds[1]["id"]);
    // The labels show the count from the next frame on.
    auto* label = dynamic_cast<Label*>(layer->getChildByTag(GameLayer::kCoinLabelTag));
    EXPECT_EQ(label->getString(), "1");
    frame();
    EXPECT_EQ(label->getString(), "2");
    EXPECT_EQ(dynamic_cast<Label*>(layer->getChildByTag(GameLayer::kCoinLabelShadowTag))->getString(), "2");

    // Coins a third of the window behind the camera move to the front of the rows.
    float rowEnd = GameLayerProbe(layer).skyCoinRowEnd();
    placeCar(layer, 1000, 250);
    frame();
    int recycled = 0;
    for (size_t i = 0; i < coins.size(); ++i) {
        if (3 * (i / 2) * w - 1000 + 800.0f / 3 < -w / 2) {
            ++recycled;
            EXPECT_FLOAT_EQ(coins[i]->getPositionX(), rowEnd + 2 * w * recycled) << "coin " << i;
            EXPECT_TRUE(coins[i]->isVisible());
        }
    }
    EXPECT_EQ(recycled, 22);
    EXPECT_FLOAT_EQ(GameLayerProbe(layer).skyCoinRowEnd(), rowEnd + 2 * w * recycled);
    // A recycled coin can be collected again.
    placeCar(layer, coins[2]->getPositionX(), coins[2]->getPositionY());
    frame();
    EXPECT_EQ(layer->getCoinCount(), 3);
}

TEST_F(RulesTest, GroundCoinsBehindTheCameraAreRemoved) {
    GameLayer* layer = startLevel(5);
    ASSERT_TRUE(finishLevelStart(layer));
    terrain* ground = layer->getGround();
    // Scroll until the first coin group has come into view.
    float x = 0;
    while (ground->getCoins()->empty() && x < 20000) {
        x += 200;
        placeCar(layer, x, 250);
        frame();
    }
    ASSERT_FALSE(ground->getCoins()->empty());
    std::vector<RefPtr<Sprite>> seen(ground->getCoins()->begin(), ground->getCoins()->end());
    int countBefore = ground->coinCount;
    float last = 0;
    for (auto& coin : seen) last = std::max(last, coin->getPositionX());

    placeCar(layer, last + 400, 250);
    frame();
    for (auto& coin : seen) {
        EXPECT_EQ(coin->getParent(), nullptr);
        EXPECT_EQ(std::find(ground->getCoins()->begin(), ground->getCoins()->end(), coin), ground->getCoins()->end());
    }
    EXPECT_EQ(ground->coinCount, countBefore - static_cast<int>(seen.size()) +
                                     static_cast<int>(ground->getCoins()->size()));
}

TEST_F(RulesTest, ABlockBurstsOnce) {
    GameLayer* layer = startLevel(5);
    ASSERT_TRUE(finishLevelStart(layer));
    terrain* ground = layer->getGround();
    ASSERT_EQ(ground->getBlocks()->size(), 1u);
    Sprite* block = (*ground->getBlocks())[0];
    clearEvents();

    placeCar(layer, block->getPositionX(), block->getPositionY());
    frame();  // the sprite reaches the block
    frame();  // and hits it
    EXPECT_EQ(effectsPlayed("stone.mp3").size(), 1u);
    EXPECT_FALSE(block->isVisible());
    EXPECT_EQ(block->getTag(), terrain::kHitBlockTag);
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_NE(ground->itemBatch->getChildByTag(terrain::kFirstBurstTag), nullptr);
    frames(5);
    EXPECT_EQ(effectsPlayed("stone.mp3").size(), 1u);
}

}  // namespace
}  // namespace zv::test
