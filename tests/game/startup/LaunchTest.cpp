/*
 * Checks which asset set a surface gets and what a launch does, step by step. The first test asks
 * GameApplication's static functions directly. The others call the fixture's launch(), which sets
 * the frame size, then makes and runs the application, and afterwards they read the director, the
 * store and the recorded trace. Order is judged by comparing the event indices that find()
 * returns, where -1 means no match. Stored values that a launch should pick up must be written
 * before launch().
 */
#include "Classes/GameApplication.h"

#include "engine/nodes/Scene.h"
#include "tests/game/startup/StartupTestSupport.h"

namespace startup_test {
namespace {

// The heights sit on both sides of each limit: 320, 480 and 768 still take their own set, while
// 321, 481 and 769 already take the next one.
TEST(AssetSet, OnlyTheHeightDecidesAndTallerThanASetGetsTheNextOne) {
    struct Case {
        float height;
        const char* directory;
        float scale;
    };
    const Case cases[] = {
        {1536, "HD", 3.2f},   {769, "HD", 3.2f},    {768, "ipadhd", 1.6f}, {481, "ipadhd", 1.6f},
        {480, "ipad", 1.0f},  {321, "ipad", 1.0f},  {320, "iphone", 2.0f / 3}, {240, "iphone", 2.0f / 3},
    };
    for (const Case& c : cases) {
        const tagResource& r = GameApplication::resourceForFrameHeight(c.height);
        EXPECT_STREQ(r.directory, c.directory) << c.height;
        EXPECT_FLOAT_EQ(GameApplication::contentScaleOf(r), c.scale) << c.height;
    }
}

class LaunchOnSurface : public LaunchTest {};

// A height of 720 lies above 480 but not above 768, so 1280 x 720 takes "ipadhd". The window size
// stays 800 x 480 in every case; the content scale follows the set.
TEST_F(LaunchOnSurface, PicksTheSetByHeightAndKeepsThe800x480Window) {
    struct Case {
        float width, height;
        const char* directory;
        float scale;
    };
    const Case cases[] = {
        {1280, 720, "ipadhd", 1.6f}, {1920, 1080, "HD", 3.2f}, {800, 480, "ipad", 1.0f},
        {854, 480, "ipad", 1.0f},    {1024, 768, "ipadhd", 1.6f}, {480, 320, "iphone", 2.0f / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        launch(c.width, c.height);
        zv::Director& d = zv::Director::shared();
        EXPECT_EQ(zv::FileUtils::shared().resourceDirectory(), c.directory);
        EXPECT_FLOAT_EQ(d.getContentScaleFactor(), c.scale);
        EXPECT_EQ(d.getWinSize(), zv::Size(800, 480));
        EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60);
        // The next launch in this test starts from scratch again.
        d.purge();
        // The director is purged before the application goes, as in TearDown. The store stays open
        // between the cases, so only the objects start afresh, not the saved values.
        application.reset();
        LevelManager::purgeSharedLevelManager();
    }
}

// At scale 1.6 the 480 points of the window's height become 768 pixels, 48 more than the surface
// has. Centring splits them into 24 at each end, hence the origin of -24; the width fits exactly,
// as 800 * 1.6 = 1280.
TEST_F(LaunchOnSurface, A720pSurfaceCutsOff24PixelsAtTopAndBottom) {
    launch(1280, 720);
    const zv::ViewPolicy& view = zv::Director::shared().getViewPolicy();
    EXPECT_FLOAT_EQ(view.scale, 1.6f);
    EXPECT_FLOAT_EQ(view.viewport.origin.x, 0);
    EXPECT_FLOAT_EQ(view.viewport.origin.y, -24);
    EXPECT_FLOAT_EQ(view.viewport.size.height, 768);
}

TEST_F(LaunchOnSurface, StepsRunInOrderAndTheHomeSceneRuns) {
    launch(800, 480);
    int sound = find("sound", {"\"op\":\"playEffect\"", "\"file\":\"backloop.mp3\"", "\"loop\":true"});
    int store = find("store", {"\"op\":\"set\"", "\"key\":\"Launched\"", "\"value\":1"});
    // The search starts at the index of the "Launched" write, so a flush made before that write
    // cannot satisfy it.
    int flush = find("store", {"\"op\":\"flush\""}, store);
    int analytics = find("bridge", {"\"method\":\"Analytics\"", "\"text\":\"Launch 1\"", "\"result\":-1"});
    int cache = find("bridge", {"\"method\":\"ChartBoostCacheInsertial\"", "\"text\":\"\"", "\"result\":-1"});
    int scene = find("scene", {"\"class\":\"HomeLayer\"", "\"transition\":null"});
    // Only the first index needs its own check against 0. From there each must be strictly greater
    // than the one before, so a missing event, being -1, breaks the chain as well.
    ASSERT_GE(sound, 0) << traceText();
    EXPECT_LT(sound, store) << traceText();
    EXPECT_LT(store, flush) << traceText();
    EXPECT_LT(flush, analytics) << traceText();
    EXPECT_LT(analytics, cache) << traceText();
    EXPECT_LT(cache, scene) << traceText();
    EXPECT_EQ(find("bridge", {"\"method\":\"Analytics\""}, analytics + 1), -1) << "one launch text only";

    zv::Scene* running = zv::Director::shared().getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->getChildrenCount(), 1u);
    EXPECT_STREQ(running->getChildren().front()->className(), "HomeLayer");
    unsigned backloop = zv::AudioEngine::shared().activeEffectCount();
    EXPECT_EQ(backloop, 1u) << "the looping backloop.mp3 plays";
}

TEST_F(LaunchOnSurface, TheTwelfthStartSendsLaunch12) {
    // The count must be in the store before launch(), which adds one to it: 11 becomes 12. The
    // closing quote in the searched text keeps a longer number from matching.
    zv::KeyValueStore::shared().setIntegerForKey("Launched", 11);
    zv::KeyValueStore::shared().flush();
    launch(800, 480);
    EXPECT_GE(find("bridge", {"\"method\":\"Analytics\"", "\"text\":\"Launch 12\""}), 0) << traceText();
    EXPECT_EQ(zv::KeyValueStore::shared().getIntegerForKey("Launched", 0), 12);
}

TEST_F(LaunchOnSurface, BackKeyOnHomeEndsTheGameThenOpensMore) {
    launch(800, 480);
    frame(1.0f / 60);
    // Drops the events of the launch and the first frame, so both searches below can only find
    // what the back key caused.
    events.clear();
    zv::Director::shared().getKeypadDispatcher().dispatchBack();
    EXPECT_TRUE(zv::Director::shared().isEnded());
    int end = find("director", {"\"op\":\"end\""});
    int more = find("bridge", {"\"method\":\"ChartBoostLoadMore\"", "\"text\":\"\""});
    ASSERT_GE(end, 0) << traceText();
    EXPECT_GT(more, end) << traceText();
}

}  // namespace
}  // namespace startup_test
