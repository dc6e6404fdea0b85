/*
 * Turns a sample buffer into an MP3 or WAV file image in memory and then writes it to disk in one
 * go, so an encoder error leaves no partial file. Both writers clamp samples to -1 .. 1 first and
 * report problems as text that names the path. The MP3 route depends on its order: settings,
 * initialisation, chunks, flush, tag, close.
 */
#include "tools/assetgen/audio/Encode.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {
namespace {

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    if (!makeParentDirs(path)) return false;
    // If the file cannot be opened the stream is already in a failed state, so write does nothing
    // and the result is false.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

std::string writeMp3(const Pcm& pcm, int kbps, const std::string& path) {
    // From here on, every way out has to call lame_close.
    lame_global_flags* gf = lame_init();
    if (!gf) return path + ": LAME cannot start";
    lame_set_num_channels(gf, pcm.channels);
    lame_set_in_samplerate(gf, kSampleRate);
    // Setting the output rate too keeps LAME from choosing a lower one and resampling the loop.
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_mode(gf, pcm.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality(gf, 3);
    lame_set_bWriteVbrTag(gf, 1);
    // Without an ID3 tag in front, the reserved frame sits at the very start of the output, where
    // the tag is copied later.
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return path + ": LAME rejects the settings";
    }
    const size_t frames = pcm.frames();
    std::vector<float> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = std::clamp(pcm.data[i * pcm.channels], -1.0f, 1.0f);
        // For mono, channels - 1 is 0, so this reads the same sample as the left side.
        right[i] = std::clamp(pcm.data[i * pcm.channels + (pcm.channels - 1)], -1.0f, 1.0f);
    }
    std::vector<unsigned char> out;
    std::vector<unsigned char> buf(1 << 16);
    const size_t chunk = 8192;
    for (size_t pos = 0; pos < frames; pos += chunk) {
        int n = static_cast<int>(std::min(chunk, frames - pos));
        // LAME's stated worst case for one call: a full chunk of 8192 frames needs 10240 + 7200 =
        // 17440 bytes.
        buf.resize(static_cast<size_t>(1.25 * n + 7200));
        int written = lame_encode_buffer_ieee_float(gf, left.data() + pos, pcm.channels == 2 ? right.data() + pos : nullptr,
                                                    n, buf.data(), static_cast<int>(buf.size()));
        // Zero is a normal result, as LAME holds samples back until a frame is full; only negative
        // values are errors.
        if (written < 0) {
            lame_close(gf);
            return path + ": LAME failed while encoding";
        }
        out.insert(out.end(), buf.begin(), buf.begin() + written);
    }
    buf.resize(7200);
    int written = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
    if (written > 0) out.insert(out.end(), buf.begin(), buf.begin() + written);
    // The first frame was reserved for the Info tag; fill it in now that the
    // length is known.
    std::vector<unsigned char> tag(4096);
    // This has to come after the flush, when the totals are final, and before lame_close frees
    // them.
    size_t tagSize = lame_get_lametag_frame(gf, tag.data(), tag.size());
    lame_close(gf);
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag.begin(), tag.begin() + tagSize, out.begin());
    return writeBytes(path, out) ? "" : writeFailure(path);
}

std::string writeWav(const Pcm& pcm, const std::string& path) {
    std::vector<unsigned char> out;
    // Bytes go out lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.data.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 100 mono frames give 200 data bytes, 236
    // here and a file of 244.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(pcm.channels));
    u32(kSampleRate);
    u32(kSampleRate * pcm.channels * 2);
    u16(static_cast<uint16_t>(pcm.channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : pcm.data) {
        // Scaling by 32767 keeps both extremes in range: 1 becomes 32767 and -1 becomes -32767.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return writeBytes(path, out) ? "" : writeFailure(path);
}

}  // namespace assetgen
