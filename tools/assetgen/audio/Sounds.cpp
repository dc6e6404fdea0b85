/*
 * Pairs each output sound with the function that synthesizes it and the bit rate to encode it at,
 * then turns one such entry into a file. A caller takes entries from the table and hands them over
 * one at a time; each call synthesizes its samples afresh, so tap.mp3 and tap.wav each run
 * makeTap.
 */
#include "tools/assetgen/audio/Sounds.h"

#include "tools/assetgen/audio/Encode.h"

namespace assetgen {

const std::vector<SoundSpec>& soundSpecs() {
    // The music and the ambience come first: they take longest.
    static const std::vector<SoundSpec> specs = {
        {"Unending_Moonwade.mp3", makeMusic, 112},
        {"backloop.mp3", makeBackLoop, 96},
        {"tap.mp3", makeTap, 96},
        {"tap.wav", makeTap, 0},
        {"coin.mp3", makeCoin, 96},
        {"stone.mp3", makeStone, 96},
        {"upshort.mp3", makeUpShort, 96},
        {"heehaa.mp3", makeHeeHaa, 96},
        {"levelstart.mp3", makeLevelStart, 96},
        {"levelend.mp3", makeLevelEnd, 96},
        {"star.mp3", makeStar, 96},
        {"3star.mp3", makeThreeStar, 96},
        {"medal.mp3", makeMedal, 96},
        {"failed.mp3", makeFailed, 96},
    };
    return specs;
}

std::string writeSound(const SoundSpec& spec, const std::string& path) {
    Pcm pcm = spec.make();
    // An empty buffer is reported here, before an encoder is called.
    if (pcm.frames() == 0) return path + ": the synthesizer produced no samples";
    return spec.kbps == 0 ? writeWav(pcm, path) : writeMp3(pcm, spec.kbps, path);
}

}  // namespace assetgen
