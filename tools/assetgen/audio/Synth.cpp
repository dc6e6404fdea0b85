/*
 * Supplies the building blocks of a synthesized sound: envelopes, filters, noise and oscillators
 * that work one sample at a time, and passes that rework a finished buffer in place. The caller
 * keeps time and phase. Filters and pink noise carry state from call to call, so each signal needs
 * its own object and its samples must come in order. Run removeDc before fadeEdges, since
 * subtracting a mean would move faded ends off zero.
 */
#include "tools/assetgen/audio/Synth.h"

#include <algorithm>

namespace assetgen {

// Both pieces equal 1 at t = attack, so they join without a step. With attack 0 the rise is never
// entered and nothing divides by zero.
double pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(M_PI * t / attack);
    return std::exp(-(t - attack) / decay);
}

// Rise and release are multiplied, so they may overlap: with length, attack and release all 0.1, t
// = 0.05 gives 0.5 * 0.5 = 0.25 and the level never reaches 1.
double gate(double t, double length, double attack, double release) {
    if (t < 0 || t >= length) return 0;
    double a = t < attack ? 0.5 - 0.5 * std::cos(M_PI * t / attack) : 1.0;
    double left = length - t;
    double r = left < release ? 0.5 - 0.5 * std::cos(M_PI * left / release) : 1.0;
    return a * r;
}

void Svf::set(double cutoff, double q) {
    // The upper limit is 10584 Hz, which keeps f_ near 0.74 at most; a large f_ makes this filter
    // unstable.
    cutoff = std::clamp(cutoff, 10.0, kSampleRate * 0.24);
    f_ = 2.0 * std::sin(M_PI * cutoff / (2.0 * kSampleRate));
    damp_ = 1.0 / std::max(q, 0.5);
}

void Svf::process(double in) {
    // The same input is fed twice, which is why set() divides by twice the sample rate.
    for (int i = 0; i < 2; ++i) {
        low += f_ * band;
        high = in - low - damp_ * band;
        band += f_ * high;
    }
}

void OnePole::set(double cutoff) { a_ = 1.0 - std::exp(-2.0 * M_PI * cutoff / kSampleRate); }

double Noise::pink() {
    // Paul Kellet's refined pink filter.
    double w = white();
    b0_ = 0.99886 * b0_ + w * 0.0555179;
    b1_ = 0.99332 * b1_ + w * 0.0750759;
    b2_ = 0.96900 * b2_ + w * 0.1538520;
    b3_ = 0.86650 * b3_ + w * 0.3104856;
    b4_ = 0.55000 * b4_ + w * 0.5329522;
    b5_ = -0.7616 * b5_ - w * 0.0168980;
    double out = b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + w * 0.5362;
    // Stored after the sum, so the next call adds this sample's white value one sample late.
    b6_ = w * 0.115926;
    return out * 0.11;
}

namespace {

// Smooths a jump at the cycle boundary, within dt on either side: -1 at t = 0, rising to 0 at t =
// dt, and from 0 at 1 - dt towards +1 just before 1. blepSaw subtracts it, so both sides of its
// jump meet at 0.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double blepSaw(double phase, double dt) { return 2.0 * phase - 1.0 - polyBlep(phase, dt); }

double blepSquare(double phase, double dt, double width) {
    double v = phase < width ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    double shifted = phase - width;
    // Moves the falling edge to phase 0: phase 0.2 with width 0.5 becomes 0.7.
    if (shifted < 0) shifted += 1.0;
    v -= polyBlep(shifted, dt);
    return v;
}

void normalize(Pcm& pcm, double peak) {
    float m = 0;
    for (float s : pcm.data) m = std::max(m, std::fabs(s));
    // A silent or empty buffer stays as it is, since the gain would divide by zero.
    if (m <= 0) return;
    float k = static_cast<float>(peak / m);
    for (float& s : pcm.data) s *= k;
}

void fadeEdges(Pcm& pcm, double inSeconds, double outSeconds) {
    size_t n = pcm.frames(), fi = samplesFor(inSeconds), fo = samplesFor(outSeconds);
    for (size_t i = 0; i < n; ++i) {
        double g = 1.0;
        if (i < fi) g *= 0.5 - 0.5 * std::cos(M_PI * i / fi);
        // The last frame has distance 0 and so gain 0. A zero-length fade skips its division.
        if (n - 1 - i < fo) g *= 0.5 - 0.5 * std::cos(M_PI * (n - 1 - i) / fo);
        for (int c = 0; c < pcm.channels; ++c) pcm.at(i, c) *= static_cast<float>(g);
    }
}

void removeDc(Pcm& pcm) {
    for (int c = 0; c < pcm.channels; ++c) {
        double sum = 0;
        for (size_t i = 0; i < pcm.frames(); ++i) sum += pcm.at(i, c);
        float mean = static_cast<float>(sum / std::max<size_t>(pcm.frames(), 1));
        for (size_t i = 0; i < pcm.frames(); ++i) pcm.at(i, c) -= mean;
    }
}

}  // namespace assetgen
