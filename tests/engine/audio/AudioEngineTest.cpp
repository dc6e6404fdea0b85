/*
 * Plays small generated sound files through the one shared AudioEngine and checks it from three
 * sides: its own answers, SDL_mixer's view of channels and volumes, and the trace events it sends.
 * The files are written once for the suite, while the engine's state lasts from test to test and
 * has to be reset before each. Mixing goes on in another thread, so whatever ends by itself is
 * awaited by polling, and the probes hooked into the mixer's output keep their totals in atomics.
 * The device opens with the first sound that needs it and closes with end(), which several tests
 * use to start from a fresh mixer.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL_mixer.h>  // the mixer's own view of volumes and channels
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <map>
#include <thread>
#include <vector>

#include "engine/audio/LoopStream.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Trace.h"
#include "tests/engine/audio/SoundFiles.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

/// Polls `condition` for up to three seconds of mixing (the dummy driver mixes in real time).
bool eventually(const std::function<bool()>& condition) {
    // The steady clock keeps the wait right even if the system time is changed meanwhile.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

// One traced call: the "op" field is lifted out as the name, the others are kept by key.
struct Event {
    std::string op;
    std::map<std::string, trace::Field> fields;
};

/// Sound files in a fresh asset root, and the trace of every sound event.
class AudioEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time out of each other's files.
        root_ = fs::temp_directory_path() / ("zv-audio-" + std::to_string(::getpid()));
        fs::create_directories(root_);
        // The lengths matter to the tests: 40 ms is over soon enough to wait for, 400 ms leaves
        // time to look at a sound while it plays.
        test::writeWav((root_ / "short.wav").string(), 40);
        test::writeWav((root_ / "long.wav").string(), 400);
        test::writeMp3((root_ / "tone.mp3").string(), 300);
        // At the mixer's rate: looped, these are decoded as they play.
        test::writeMp3((root_ / "loop.mp3").string(), 300, 44100, 2);
        test::writeMp3((root_ / "monoloop.mp3").string(), 300, 44100, 1);
        // The file exists and starts like a WAV but holds no sound, so it is the decoding that
        // fails, not the opening.
        test::writeBytes((root_ / "broken.wav").string(), {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'j', 'u', 'n', 'k'});
        FileUtils::shared().setAssetRoot(root_.string());
        FileUtils::shared().setResourceDirectory("ipad");
    }
    static void TearDownTestSuite() {
        // The engine ends first, so that no sound is still in use when its file is removed.
        AudioEngine::shared().end();
        fs::remove_all(root_);
    }
    // The sink is set last on purpose: the stops and volume changes above it would otherwise be
    // the first entries in events_, and tests that index from events_[0] would read them instead
    // of their own calls.
    void SetUp() override {
        audio().stopAllEffects();
        audio().stopBackgroundMusic();
        audio().setEffectsVolume(1.0f);
        audio().setBackgroundMusicVolume(1.0f);
        trace::setSink([this](const char* type, const std::vector<trace::Field>& fields) {
            if (std::string(type) != "sound") return;
            Event e;
            for (const trace::Field& f : fields) {
                // The key decides where a field goes; of two fields with the same key the map
                // keeps the first.
                if (std::string(f.key) == "op") e.op = f.s;
                else e.fields.emplace(f.key, f);
            }
            events_.push_back(std::move(e));
        });
    }
    // The sink holds a pointer to this fixture, which GoogleTest destroys after each test, so it
    // must be gone before then.
    void TearDown() override { trace::setSink(nullptr); }

    static AudioEngine& audio() { return AudioEngine::shared(); }

    // Static because the suite's setup, which runs without a fixture object, fills it in.
    static fs::path root_;
    // Starts empty in each test, as GoogleTest builds a new fixture for each.
    std::vector<Event> events_;
};

fs::path AudioEngineTest::root_;

TEST_F(AudioEngineTest, RunsOnTheDummyDriverWithoutADevice) {
    // The driver has a name only while the device is open, so a sound is played before asking.
    ASSERT_NE(audio().playEffect("short.wav"), 0u);
    EXPECT_EQ(audio().driverName(), "dummy");
}

TEST_F(AudioEngineTest, IdsAreNewEachTimeAndStopOnlyTheirOwnEffect) {
    unsigned a = audio().playEffect("long.wav", true);
    unsigned b = audio().playEffect("long.wav", true);
    ASSERT_NE(a, 0u);
    // Ids rise, which is more than being different: b + 1000 below can therefore stand for an id
    // not given yet.
    ASSERT_GT(b, a);
    audio().stopEffect(a);
    EXPECT_FALSE(audio().isEffectPlaying(a));
    EXPECT_TRUE(audio().isEffectPlaying(b));
    // Stopping again, an id never given, and the game's "none yet" (all bits) do nothing.
    for (unsigned id : {a, b + 1000, ~0u, 0u}) audio().stopEffect(id);
    EXPECT_TRUE(audio().isEffectPlaying(b));
    EXPECT_EQ(audio().activeEffectCount(), 1);
}

TEST_F(AudioEngineTest, AStaleIdLeavesTheEffectThatReusedItsChannelAlone) {
    unsigned once = audio().playEffect("short.wav");
    ASSERT_TRUE(eventually([&] { return !audio().isEffectPlaying(once); }));
    // With every channel free the next effect takes the same (first) channel.
    unsigned next = audio().playEffect("long.wav", true);
    // The id must be matched as well as the channel: a lookup by channel alone would silence the
    // new effect here.
    audio().stopEffect(once);
    EXPECT_TRUE(audio().isEffectPlaying(next));
}

TEST_F(AudioEngineTest, AnEffectPlaysOnceUnlessItLoops) {
    unsigned once = audio().playEffect("short.wav");
    unsigned looping = audio().playEffect("short.wav", true);
    // The looping effect was started second from the same file, so once the first has ended,
    // anything still playing is due to the loop flag.
    EXPECT_TRUE(eventually([&] { return !audio().isEffectPlaying(once); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // five times its length
    EXPECT_TRUE(audio().isEffectPlaying(looping));
}

TEST_F(AudioEngineTest, PauseAndResumeAllEffects) {
    unsigned a = audio().playEffect("long.wav", true);
    unsigned b = audio().playEffect("long.wav", true);
    audio().pauseAllEffects();
    EXPECT_TRUE(audio().isEffectPaused(a));
    EXPECT_TRUE(audio().isEffectPaused(b));
    // Paused and playing exclude each other: a paused effect answers false here, although it still
    // holds its channel.
    EXPECT_FALSE(audio().isEffectPlaying(a));
    // An effect started while the others are paused plays (the pause screen's tap sound).
    unsigned c = audio().playEffect("long.wav", true);
    EXPECT_TRUE(audio().isEffectPlaying(c));

    audio().resumeAllEffects();
    // c was not paused, so resuming has to leave it as it was.
    for (unsigned id : {a, b, c}) {
        EXPECT_TRUE(audio().isEffectPlaying(id));
        EXPECT_FALSE(audio().isEffectPaused(id));
    }
    // Stopping all also stops paused effects.
    audio().pauseAllEffects();
    audio().stopAllEffects();
    EXPECT_EQ(audio().activeEffectCount(), 0);
    EXPECT_FALSE(audio().isEffectPaused(a));
}

// The mixer starts with 32 channels and has 64 when 40 effects play (see the volume test), so from
// a fresh start 70 effects make it grow more than once. Checking each id shows that no earlier
// effect lost its channel to a later one.
TEST_F(AudioEngineTest, MoreEffectsThanChannelsAllPlay) {
    std::vector<unsigned> ids;
    for (int i = 0; i < 70; ++i) ids.push_back(audio().playEffect("long.wav", true));
    for (unsigned id : ids) EXPECT_TRUE(audio().isEffectPlaying(id)) << id;
    EXPECT_EQ(audio().activeEffectCount(), 70);
}

/// Counts the sound the mixer puts out while it lives, in seconds of output.
class MixedSound {
public:
    // The hook is called from the mixer's thread with each block of finished output, hence the
    // atomic. SDL_mixer holds one such hook at a time: a second probe alive together with this one
    // would replace it.
    MixedSound() { Mix_SetPostMix([](void* bytes, Uint8*, int length) { *static_cast<std::atomic<long long>*>(bytes) += length; }, &bytes_); }
    // Unhooks before bytes_ goes away, since the callback writes through its address.
    ~MixedSound() { Mix_SetPostMix(nullptr, nullptr); }
    double seconds() const {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // With the device closed there is no format to divide by, so the answer is 0.
        if (!Mix_QuerySpec(&frequency, &format, &channels)) return 0;
        // Bytes divided by bytes per second: 44100 Hz, 2 channels and 16 bits make 44100 * 2 * 2 =
        // 176400, so 88200 bytes are 0.5 s.
        return double(bytes_) / (double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8));
    }

private:
    std::atomic<long long> bytes_{0};
};

TEST_F(AudioEngineTest, BackgroundMusicPausesResumesAndStops) {
    audio().pauseBackgroundMusic();  // nothing playing yet: must not hold the next track
    audio().playBackgroundMusic("long.wav");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Once the mixer has put out more sound than the file holds, the track has looped.
    MixedSound mixed;
    // 0.5 s of output is more than the file's 0.4 s. Output is measured instead of sleeping, so a
    // slow machine only waits longer.
    ASSERT_TRUE(eventually([&] { return mixed.seconds() > 0.5; })) << "the mixer put out " << mixed.seconds() << " s";
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "a looping track ended with its file";

    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(audio().isBackgroundMusicPaused());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    audio().stopBackgroundMusic();
    // Resume may wake a paused track but must not restart one that was stopped, and the stop must
    // clear the paused state too.
    audio().resumeBackgroundMusic();  // a stopped track does not come back
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(audio().isBackgroundMusicPaused());

    // The second argument turns looping off; the track then ends by itself after 40 ms.
    audio().playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(eventually([&] { return !audio().isBackgroundMusicPlaying(); }));
}

TEST_F(AudioEngineTest, DecodesMp3EffectsAndMusic) {
    // This file is at 22050 Hz, so besides being decoded it has to be converted to the mixer's
    // rate.
    unsigned id = audio().playEffect("tone.mp3");
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(audio().isEffectPlaying(id));
    audio().playBackgroundMusic("tone.mp3");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

/// The mixer's output format: rate, channels (16-bit samples).
std::pair<int, int> mixerSpec() {
    // The zeros remain if the device is closed, so a sound has to be played before this is called.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    return {frequency, channels};
}

// Compares LoopStream, which decodes piece by piece, with SDL_mixer's decoding of the whole file
// repeated three times. Three laps take the stream across two seams, where a gap or a leftover
// sample would shift all that follows.
TEST_F(AudioEngineTest, AStreamedLoopGivesTheSamplesOfAWholeDecodeLapAfterLap) {
    ASSERT_NE(audio().playEffect("short.wav"), 0u);  // opens the device
    auto [rate, channels] = mixerSpec();
    ASSERT_EQ(rate, 44100);
    for (const char* file : {"loop.mp3", "monoloop.mp3"}) {
        SCOPED_TRACE(file);
        const std::string path = (root_ / file).string();
        // Mix_LoadWAV also converts to the mixer's output format, so both sides have the same
        // rate, channels and sample size, for the mono file too.
        Mix_Chunk* whole = Mix_LoadWAV(path.c_str());
        ASSERT_NE(whole, nullptr) << Mix_GetError();
        std::vector<uint8_t> expected;
        for (int lap = 0; lap < 3; ++lap) expected.insert(expected.end(), whole->abuf, whole->abuf + whole->alen);
        Mix_FreeChunk(whole);
        std::unique_ptr<LoopStream> stream = LoopStream::open(path, rate, channels);
        ASSERT_NE(stream, nullptr);
        // Pieces of uneven sizes, as the mixer asks for them, across the laps' seams.
        std::vector<uint8_t> got(expected.size());
        // Piece sizes run 4, 16, 52, 160 and so on. 8188 is a multiple of 4, so each size is too,
        // from 4 to 8188 bytes: whole stereo frames of two 16-bit samples. `at` must move on by
        // the old size before the next one is worked out, and min() cuts the last piece to the
        // space left.
        for (size_t at = 0, piece = 4; at < got.size(); at += piece, piece = piece * 3 % 8188 + 4)
            stream->fill(got.data() + at, std::min(piece, got.size() - at));
        // mpg123's code for one CPU rounds differently from its code for another,
        // and SDL's mono-to-stereo step rounds again (arm64: off by 1, mono by 2;
        // x86-64: exact); a missing, shifted or swapped sample is off by thousands.
        int worst = 0;
        size_t worstAt = 0;
        // Steps through 16-bit samples, left and right in turn; memcpy reads them without asking
        // for alignment. The difference is taken as int, so opposite extremes do not overflow, and
        // i / 2 turns the byte offset into a sample number.
        for (size_t i = 0; i + 1 < got.size(); i += 2) {
            int16_t want, have;
            std::memcpy(&want, &expected[i], 2);
            std::memcpy(&have, &got[i], 2);
            if (std::abs(want - have) > worst) worst = std::abs(want - have), worstAt = i / 2;
        }
        EXPECT_LE(worst, 2) << "sample " << worstAt << " of " << got.size() / 2 << " is off by " << worst;
    }
}

TEST_F(AudioEngineTest, OnlyAnMp3AtTheMixersRateIsStreamed) {
    // Each is refused for its own reason: not an MP3, an MP3 at 22050 Hz, no such file, and a file
    // without sound. open() reports all of these as null.
    for (const char* file : {"long.wav", "tone.mp3", "nosuch.mp3", "broken.wav"})
        EXPECT_EQ(LoopStream::open((root_ / file).string(), 44100, 2), nullptr) << file;
    // A stereo file that streams well for two output channels is refused for three.
    EXPECT_EQ(LoopStream::open((root_ / "loop.mp3").string(), 44100, 3), nullptr);
}

TEST_F(AudioEngineTest, AStreamedLoopIsHeardPausesAndStopsLikeAnyEffect) {
    // The loudest sample the mixer puts out while it lives.
    struct Peak {
        // Written by the mixer's thread and read by the test's. Only the callback writes it, so
        // its separate compare and store cannot lose an update.
        std::atomic<int> loudest{0};
        Peak() {
            Mix_SetPostMix([](void* self, Uint8* bytes, int length) {
                auto* peak = static_cast<Peak*>(self);
                // Reads the output as 16-bit samples, the format the mixer is opened with.
                for (int i = 0; i + 1 < length; i += 2) {
                    int16_t s;
                    std::memcpy(&s, bytes + i, 2);
                    if (std::abs(s) > peak->loudest) peak->loudest = std::abs(s);
                }
            }, this);
        }
        ~Peak() { Mix_SetPostMix(nullptr, nullptr); }
    };
    unsigned id = audio().playEffect("loop.mp3", true);
    ASSERT_NE(id, 0u);
    {
        // The inner block ends this probe before the later one takes over the mixer's single hook.
        Peak peak;
        // The tones are written with a peak of 8000, so half of that shows the stream at work,
        // with room for what encoding changes.
        EXPECT_TRUE(eventually([&] { return peak.loudest > 4000; })) << "loudest " << peak.loudest;
    }
    audio().pauseAllEffects();
    EXPECT_TRUE(audio().isEffectPaused(id));
    audio().resumeAllEffects();
    // Far longer than the file: a loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(audio().isEffectPlaying(id));
    audio().stopEffect(id);
    EXPECT_FALSE(audio().isEffectPlaying(id));
    // Made after the stop, so it hears only what is mixed from then on; with no music or other
    // effect running, even one sample of the stream would show.
    Peak after;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(after.loudest, 0);
    // Its channel plays a decoded effect next, with nothing of the stream left on it.
    unsigned next = audio().playEffect("long.wav", true);
    EXPECT_TRUE(audio().isEffectPlaying(next));
}

TEST_F(AudioEngineTest, VolumesAreClampedKeptAndTraced) {
    struct Case {
        float set;
        float expected;
    };
    // One value inside the range, one below it and one above: -1 becomes 0 and 2.5 becomes 1.
    for (Case c : {Case{0.3f, 0.3f}, Case{-1.0f, 0.0f}, Case{2.5f, 1.0f}}) {
        audio().setEffectsVolume(c.set);
        audio().setBackgroundMusicVolume(c.set);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), c.expected);
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.expected);
        ASSERT_GE(events_.size(), 2u);
        // Each round traces the effects volume first and the music volume second, so the last two
        // events belong to this round.
        EXPECT_EQ(events_[events_.size() - 2].op, "effectsVolume");
        EXPECT_FLOAT_EQ(events_[events_.size() - 2].fields.at("volume").d, c.expected);
        EXPECT_EQ(events_.back().op, "musicVolume");
    }
    // The mixer gets them too: channels added when all were busy included, and
    // volumes set while the device was closed once it opens.
    audio().end();  // back to the initial 32 channels
    audio().setEffectsVolume(0.5f);
    audio().setBackgroundMusicVolume(0.25f);
    // Eight more than the 32 channels, so some of these effects play on channels added after the
    // volume was set.
    for (int i = 0; i < 40; ++i) audio().playEffect("long.wav", true);
    // -1 asks for the number of channels without changing it.
    EXPECT_EQ(Mix_AllocateChannels(-1), 64);
    // 0.5 of 128 is 64. Had the 32 added channels stayed at SDL_mixer's full volume, the average
    // would be (64 + 128) / 2 = 96.
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2);  // the average over all channels
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);

    audio().end();
    audio().setEffectsVolume(0.25f);
    audio().setBackgroundMusicVolume(0.75f);
    unsigned id = audio().playEffect("long.wav", true);
    EXPECT_TRUE(audio().isEffectPlaying(id));
    // The latest event is the playEffect, which carries the volume it was played at.
    EXPECT_FLOAT_EQ(events_.back().fields.at("volume").d, 0.25);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 4);
    // 0.75 * 128 = 96.
    EXPECT_EQ(Mix_VolumeMusic(-1), 96);
}

TEST_F(AudioEngineTest, AMissingOrBrokenFilePlaysNothingAndWarnsOnce) {
    for (const char* file : {"nosuch.wav", "broken.wav"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(audio().playEffect(file), 0u);
        // Asks again, this time looped: the result is the same 0, and the log must not grow.
        EXPECT_EQ(audio().playEffect(file, true), 0u);
        std::string log = testing::internal::GetCapturedStderr();
        size_t first = log.find(file);
        ASSERT_NE(first, std::string::npos) << log;
        // The second search starts at the end of the line with the first mention, so one warning
        // may name the file twice, but a later line may not name it at all.
        EXPECT_EQ(log.find(file, log.find('\n', first)), std::string::npos) << "warned twice:\n" << log;
        // A failed start is traced as well, with id 0.
        EXPECT_EQ(events_.back().fields.at("id").i, 0);
    }
    audio().playBackgroundMusic("long.wav");
    testing::internal::CaptureStderr();
    audio().playBackgroundMusic("nosuch.mp3");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nosuch.mp3"), std::string::npos);
    // Asking for a track that cannot be loaded still ends the one before it.
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, EveryOperationIsTracedWithItsFields) {
    // The sequence covers calls with nothing to act on: the only effect is stopped before all
    // effects are paused, resumed and stopped, and each of these calls still has to be traced.
    unsigned id = audio().playEffect("short.wav", true);
    audio().stopEffect(id);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopAllEffects();
    audio().playBackgroundMusic("long.wav", false);
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().stopBackgroundMusic();

    std::vector<std::string> ops;
    for (const Event& e : events_) ops.push_back(e.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"playEffect", "stopEffect", "pauseAllEffects", "resumeAllEffects",
                                             "stopAllEffects", "playMusic", "pauseMusic", "resumeMusic",
                                             "stopMusic"}));
    // Positions follow the list above: 0 is playEffect, 1 stopEffect and 5 playMusic. Flags are
    // traced as 1 or 0.
    const Event& play = events_[0];
    EXPECT_EQ(play.fields.at("file").s, "short.wav");
    EXPECT_EQ(play.fields.at("id").i, static_cast<long long>(id));
    EXPECT_EQ(play.fields.at("loop").i, 1);
    EXPECT_FLOAT_EQ(play.fields.at("volume").d, 1.0);
    EXPECT_EQ(events_[1].fields.at("id").i, static_cast<long long>(id));
    const Event& music = events_[5];
    EXPECT_EQ(music.fields.at("file").s, "long.wav");
    EXPECT_EQ(music.fields.at("loop").i, 0);
    EXPECT_FLOAT_EQ(music.fields.at("volume").d, 1.0);
}

TEST_F(AudioEngineTest, EndClosesTheDeviceAndIdsAreNeverReused) {
    unsigned before = audio().playEffect("long.wav", true);
    audio().playBackgroundMusic("long.wav");
    audio().end();
    // An empty name is how the engine shows that no device is open.
    EXPECT_EQ(audio().driverName(), "");
    EXPECT_FALSE(audio().isEffectPlaying(before));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Calls after the end reopen the device.
    unsigned after = audio().playEffect("long.wav", true);
    // The id counter outlives the device. If it began again, `before` could name the new effect,
    // and the stop below would end the wrong sound.
    EXPECT_GT(after, before);
    EXPECT_TRUE(audio().isEffectPlaying(after));
    audio().stopEffect(before);
    EXPECT_TRUE(audio().isEffectPlaying(after));
}

TEST_F(AudioEngineTest, FallsBackToTheDummyDriverWhenTheDeviceFails) {
    // The driver is chosen when the device opens, so it must be closed before the variable can
    // have an effect.
    audio().end();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    // Opening with the unknown driver fails; the engine has to warn, try the dummy driver and
    // still play this effect under a valid id.
    unsigned id = audio().playEffect("long.wav", true);
    std::string log = testing::internal::GetCapturedStderr();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(log.find("dummy"), std::string::npos) << log;
    EXPECT_EQ(audio().driverName(), "dummy");
    EXPECT_TRUE(audio().isEffectPlaying(id));
}

}  // namespace
}  // namespace zv
