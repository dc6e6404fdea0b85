#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/audio/Synth.h"

namespace assetgen {

/// One shared sound file.
struct SoundSpec {
    std::string name;       ///< file name under the asset root
    Pcm (*make)() = nullptr;
    int kbps = 96;          ///< MP3 bit rate; 0 writes a WAV
};
const std::vector<SoundSpec>& soundSpecs();
/// Synthesizes and writes one sound; "" or a message.
std::string writeSound(const SoundSpec& spec, const std::string& path);

// Effects (Effects.cpp), the ambience (Ambience.cpp) and the tune (Music.cpp).
Pcm makeTap();
Pcm makeCoin();
Pcm makeStone();
Pcm makeUpShort();
Pcm makeHeeHaa();
Pcm makeLevelStart();
Pcm makeLevelEnd();
Pcm makeStar();
Pcm makeThreeStar();
Pcm makeMedal();
Pcm makeFailed();
Pcm makeBackLoop();
Pcm makeMusic();

}  // namespace assetgen
