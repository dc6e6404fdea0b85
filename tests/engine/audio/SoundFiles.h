#pragma once

// Small sound files written by the tests themselves.

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zv::test {

constexpr int kSampleRate = 22050;

/// A sine tone of `ms` milliseconds, 16-bit mono.
inline std::vector<int16_t> tone(int ms, float hz = 440.0f, int rate = kSampleRate) {
    std::vector<int16_t> samples(static_cast<size_t>(rate) * ms / 1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(6.2831853f * hz * i / rate));
    return samples;
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

/// A RIFF/WAVE file (PCM, 16-bit mono) holding a tone of `ms` milliseconds.
inline void writeWav(const std::string& path, int ms) {
    std::vector<int16_t> pcm = tone(ms);
    std::vector<unsigned char> out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { out.push_back(v & 0xff); out.push_back(v >> 8); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(1); u32(kSampleRate); u32(kSampleRate * 2); u16(2); u16(16);
    tag("data"); u32(dataBytes);
    for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
    writeBytes(path, out);
}

/// An MP3 of a tone of `ms` milliseconds, encoded with LAME (the format of
/// the game's sounds); in stereo the right channel plays a fifth above, so
/// swapped or doubled channels show.
inline void writeMp3(const std::string& path, int ms, int rate = kSampleRate, int channels = 1) {
    std::vector<int16_t> left = tone(ms, 440.0f, rate);
    std::vector<int16_t> right = channels == 2 ? tone(ms, 660.0f, rate) : left;
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 2 ? STEREO : MONO);
    lame_init_params(lame);
    std::vector<unsigned char> out(left.size() * 5 / 4 + 7200 + 7200);
    int n = lame_encode_buffer(lame, left.data(), right.data(), static_cast<int>(left.size()), out.data(),
                               static_cast<int>(out.size()));
    n += lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    out.resize(n > 0 ? n : 0);
    writeBytes(path, out);
}

}  // namespace zv::test
