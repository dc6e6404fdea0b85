/*
 * Checks what going to the background and coming back does to sound, animation and the trace.
 * SetUp leaves a launched game one frame in, with the looping effect and the music playing and the
 * event list empty, so a search finds only what the test's own calls and frames recorded.
 * foreground() is used only after background().
 */
#include "Classes/GameApplication.h"

#include "tests/game/startup/StartupTestSupport.h"

namespace startup_test {
namespace {

class Lifecycle : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        launch(800, 480);
        frame(1.0f / 60);
        zv::AudioEngine& audio = zv::AudioEngine::shared();
        // Any music will do; the decoder of music goes by the file name, so a WAV.
        audio.playBackgroundMusic("theme.wav");
        ASSERT_TRUE(audio.isBackgroundMusicPlaying()) << "the test's music file plays";
        ASSERT_EQ(audio.activeEffectCount(), 1) << "backloop.mp3 plays";
        events.clear();
    }
    void background() { zv::Application::shared()->applicationDidEnterBackground(); }
    void foreground() { zv::Application::shared()->applicationWillEnterForeground(); }
};

TEST_F(Lifecycle, BackgroundStopsTheLoopAndEffectsAndPausesTheMusic) {
    background();
    zv::AudioEngine& audio = zv::AudioEngine::shared();
    EXPECT_FALSE(zv::Director::shared().isAnimating());
    EXPECT_EQ(audio.activeEffectCount(), 0);
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    // Both events come from the one background() call; a missing pause gives -1 and fails the
    // comparison too.
    int stop = find("sound", {"\"op\":\"stopAllEffects\""});
    int pause = find("sound", {"\"op\":\"pauseMusic\""});
    ASSERT_GE(stop, 0) << traceText();
    EXPECT_GT(pause, stop) << traceText();
}

TEST_F(Lifecycle, ForegroundResumesTheMusicWhileBackloopStaysSilent) {
    background();
    foreground();
    zv::AudioEngine& audio = zv::AudioEngine::shared();
    EXPECT_TRUE(zv::Director::shared().isAnimating());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.isBackgroundMusicPaused());
    // Thirty frames of 1/60 s make half a second, the length of the fixture's backloop.mp3, so a
    // restart that came some frames late would show as well. The search for "playEffect" below
    // covers this whole stretch.
    for (int i = 0; i < 30; ++i) frame(1.0f / 60);
    EXPECT_EQ(audio.activeEffectCount(), 0) << "backloop.mp3 is not started again";
    EXPECT_EQ(find("sound", {"\"op\":\"playEffect\""}), -1) << traceText();
    EXPECT_GE(find("sound", {"\"op\":\"resumeMusic\""}), 0) << traceText();
}

TEST_F(Lifecycle, BackgroundAndBackRelaunchNothing) {
    background();
    foreground();
    frame(1.0f / 60);
    // With no pieces to match, find() accepts any event of the type, so -1 means that not a single
    // bridge, scene or store event was recorded.
    EXPECT_EQ(find("bridge", {}), -1) << traceText();
    EXPECT_EQ(find("scene", {}), -1) << traceText();
    EXPECT_EQ(find("store", {}), -1) << traceText();
}

}  // namespace
}  // namespace startup_test
