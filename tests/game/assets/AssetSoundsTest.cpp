// The generated sounds decode with SDL2_mixer, have the right length, are
// not silent, start and end without clicks, and the loops have no seam.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/assets/AssetNames.h"

namespace {

constexpr int kRate = 44100;

class AssetSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    void SetUp() override { ASSERT_FALSE(assetRoot().empty()) << "ZV_ASSETS is not set"; }
};

/// The decoded sound as mono samples in -1..1 (the mixer's format is
/// stereo 16-bit at 44.1 kHz).
std::vector<double> decode(const std::string& path) {
    std::vector<double> out;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return out;
    const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    size_t frames = chunk->alen / 4;
    out.resize(frames);
    for (size_t i = 0; i < frames; ++i) out[i] = (s[2 * i] + s[2 * i + 1]) / 65536.0;
    Mix_FreeChunk(chunk);
    return out;
}

double rms(const std::vector<double>& v, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += v[i] * v[i];
    return std::sqrt(sum / std::max<size_t>(count, 1));
}

bool isLoop(const std::string& name) { return name == "backloop.mp3" || name == "Unending_Moonwade.mp3"; }

TEST_F(AssetSounds, EverySoundDecodesWithItsLengthAndIsNotSilent) {
    for (const auto& sound : gameSounds()) {
        std::string path = assetRoot() + "/" + sound.name;
        std::vector<double> pcm = decode(path);
        ASSERT_FALSE(pcm.empty()) << path << ": " << Mix_GetError();
        double seconds = pcm.size() / double(kRate);
        EXPECT_GE(seconds, sound.minSeconds) << sound.name;
        EXPECT_LE(seconds, sound.maxSeconds) << sound.name;
        double peak = 0;
        for (double s : pcm) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(rms(pcm, 0, pcm.size()), 0.01) << sound.name << " is nearly silent";
        EXPECT_GT(peak, 0.2) << sound.name << " is not normalised";
        EXPECT_LT(peak, 0.999) << sound.name << " clips";
    }
}

TEST_F(AssetSounds, EffectsStartAndEndAtSilence) {
    for (const auto& sound : gameSounds()) {
        if (isLoop(sound.name)) continue;
        std::vector<double> pcm = decode(assetRoot() + "/" + sound.name);
        ASSERT_GT(pcm.size(), 100u) << sound.name;
        // A jump from or to silence is a click.
        EXPECT_LT(std::fabs(pcm.front()), 0.02) << sound.name;
        EXPECT_LT(rms(pcm, pcm.size() - 64, 64), 0.01) << sound.name << " ends abruptly";
    }
}

TEST_F(AssetSounds, LoopsHaveNoGapAndNoSeam) {
    for (const char* name : {"backloop.mp3", "Unending_Moonwade.mp3"}) {
        std::vector<double> pcm = decode(assetRoot() + "/" + name);
        ASSERT_GT(pcm.size(), size_t(kRate)) << name;
        const double whole = rms(pcm, 0, pcm.size());
        // Encoder delay or padding left in would show as near-silence at
        // either end, and as a pause every time the loop comes round.
        const size_t edge = kRate / 100;
        EXPECT_GT(rms(pcm, 0, edge), 0.05 * whole) << name << " starts with a gap";
        EXPECT_GT(rms(pcm, pcm.size() - edge, edge), 0.05 * whole) << name << " ends with a gap";
        // The step from the last sample back to the first is no bigger than
        // the steps the sound makes anyway.
        std::vector<double> steps;
        for (size_t i = 1; i < pcm.size(); ++i) steps.push_back(std::fabs(pcm[i] - pcm[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        double bigStep = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(pcm.front() - pcm.back()), bigStep) << name << " jumps at the seam";
    }
}

TEST_F(AssetSounds, MusicLoadsAsMp3MusicOfAtLeastFortySeconds) {
    Mix_Music* music = Mix_LoadMUS((assetRoot() + "/Unending_Moonwade.mp3").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
    EXPECT_GE(Mix_MusicDuration(music), 40.0);
    Mix_FreeMusic(music);
}

}  // namespace
