// Asynchronous image loads: decoded on the loader thread, uploaded and
// completed on the render thread in request order.
#include <chrono>
#include <thread>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/platform/Application.h"
#include "engine/platform/HostCore.h"
#include "tests/render/support/RenderTestSupport.h"

namespace zv::test {
namespace {

// Drives the shared TextureCache's background loads and checks when, where and in which order
// their callbacks run. A test writes PNGs, queues them with addImageAsync and then pumps
// completions through deliverUntil, through processAsyncCompletions or through the frames of
// Director and HostCore. A queued load's callback waits for such a pump on the test's own thread,
// so it may change the test's locals without a lock. The cache is process-wide, so holding or
// waiting switched on by a test must not outlast it.
class AsyncLoadTest : public RenderTest {
protected:
    /// Delivers completions (as the director does every frame) until `done`
    /// holds or five seconds have passed.
    template <class Done>
    static bool deliverUntil(Done done) {
        // The condition is tested before the deadline, so a load delivered by the last pump still
        // counts. The deadline turns a lost completion into a failed assertion instead of a hang.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            TextureCache::shared().processAsyncCompletions();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(AsyncLoadTest, FifteenRequestsCompleteInRequestOrderOnTheRenderThread) {
    // The first images are the largest, so a loader that finished them out
    // of turn would show.
    std::vector<std::string> files;
    for (int i = 0; i < 15; ++i) {
        // Sides run 1024, 512, 256 for the first three and then 19 to 30, so request 0 takes far
        // longer to decode than request 14.
        int side = i < 3 ? 1024 >> i : 16 + i;
        std::string name = "async" + std::to_string(i) + (i == 9 ? "-missing.png" : ".png");
        if (i != 9) writeAsset(name, solidImage(side, side, {static_cast<uint8_t>(i * 10), 0, 0, 255}));
        files.push_back(name);
    }
    const std::thread::id renderThread = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<Texture2D*> delivered(15, nullptr);
    bool offThread = false;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 15; ++i) {
        // The index is captured by value since the loop variable is gone when the callback runs;
        // the locals captured by reference outlive the deliveries awaited below.
        TextureCache::shared().addImageAsync(files[static_cast<size_t>(i)], [&, i](Texture2D* texture) {
            if (std::this_thread::get_id() != renderThread) offThread = true;
            order.push_back(i);
            delivered[static_cast<size_t>(i)] = texture;
        });
    }
    EXPECT_TRUE(order.empty()) << "a completion ran inside its request";
    EXPECT_EQ(TextureCache::shared().pendingAsyncCount(), 15u);
    ASSERT_TRUE(deliverUntil([&] { return order.size() == 15; })) << order.size() << " of 15 delivered";
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(offThread);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    for (int i = 0; i < 15; ++i) {
        Texture2D* texture = delivered[static_cast<size_t>(i)];
        if (i == 9) {
            // The file of request 9 was not written. A failed load still calls back, in its turn
            // and with null, so a caller counting completions is not left waiting.
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr) << i;
        EXPECT_NE(texture->name(), 0u) << i;
        EXPECT_EQ(TextureCache::shared().textureForKey(files[static_cast<size_t>(i)]), texture);
    }
    EXPECT_NE(log.find("async9-missing.png"), std::string::npos) << log;
    EXPECT_EQ(TextureCache::shared().pendingAsyncCount(), 0u);
}

// An image already in the cache needs no decoding, so its callback runs before addImageAsync
// returns. Callers must be ready for that.
TEST_F(AsyncLoadTest, ACachedImageCompletesInsideItsRequest) {
    writeAsset("cached.png", solidImage(8, 8, {1, 2, 3, 255}));
    writeAsset("slow.png", solidImage(512, 512, {1, 2, 3, 255}));
    Texture2D* cached = TextureCache::shared().addImage("cached.png");
    std::vector<std::string> events;
    TextureCache::shared().addImageAsync("slow.png", [&](Texture2D*) { events.push_back("slow"); });
    Texture2D* got = nullptr;
    TextureCache::shared().addImageAsync("cached.png", [&](Texture2D* t) {
        events.push_back("cached");
        got = t;
    });
    // At once, even though an earlier request is still waiting.
    ASSERT_EQ(events, std::vector<std::string>{"cached"});
    EXPECT_EQ(got, cached);
    ASSERT_TRUE(deliverUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events.back(), "slow");
}

TEST_F(AsyncLoadTest, TheDirectorsFramesDeliverAndTheTargetStaysAliveUntilThen) {
    // The destructor sets a flag owned by the test, which shows the moment the last reference
    // goes.
    struct Watched : Node {
        explicit Watched(bool* gone) : gone_(gone) {}
        ~Watched() override { *gone_ = true; }
        bool* gone_;
    };
    writeAsset("late.png", solidImage(256, 256, {9, 9, 9, 255}));
    bool gone = false;
    auto* target = new Watched(&gone);
    target->autorelease();
    bool called = false;
    // Passing the target makes the pending load hold a reference to it, which is what keeps it
    // alive once the pool is drained.
    TextureCache::shared().addImageAsync("late.png", target, [&](Texture2D* texture) {
        EXPECT_FALSE(gone);
        EXPECT_NE(texture, nullptr);
        called = true;
    });
    AutoreleasePool::shared().drain();  // the only other reference is gone
    EXPECT_FALSE(gone);
    Director::shared().runWithScene(Scene::create());
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!called && std::chrono::steady_clock::now() < give_up) Director::shared().mainLoop(1.0f / 60);
    EXPECT_TRUE(called);
    // The load's reference is dropped by the end of the frame that delivered it, so the target
    // does not linger after its callback.
    EXPECT_TRUE(gone);
}

TEST_F(AsyncLoadTest, ALimitDeliversThatManyInRequestOrderAndKeepsTheRest) {
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        std::string name = "limited" + std::to_string(i) + ".png";
        writeAsset(name, solidImage(16, 16, {0, 0, static_cast<uint8_t>(i), 255}));
        TextureCache::shared().addImageAsync(name, [&, i](Texture2D*) { order.push_back(i); });
    }
    // Wait until all three are decoded, then take them one at a time.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t delivered = 0;
    while (delivered == 0 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // With a limit of 1 the first call that finds a finished image delivers request 0 alone;
        // earlier calls return 0 and the loop sleeps again.
        delivered = TextureCache::shared().processAsyncCompletions(1);
    }
    EXPECT_EQ(delivered, 1u);
    EXPECT_EQ(order, std::vector<int>{0});
    EXPECT_EQ(TextureCache::shared().pendingAsyncCount(), 2u);
    // A limit of 0 delivers nothing, rather than meaning no limit.
    EXPECT_EQ(TextureCache::shared().processAsyncCompletions(0), 0u);
    ASSERT_TRUE(deliverUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(AsyncLoadTest, HeldDecodesWaitForTheReleaseAndAWaitForDecodesLiftsTheHold) {
    writeAsset("held.png", solidImage(16, 16, {5, 5, 5, 255}));
    writeAsset("waited.png", solidImage(16, 16, {6, 6, 6, 255}));
    std::vector<std::string> done;
    TextureCache::shared().holdDecodes();
    TextureCache::shared().addImageAsync("held.png", [&](Texture2D*) { done.push_back("held"); });
    // A tiny image: decoded within a millisecond unless held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(TextureCache::shared().processAsyncCompletions(), 0u);
    TextureCache::shared().releaseDecodes();
    ASSERT_TRUE(deliverUntil([&] { return done.size() == 1; }));

    TextureCache::shared().holdDecodes();
    TextureCache::shared().addImageAsync("waited.png", [&](Texture2D*) { done.push_back("waited"); });
    // Waiting makes the next pump block until the queued decode is finished, and it lifts the hold
    // set above; otherwise the pump would wait for a decode that cannot start.
    TextureCache::shared().setWaitForDecodes(true);
    EXPECT_EQ(TextureCache::shared().processAsyncCompletions(), 1u);
    // Switched off again because the cache is shared, and later pumps are expected not to block.
    TextureCache::shared().setWaitForDecodes(false);
    EXPECT_EQ(done, (std::vector<std::string>{"held", "waited"}));
}

TEST_F(AsyncLoadTest, ALaunchsLoadsDecodeOnlyOnceItsFirstFrameHasRun) {
    writeAsset("launch.png", solidImage(16, 16, {7, 7, 7, 255}));
    bool completed = false;
    struct LoadingApp : Application {
        explicit LoadingApp(bool* completed) : completed_(completed) {}
        bool applicationDidFinishLaunching() override {
            TextureCache::shared().addImageAsync("launch.png", [this](Texture2D*) { *completed_ = true; });
            Director::shared().runWithScene(Scene::create());
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        bool* completed_;
    };
    HostCore core([&] { return std::make_unique<LoadingApp>(&completed); });
    core.surfaceCreated(kWidth, kHeight);
    // The pause gives a loader that was not held ample time to decode this tiny image, in which
    // case the first frame would deliver it and the check below would fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(core.frame(1.0f / 60));
    EXPECT_FALSE(completed) << "the first frame waited for an image it does not show";
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!completed && std::chrono::steady_clock::now() < give_up) core.frame(1.0f / 60);
    EXPECT_TRUE(completed);
    core.shutdown();

    // A game shut down before its first frame leaves the cache's loader free for what follows.
    writeAsset("after.png", solidImage(16, 16, {8, 8, 8, 255}));
    // This core gets a surface but no frame, so its shutdown has to end the launch's hold on
    // decoding. If it did not, after.png would stay undecoded and deliverUntil would give up after
    // five seconds.
    HostCore unframed([&] { return std::make_unique<LoadingApp>(&completed); });
    unframed.surfaceCreated(kWidth, kHeight);
    unframed.shutdown();
    bool after = false;
    TextureCache::shared().addImageAsync("after.png", [&](Texture2D*) { after = true; });
    EXPECT_TRUE(deliverUntil([&] { return after; }));
}

}  // namespace
}  // namespace zv::test
