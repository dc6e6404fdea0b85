/*
 * Renders the two sides of the wind separately, then scatters eleven bird calls over them and
 * brings the sum to its final level. The wind runs 1.5 s longer than the loop, and that surplus is
 * folded into the opening. One random sequence feeds the timing, panning and shape of the calls,
 * so adding or moving a draw changes the birds that follow.
 */
#include <cmath>

#include "tools/assetgen/audio/Mixer.h"
#include "tools/assetgen/audio/Sounds.h"

// "backloop.mp3": a calm loop of wind and birds. The wind's slow changes
// repeat exactly once per loop, its noise is cross-faded over the seam and
// the birds are written into a loop buffer, so it repeats without a seam.

namespace assetgen {
namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr double kDt = 1.0 / kSampleRate;
constexpr double kLength = 24.0;  // seconds

void chirps(LoopMix& mix, double start, Random& rng, double pan) {
    int count = 2 + rng.below(4);
    double from = rng.range(2800, 3600), to = from + rng.range(600, 1400) * (rng.unit() < 0.7 ? 1 : -1);
    double len = rng.range(0.04, 0.07), gap = rng.range(0.08, 0.12), level = rng.range(0.25, 0.4);
    for (int k = 0; k < count; ++k) {
        size_t first = samplesFor(start + k * gap);
        double phase = 0;
        for (size_t i = 0; i < samplesFor(len); ++i) {
            double t = i * kDt, u = t / len;
            double hz = from + (to - from) * u;
            // Adding up the frequency step by step keeps the wave continuous while the pitch
            // glides; sin(2 pi hz t) with a moving hz would sweep too far.
            phase += hz * kDt;
            double s = std::sin(kTwoPi * phase) + 0.15 * std::sin(2 * kTwoPi * phase);
            // The squared sine is zero at both ends of the chirp, so no click is heard.
            mix.add(first + i, level * s * std::sin(M_PI * u) * std::sin(M_PI * u), pan);
        }
    }
}

void warble(LoopMix& mix, double start, Random& rng, double pan) {
    double len = rng.range(0.3, 0.45), from = rng.range(2600, 3000), to = from - rng.range(500, 900);
    double level = rng.range(0.2, 0.3);
    size_t first = samplesFor(start);
    double phase = 0;
    for (size_t i = 0; i < samplesFor(len); ++i) {
        double t = i * kDt, u = t / len;
        double hz = from + (to - from) * u + 140 * std::sin(kTwoPi * 26 * t);
        phase += hz * kDt;
        double env = std::sin(M_PI * u);
        mix.add(first + i, level * std::sin(kTwoPi * phase) * env * env, pan);
    }
}

}  // namespace

Pcm makeBackLoop() {
    const size_t n = samplesFor(kLength), fade = samplesFor(1.5);
    LoopMix mix(n);
    // One turn per loop. The slow changes use whole multiples of k (2, 3, 5 and 7), so at 24 s
    // they are back at their starting values.
    const double k = kTwoPi / kLength;
    for (int ch = 0; ch < 2; ++ch) {
        Noise noise(100 + ch);
        Svf band;
        OnePole low, soft;
        low.set(140);
        soft.set(1600);
        std::vector<float> wind(n + fade);
        for (size_t i = 0; i < wind.size(); ++i) {
            double t = i * kDt;
            double cutoff = 520 + 240 * std::sin(2 * k * t + ch) + 130 * std::sin(5 * k * t + 1.7);
            double gust = 0.55 + 0.25 * std::sin(3 * k * t + 0.5 + ch * 0.8) + 0.15 * std::sin(7 * k * t + 2);
            band.set(cutoff, 1.1);
            band.process(noise.pink());
            double gustNoise = soft.process(band.band);
            wind[i] = static_cast<float>(gust * 1.2 * gustNoise + 0.7 * low.process(noise.pink()));
        }
        // Equal-power cross-fade of the extra second into the start.
        for (size_t i = 0; i < n; ++i) {
            double v = wind[i];
            if (i < fade) {
                // At i = 0 the output is wind[n], the natural successor of the last frame wind[n -
                // 1]; from i = fade on only wind[i] is left. Halfway both gains are 0.707.
                double a = M_PI / 2 * i / fade;
                v = wind[i] * std::sin(a) + wind[n + i] * std::cos(a);
            }
            mix.pcm().data[i * 2 + ch] += static_cast<float>(v);
        }
    }
    Random rng(4242);
    for (int e = 0; e < 11; ++e) {
        // The slots are 24 / 11 = 2.18 s long, so a delay of up to 1.2 s still leaves about 0.98 s
        // between the starts of two calls.
        double start = e * kLength / 11 + rng.range(0, 1.2);
        double pan = rng.range(-0.8, 0.8);
        if (rng.unit() < 0.65) chirps(mix, start, rng, pan);
        else warble(mix, start, rng, pan);
    }
    Pcm& pcm = mix.pcm();
    removeDc(pcm);
    normalize(pcm, 0.5);
    return pcm;
}

}  // namespace assetgen
