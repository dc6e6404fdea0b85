#pragma once

// A whole launch of the game in this process, without GL: a fresh data
// directory, an asset root with short WAV sounds, the
// trace collected, and the application made and run as the first surface
// would do it.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/GameApplication.h"
#include "Classes/LevelManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Trace.h"
#include "engine/director/Director.h"
#include "engine/storage/KeyValueStore.h"

namespace startup_test {

/// One trace event, flattened to text for easy matching.
struct Event {
    std::string type;
    std::string json;  ///< the fields as a JSON object
};

/// A mono 16-bit PCM WAV of `seconds` of a quiet tone. Effects are decoded by
/// their content, so a WAV named "backloop.mp3" stands in for the game's MP3.
inline void writeWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = uint32_t(seconds * rate);
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i) pcm[i] = int16_t(2000 * std::sin(i * 0.05));
    const uint32_t dataBytes = samples * 2;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::fwrite(pcm.data(), 2, samples, f);
    std::fclose(f);
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zoomvale-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/assets");
        writeWav(dir_ + "/assets/backloop.mp3", 0.5);
        writeWav(dir_ + "/assets/theme.wav", 3.0);
        zv::FileUtils::shared().setAssetRoot(dir_ + "/assets");
        zv::KeyValueStore::shared().open(dir_ + "/data");
        LevelManager::purgeSharedLevelManager();
        zv::Director& d = zv::Director::shared();
        d.purge();
        d.setRenderer(nullptr);
        zv::trace::setSink([this](const char* type, const std::vector<zv::trace::Field>& fields) {
            events.push_back({type, zv::trace::jsonObject(fields)});
        });
    }

    void TearDown() override {
        zv::trace::setSink(nullptr);
        zv::Director::shared().purge();
        application.reset();
        LevelManager::purgeSharedLevelManager();
        zv::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir_);
    }

    /// The first surface of `width` x `height` pixels: the application is made and run.
    void launch(float width, float height) {
        zv::Director::shared().setFrameSize(width, height);
        application = std::make_unique<GameApplication>();
        ASSERT_EQ(zv::Application::shared()->run(), 0);
    }

    static void frame(float dt) {
        zv::Director::shared().mainLoop(dt);
        zv::AutoreleasePool::shared().drain();
    }

    /// Index of the first event of `type` whose JSON holds every piece, or -1.
    int find(const std::string& type, std::initializer_list<std::string> pieces, int from = 0) const {
        for (int i = from; i < int(events.size()); ++i) {
            if (events[i].type != type) continue;
            bool all = true;
            for (const std::string& p : pieces) all = all && events[i].json.find(p) != std::string::npos;
            if (all) return i;
        }
        return -1;
    }

    std::string traceText() const {
        std::string out;
        for (const Event& e : events) out += e.type + " " + e.json + "\n";
        return out;
    }

    std::string dir_;
    std::unique_ptr<GameApplication> application;
    std::vector<Event> events;
};

}  // namespace startup_test
