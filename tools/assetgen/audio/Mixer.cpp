/*
 * Sends a stereo buffer through two cross-fed delay lines and adds what comes out back into it.
 */
#include "tools/assetgen/audio/Mixer.h"

#include <vector>

namespace assetgen {

void loopEcho(Pcm& pcm, double delaySeconds, double feedback, double wet) {
    // The delay must span at least one sample, because pos is taken modulo d.
    const size_t n = pcm.frames(), d = samplesFor(delaySeconds);
    std::vector<float> lineL(d, 0.0f), lineR(d, 0.0f);
    std::vector<float> outL(n), outR(n);
    OnePole toneL, toneR;
    toneL.set(3500);
    toneR.set(3500);
    size_t pos = 0;
    // The first pass only fills the lines; the second overwrites its output.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            float inL = pcm.data[i * 2], inR = pcm.data[i * 2 + 1];
            float echoL = lineL[pos], echoR = lineR[pos];
            // Left feeds right and right feeds left: the echo bounces.
            lineL[pos] = static_cast<float>(toneL.process((inL + inR) * 0.5 + echoR * feedback));
            lineR[pos] = static_cast<float>(toneR.process(echoL * feedback));
            pos = (pos + 1) % d;
            outL[i] = echoL;
            outR[i] = echoR;
        }
    }
    // Mixing waits until both passes are done, so the second still reads the dry signal.
    for (size_t i = 0; i < n; ++i) {
        pcm.data[i * 2] += static_cast<float>(wet * outL[i]);
        pcm.data[i * 2 + 1] += static_cast<float>(wet * outR[i]);
    }
}

}  // namespace assetgen
