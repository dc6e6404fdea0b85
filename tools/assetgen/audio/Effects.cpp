/*
 * Synthesises the game's one-shot sounds sample by sample from oscillators, filtered noise and
 * envelopes. Each maker allocates a buffer of fixed length, adds its layers into it and passes it
 * to finish, which cleans the edges and sets the peak. Because of that last step, the level
 * numbers inside a maker only balance its layers against each other. Struck and brassy sounds
 * share the bell and Brass voices; noise and random sources take literal seeds.
 */
#include <algorithm>
#include <cmath>

#include "tools/assetgen/audio/Sounds.h"

// The short sound effects. Each is mono, starts and ends at silence and is
// normalised to a peak a little under full scale.

namespace assetgen {
namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kDt = 1.0 / kSampleRate;

/// A struck metal bar: inharmonic partials, each with its own decay.
double bell(double t, double hz, double decay) {
    // The ratios must stay in rising order, because the loop below stops at the first partial
    // above 16 kHz. A 3000 Hz bell would lose only its last one: 3000 * 5.43 = 16290.
    static const double kRatio[] = {1.0, 2.0, 2.76, 4.07, 5.43};
    static const double kAmp[] = {1.0, 0.45, 0.3, 0.14, 0.07};
    double s = 0;
    for (int k = 0; k < 5; ++k) {
        if (hz * kRatio[k] > 16000) break;
        // Higher partials die sooner: the fifth gets decay / 3.8. Callers pass a negative t before
        // a delayed strike, and only the pluck factor can keep that stretch silent.
        s += kAmp[k] * std::sin(kTwoPi * hz * kRatio[k] * t) * pluck(t, 0.002, decay / (1 + k * 0.7));
    }
    return s;
}

/// A brass-like voice: a saw through a low-pass that opens with the attack.
class Brass {
public:
    // Phase and filter carry over from call to call, so a voice serves one note and is called once
    // per sample in order. The envelope acts twice, on the loudness and on the cutoff, which at
    // brightness 1 moves from 1.5 to 7.5 times the pitch.
    double next(double hz, double env, double brightness) {
        phase_ += hz * kDt;
        phase_ -= std::floor(phase_);
        double s = blepSaw(phase_, hz * kDt);
        filter_.set(hz * (1.5 + 6.0 * brightness * env), 0.9);
        filter_.process(s);
        return filter_.low * env;
    }

private:
    double phase_ = 0;
    Svf filter_;
};

// Start and length are in seconds. The note number is a double so that vibrato can add fractions
// of a semitone.
struct BrassNote {
    double start, length, midi, level;
};

// Mixes one note into the buffer, so notes may overlap into chords. The default vibratoFrom lies
// far beyond the end of a note and means no vibrato.
void addBrass(Pcm& pcm, const BrassNote& n, double vibratoFrom = 1e9) {
    Brass voice;
    // The extra 0.3 s leaves room for the release; the loop also stops at the end of the buffer.
    size_t first = samplesFor(n.start), count = samplesFor(n.length + 0.3);
    for (size_t i = 0; i < count && first + i < pcm.frames(); ++i) {
        double t = i * kDt;
        // The vibrato reaches a quarter semitone either way and takes a third of a second to grow
        // to full depth.
        double vib = t > vibratoFrom ? 0.25 * std::sin(kTwoPi * 5.5 * (t - vibratoFrom)) * std::min(1.0, (t - vibratoFrom) * 3) : 0;
        double env = gate(t, n.length, 0.025, 0.12) * (0.8 + 0.2 * std::exp(-t / 0.08));
        pcm.data[first + i] += static_cast<float>(n.level * voice.next(noteHz(n.midi + vib), env, 1.0));
    }
}

// The order matters: removing the offset after the fades would lift the faded ends away from zero
// again, and scaling comes last so that nothing alters the peak afterwards.
Pcm finish(Pcm pcm, double peak, double fadeOut = 0.02) {
    removeDc(pcm);
    fadeEdges(pcm, 0.001, fadeOut);
    normalize(pcm, peak);
    return pcm;
}

}  // namespace

// Three layers with their own decays: a noise click, a higher knock and a 320 Hz body.
Pcm makeTap() {
    Pcm pcm(1, samplesFor(0.08));
    Noise noise(1);
    Svf click;
    click.set(2600, 1.4);
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double t = i * kDt;
        click.process(noise.white());
        double s = 0.55 * click.band * pluck(t, 0.0006, 0.005);
        // The pitch sags slightly: the slope of this phase is 1350 * (1 - 1.2 t), which falls from
        // 1350 Hz to about 1220 Hz at 0.08 s.
        s += 0.6 * std::sin(kTwoPi * 1350 * t * (1 - 0.6 * t)) * pluck(t, 0.0008, 0.016);
        s += 0.45 * std::sin(kTwoPi * 320 * t) * pluck(t, 0.001, 0.012);
        pcm.data[i] = static_cast<float>(s);
    }
    return finish(pcm, 0.7, 0.02);
}

Pcm makeCoin() {
    Pcm pcm(1, samplesFor(0.55));
    double phase = 0;
    Svf tone;
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double t = i * kDt;
        bool second = t >= 0.075;
        double hz = second ? noteHz(88) : noteHz(83);  // E6 after B5
        double env = second ? pluck(t - 0.075, 0.002, 0.13) : gate(t, 0.075, 0.002, 0.008);
        // Both notes share one running phase, so the wave does not jump when the pitch changes at
        // 0.075 s; only the envelope starts afresh.
        phase += hz * kDt;
        phase -= std::floor(phase);
        tone.set(7000, 0.7);
        tone.process(blepSquare(phase, hz * kDt));
        double s = 0.35 * tone.low + 0.65 * std::sin(kTwoPi * phase) + 0.2 * std::sin(2 * kTwoPi * phase);
        pcm.data[i] = static_cast<float>(s * env);
    }
    return finish(pcm, 0.8);
}

Pcm makeStone() {
    Pcm pcm(1, samplesFor(0.8));
    Noise noise(7);
    Random rng(77);
    // A low thump with a falling pitch.
    double phase = 0;
    OnePole rumbleLp;
    rumbleLp.set(380);
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double t = i * kDt;
        // Falls from 105 Hz towards 45 Hz and has reached about 67 Hz after 0.05 s.
        double hz = 45 + 60 * std::exp(-t / 0.05);
        phase += hz * kDt;
        double s = 0.9 * std::sin(kTwoPi * phase) * pluck(t, 0.002, 0.09);
        s += 1.4 * rumbleLp.process(noise.pink() * 3) * pluck(t, 0.003, 0.16);
        pcm.data[i] = static_cast<float>(s);
    }
    // Crunch: many short grains of band-passed noise, thinning out.
    for (int g = 0; g < 46; ++g) {
        // The power crowds the grains towards the start: a draw of 0.5 gives 0.45 * 0.287 = 0.13
        // s, not 0.225 s. Later grains are also quieter, down to 37 % at 0.18 s.
        double start = 0.45 * std::pow(rng.unit(), 1.8);
        double len = rng.range(0.006, 0.03);
        double centre = rng.range(700, 4200);
        double level = rng.range(0.3, 1.0) * std::exp(-start / 0.18);
        Svf band;
        band.set(centre, 2.0);
        size_t first = samplesFor(start);
        for (size_t i = 0; i < samplesFor(len) && first + i < pcm.frames(); ++i) {
            double t = i * kDt;
            // The grains go on drawing from the noise source that the thump used, so changing the
            // thump's draws changes the crunch too.
            band.process(noise.white());
            pcm.data[first + i] += static_cast<float>(0.9 * level * band.band * pluck(t, 0.0008, len / 3));
        }
    }
    return finish(pcm, 0.9, 0.08);
}

Pcm makeUpShort() {
    Pcm pcm(1, samplesFor(0.95));
    Noise noise(3);
    Svf band, hiss;
    double phase = 0;
    Svf toneLp;
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double t = i * kDt;
        // The rise is over at 0.7 s; after that the pitches hold while the envelope finishes.
        double sweep = std::min(1.0, t / 0.7);
        // Growing by a constant ratio makes the rise sound even. Halfway the centre is about 994
        // Hz, the geometric mean of 260 and 3800, and the tone below climbs from 180 to 900 Hz in
        // the same way.
        double centre = 260 * std::pow(3800.0 / 260.0, sweep);
        band.set(centre, 2.8);
        band.process(noise.white());
        hiss.set(6000, 0.7);
        hiss.process(noise.white());
        double env = gate(t, 0.95, 0.1, 0.42);
        double hz = 180 * std::pow(5.0, sweep);
        phase += hz * kDt;
        phase -= std::floor(phase);
        toneLp.set(hz * 3, 0.8);
        toneLp.process(blepSaw(phase, hz * kDt));
        double s = 0.9 * band.band + 0.12 * hiss.high * sweep + 0.22 * toneLp.low;
        pcm.data[i] = static_cast<float>(s * env);
    }
    return finish(pcm, 0.85, 0.05);
}

Pcm makeHeeHaa() {
    // A cartoon "yee-haa": additive voice whose harmonics are shaped by the
    // formants of the vowels "ee" and "ah".
    struct Vowel {
        // Centre frequency, half-width and gain of the three formants: at a distance b from f the
        // resonance has dropped to half of g.
        double f[3], b[3], g[3];
    };
    const Vowel ee = {{300, 2350, 3050}, {90, 140, 200}, {1.0, 0.55, 0.35}};
    const Vowel ah = {{820, 1250, 2650}, {120, 140, 220}, {1.0, 0.7, 0.3}};
    const double length = 1.1;
    Pcm pcm(1, samplesFor(length));
    Noise noise(5);
    OnePole jitter;
    jitter.set(12);
    Svf breath;
    double phase = 0;
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double t = i * kDt;
        double f0, amp, mixAh;
        // Three stretches: a rising "ee" from 430 to 600 Hz, a gap without voice, and an "ah" that
        // falls from 640 to 450 Hz. The breath below starts inside the gap and overlaps the second
        // vowel.
        if (t < 0.36) {
            f0 = 430 + 170 * (t / 0.36);
            amp = gate(t, 0.36, 0.04, 0.05);
            mixAh = 0;
        } else if (t < 0.47) {
            f0 = 600;
            amp = 0;
            mixAh = 1;
        } else {
            double u = t - 0.47;
            f0 = 640 - 190 * std::min(1.0, u / 0.55) + 14 * std::sin(kTwoPi * 6.2 * u) * std::min(1.0, u * 4);
            amp = gate(u, length - 0.47, 0.035, 0.22);
            mixAh = 1;
        }
        // Noise slowed to below about 12 Hz makes the pitch waver a little, as a voice does.
        f0 *= 1 + 0.02 * jitter.process(noise.white());
        phase += f0 * kDt;
        phase -= std::floor(phase);
        Vowel v;
        for (int k = 0; k < 3; ++k) {
            // With mixAh at 0 or 1 this picks one vowel whole; values between would blend them.
            v.f[k] = ee.f[k] + (ah.f[k] - ee.f[k]) * mixAh;
            // Harmonics lie f0 apart, so at a high pitch a narrow formant could fall between two
            // of them. At 600 Hz the first "ee" width grows from 90 to 210.
            v.b[k] = ee.b[k] + (ah.b[k] - ee.b[k]) * mixAh + f0 * 0.2;
            v.g[k] = ee.g[k] + (ah.g[k] - ee.g[k]) * mixAh;
        }
        double s = 0;
        for (int h = 1; h * f0 < 9000; ++h) {
            // The floor of 0.04 keeps harmonics far from the formants faintly present.
            double f = h * f0, shape = 0.04;
            for (int k = 0; k < 3; ++k) {
                double d = (f - v.f[k]) / v.b[k];
                shape += v.g[k] / (1 + d * d);
            }
            // Wrapping the phase is harmless here because h is whole: dropping a full turn of the
            // phase drops h full turns of the harmonic.
            s += shape / std::pow(h, 0.7) * std::sin(kTwoPi * h * phase);
        }
        // The "h" of "haa": breath through the open vowel.
        double h = t >= 0.4 && t < 0.56 ? gate(t - 0.4, 0.16, 0.03, 0.06) : 0;
        // The breath filter runs on every sample, even while h is 0, so it has already settled
        // when the gate opens.
        breath.set(1300, 1.2);
        breath.process(noise.white());
        pcm.data[i] = static_cast<float>(0.5 * s * amp + 0.6 * breath.band * h);
    }
    return finish(pcm, 0.85, 0.05);
}

Pcm makeLevelStart() {
    // A pea whistle: a high tone rattled by the pea, two blasts.
    Pcm pcm(1, samplesFor(0.95));
    Noise noise(9);
    Svf breath;
    double phase = 0;
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double t = i * kDt;
        double env = gate(t, 0.17, 0.012, 0.03) + gate(t - 0.27, 0.62, 0.015, 0.06);
        double trill = std::sin(kTwoPi * 34 * t);
        // The same trill moves the pitch between 2730 and 3070 Hz and, further down, the loudness
        // of the main tone between 0.5 and 1.
        double hz = 2900 + 170 * trill;
        phase += hz * kDt;
        phase -= std::floor(phase);
        breath.set(3000, 2.5);
        breath.process(noise.white());
        double s = std::sin(kTwoPi * phase) * (0.75 + 0.25 * trill) + 0.12 * std::sin(2 * kTwoPi * phase);
        s += 0.3 * breath.band;
        pcm.data[i] = static_cast<float>(s * env);
    }
    return finish(pcm, 0.7);
}

Pcm makeLevelEnd() {
    Pcm pcm(1, samplesFor(1.8));
    const BrassNote notes[] = {{0.00, 0.10, 67, 0.7}, {0.12, 0.10, 72, 0.7}, {0.24, 0.10, 76, 0.7},
                               {0.36, 1.05, 79, 0.8}, {0.36, 1.05, 72, 0.5}, {0.36, 1.05, 76, 0.5},
                               {0.36, 1.05, 60, 0.5}};
    // Vibrato from 0.5 s reaches only the final chord, as the short notes are rendered for just
    // 0.4 s.
    for (const auto& n : notes) addBrass(pcm, n, 0.5);
    // A cymbal splash on the last chord.
    Noise noise(11);
    Svf hi;
    size_t first = samplesFor(0.36);
    for (size_t i = first; i < pcm.frames(); ++i) {
        double t = (i - first) * kDt;
        hi.set(7000, 0.8);
        hi.process(noise.white());
        pcm.data[i] += static_cast<float>(0.18 * hi.high * pluck(t, 0.002, 0.35));
    }
    return finish(pcm, 0.85, 0.1);
}

Pcm makeStar() {
    Pcm pcm(1, samplesFor(0.9));
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double t = i * kDt;
        // The second bell enters 0.05 s later, seven semitones higher and at half level.
        double s = bell(t, noteHz(88), 0.3) + 0.5 * bell(t - 0.05, noteHz(95), 0.2);
        // 5274 Hz is four times the first bell's pitch, two octaves above it, and adds a brief
        // glint to the strike.
        s += 0.15 * std::sin(kTwoPi * 5274 * t) * pluck(t, 0.001, 0.05);
        pcm.data[i] = static_cast<float>(s);
    }
    return finish(pcm, 0.8, 0.1);
}

Pcm makeThreeStar() {
    Pcm pcm(1, samplesFor(1.7));
    // Pairs of start time and note number; the last two strike together.
    const double arpeggio[][2] = {{0.0, 84}, {0.09, 88}, {0.18, 91}, {0.27, 96}, {0.27, 88}};
    Random rng(33);
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double t = i * kDt;
        double s = 0;
        for (const auto& a : arpeggio) s += 0.6 * bell(t - a[0], noteHz(a[1]), 0.5);
        pcm.data[i] = static_cast<float>(s);
    }
    // Sparkles: short high blips scattered over the tail.
    for (int k = 0; k < 16; ++k) {
        // Later sparkles are fainter: the level goes from 0.114 at 0.25 s down to 0.018 at 1.05 s.
        double start = 0.25 + rng.unit() * 0.8, hz = rng.range(4200, 8200), level = 0.12 * (1.2 - start);
        size_t first = samplesFor(start);
        for (size_t i = 0; i < samplesFor(0.08) && first + i < pcm.frames(); ++i) {
            double t = i * kDt;
            pcm.data[first + i] += static_cast<float>(level * std::sin(kTwoPi * hz * t) * pluck(t, 0.001, 0.02));
        }
    }
    return finish(pcm, 0.85, 0.15);
}

Pcm makeMedal() {
    Pcm pcm(1, samplesFor(2.2));
    const BrassNote notes[] = {{0.00, 0.09, 72, 0.6}, {0.11, 0.09, 72, 0.6}, {0.22, 0.09, 72, 0.6},
                               {0.33, 0.30, 76, 0.7}, {0.66, 1.15, 79, 0.8}, {0.66, 1.15, 76, 0.5},
                               {0.66, 1.15, 72, 0.5}, {0.66, 1.15, 67, 0.4}, {0.66, 1.15, 48, 0.5}};
    for (const auto& n : notes) addBrass(pcm, n, 0.8);
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double t = i * kDt;
        // Timpani under the chord, a bell on top.
        double timp = std::sin(kTwoPi * (65 + 10 * std::exp(-(t - 0.66) / 0.05)) * (t - 0.66)) * pluck(t - 0.66, 0.003, 0.35);
        pcm.data[i] += static_cast<float>(0.5 * timp + 0.35 * bell(t - 0.66, noteHz(96), 0.6));
    }
    return finish(pcm, 0.85, 0.15);
}

Pcm makeFailed() {
    // "Wah wah wah waaah": a muted trombone stepping down by semitones.
    Pcm pcm(1, samplesFor(2.5));
    // Start, length and note number. A length over 0.5 marks the last note, which alone gets
    // vibrato and the repeating plunger.
    const double notes[][3] = {{0.0, 0.36, 67}, {0.42, 0.36, 66}, {0.84, 0.36, 65}, {1.26, 1.05, 64}};
    for (const auto& n : notes) {
        Brass voice;
        Svf wah;
        size_t first = samplesFor(n[0]);
        for (size_t i = 0; i < samplesFor(n[1] + 0.2) && first + i < pcm.frames(); ++i) {
            double t = i * kDt;
            double vib = n[1] > 0.5 ? 0.35 * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, t * 2) : 0;
            double env = gate(t, n[1], 0.03, 0.15);
            double s = voice.next(noteHz(n[2] - 12 + vib), env, 1.0);
            // The plunger opens and closes once per note (twice on the long one).
            double open = n[1] > 0.5 ? 0.5 - 0.5 * std::cos(kTwoPi * t / 0.5) : std::sin(M_PI * std::min(1.0, t / n[1]));
            wah.set(350 + 1500 * open, 3.0);
            wah.process(s);
            pcm.data[first + i] += static_cast<float>(0.7 * wah.band + 0.3 * s);
        }
    }
    return finish(pcm, 0.85, 0.1);
}

}  // namespace assetgen
