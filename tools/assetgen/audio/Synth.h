#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "tools/assetgen/Random.h"

namespace assetgen {

inline constexpr int kSampleRate = 44100;  ///< every sound, Hz

/// Interleaved samples, nominally in -1..1.
struct Pcm {
    int channels = 1;
    std::vector<float> data;

    Pcm() = default;
    Pcm(int channelCount, size_t frameCount) : channels(channelCount), data(frameCount * channelCount, 0.0f) {}
    size_t frames() const { return data.size() / channels; }
    float& at(size_t frame, int channel) { return data[frame * channels + channel]; }
};

/// Frequency of a MIDI note (69 = A4 = 440 Hz).
inline double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
/// Seconds to whole samples.
inline size_t samplesFor(double seconds) { return static_cast<size_t>(std::lround(seconds * kSampleRate)); }

/// Attack-decay envelope: a raised-cosine rise over `attack` s, then an
/// exponential fall with time constant `decay` s. No jump at the start.
double pluck(double t, double attack, double decay);
/// Attack, hold at 1, then a raised-cosine release; 0 outside 0..length.
double gate(double t, double length, double attack, double release);

/// State-variable filter (Chamberlin, oversampled twice), coefficients may
/// change every sample.
class Svf {
public:
    /// cutoff Hz, resonance 0.5 (soft) .. 10 (ringing).
    void set(double cutoff, double q);
    void process(double in);
    double low = 0, band = 0, high = 0;

private:
    double f_ = 0.1, damp_ = 1.0;
};

/// One-pole low-pass, for smoothing and gentle tone shaping.
class OnePole {
public:
    void set(double cutoff);
    double process(double in) { return y_ += a_ * (in - y_); }

private:
    double a_ = 1, y_ = 0;
};

/// White and pink noise from a seeded generator.
class Noise {
public:
    explicit Noise(uint64_t seed) : rng_(seed) {}
    double white() { return rng_.signedUnit(); }
    double pink();

private:
    Random rng_;
    double b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0;
};

/// Band-limited oscillators by additive partials are too slow for the music;
/// these use polyBLEP corrections against aliasing. phase in cycles (0..1).
double blepSaw(double phase, double dt);
double blepSquare(double phase, double dt, double width = 0.5);

/// Scales so that the largest magnitude is `peak`.
void normalize(Pcm& pcm, double peak);
/// Short raised-cosine fades so that a sound starts and ends at zero.
void fadeEdges(Pcm& pcm, double inSeconds, double outSeconds);
/// Removes any DC offset (mean) per channel.
void removeDc(Pcm& pcm);

}  // namespace assetgen
