#pragma once

#include <string>

#include "tools/assetgen/audio/Synth.h"

namespace assetgen {

/// Constant-bit-rate MP3 with a LAME "Info" frame, which tells gapless
/// decoders the encoder delay and padding (so loops stay seamless), and no
/// ID3 tag. Returns "" or a message.
std::string writeMp3(const Pcm& pcm, int kbps, const std::string& path);
/// 16-bit PCM WAV. Returns "" or a message.
std::string writeWav(const Pcm& pcm, const std::string& path);

}  // namespace assetgen
