/*
 * Builds the tune from small synthesised instruments that add their notes into one wrapping stereo
 * buffer. The accompaniment is laid down bar by bar with chordAt supplying the harmony, then the
 * melody is parsed from its text form and played on top, and echo, saturation and levelling treat
 * the finished mix. The drums draw from a single noise source, so adding or moving a hit changes
 * the noise in the hits after it.
 */
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/audio/Mixer.h"
#include "tools/assetgen/audio/Sounds.h"

// "Unending Moonwade": a bouncy tune in D major, 120 beats a minute, 24 bars
// (48 s) that loop without a seam: the buffer itself is a loop, so the last
// bar's tails ring on into the first, and the last bar turns back to the
// tonic of the first.

namespace assetgen {
namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr double kDt = 1.0 / kSampleRate;
constexpr double kBeat = 0.5;       // seconds
constexpr double kBar = 4 * kBeat;  // seconds
constexpr double kEighth = kBeat / 2;
constexpr int kBars = 24;

// Chords, one a bar (the last bar splits G | A).
struct Chord {
    int root;       // bass note (MIDI)
    int tones[3];   // voicing around middle C
};
const Chord kD = {50, {62, 66, 69}}, kA = {45, {61, 64, 69}}, kBm = {47, {62, 66, 71}}, kG = {43, {62, 67, 71}},
            kFsm = {42, {61, 66, 69}};

// Expects a bar from 0 to 23 and an eighth from 0 to 7; neither is checked. Only the last bar
// looks at the eighth, switching to A from its middle.
Chord chordAt(int bar, int eighth) {
    static const Chord* progression[kBars] = {&kD, &kA, &kBm, &kG,  &kD, &kA, &kBm, &kG,  &kD,  &kA, &kBm, &kG,
                                              &kG, &kA, &kFsm, &kBm, &kG, &kA, &kD,  &kD,  &kD,  &kA, &kBm, &kG};
    if (bar == kBars - 1 && eighth >= 4) return kA;
    return *progression[bar];
}

// The melody, bar by bar: "midi:eighths", "r:eighths" for a rest.
const char* const kMelody[kBars] = {
    "r:8", "r:8", "r:8", "r:6 69:1 73:1",
    // A
    "74:1 78:1 81:2 78:1 76:1 74:2", "73:1 76:1 81:2 76:1 73:1 69:2", "74:1 78:1 83:2 81:1 78:1 76:1 74:1",
    "79:3 78:1 76:2 r:2", "74:1 78:1 81:2 86:2 85:1 83:1", "81:3 76:1 73:2 76:2", "78:2 76:1 74:1 71:2 74:2",
    "76:4 r:1 74:1 76:1 78:1",
    // B
    "79:2 79:1 78:1 79:2 83:2", "81:2 81:1 79:1 81:2 85:2", "85:2 83:1 81:1 78:2 81:2", "83:3 81:1 78:4",
    "79:1 81:1 83:2 86:2 83:2", "85:1 83:1 81:2 85:2 88:2", "86:6 r:2", "r:4 81:1 83:1 85:1 86:1",
    // A, turning back to the start
    "86:1 85:1 81:2 78:1 76:1 74:2", "73:1 76:1 81:2 76:1 73:1 69:2", "74:1 78:1 83:2 81:1 78:1 76:1 74:1",
    "79:2 78:2 76:2 73:2",
};

// Start and length are in seconds, counted from the beginning of the loop.
struct Note {
    double start, length;
    int midi;
};

std::vector<Note> melody() {
    std::vector<Note> notes;
    for (int bar = 0; bar < kBars; ++bar) {
        std::istringstream in(kMelody[bar]);
        // The time restarts from the bar number, so a bar with a wrong sum of eighths cannot shift
        // the bars after it. In bar 3 the text "r:6 69:1" puts note 69 at 6 + 1.5 = 7.5 s.
        double t = bar * kBar;
        for (std::string token; in >> token;) {
            size_t colon = token.find(':');
            int eighths = std::stoi(token.substr(colon + 1));
            // A rest adds no note but still moves the time on below.
            if (token[0] != 'r') notes.push_back({t, eighths * kEighth, std::stoi(token.substr(0, colon))});
            t += eighths * kEighth;
        }
    }
    return notes;
}

void lead(LoopMix& mix, const Note& n) {
    size_t first = samplesFor(n.start), count = samplesFor(n.length + 0.25);
    // The second oscillator starts elsewhere in its cycle and runs 0.4 % sharp, about 7 cents, so
    // the two drift against each other and thicken the tone.
    double phaseA = 0, phaseB = 0.3;
    Svf lp;
    double hz = noteHz(n.midi);
    for (size_t i = 0; i < count; ++i) {
        double t = i * kDt;
        // Vibrato waits 0.18 s, so it hardly touches an eighth note, and then takes 0.25 s to
        // reach its full 0.12 semitone.
        double vib = t > 0.18 ? 0.12 * std::sin(kTwoPi * 5.5 * (t - 0.18)) * std::min(1.0, (t - 0.18) * 4) : 0;
        double f = hz * std::pow(2.0, vib / 12);
        phaseA += f * kDt;
        phaseB += f * 1.004 * kDt;
        phaseA -= std::floor(phaseA);
        phaseB -= std::floor(phaseB);
        double s = 0.6 * blepSquare(phaseA, f * kDt, 0.32) + 0.4 * blepSaw(phaseB, f * 1.004 * kDt);
        // Holding the gate for 92 % of the length separates repeated notes: an eighth of 0.25 s
        // gets 0.23 s.
        double env = gate(t, n.length * 0.92, 0.01, 0.06) * (0.75 + 0.25 * std::exp(-t / 0.1));
        // The cutoff drops from 4100 towards 900 Hz, which gives a bright attack and a mellow
        // hold.
        lp.set(900 + 3200 * std::exp(-t / 0.25), 0.8);
        lp.process(s);
        mix.add(first + i, 0.16 * lp.low * env, 0.1);
    }
}

void bell(LoopMix& mix, double start, int midi, double level, double pan) {
    size_t first = samplesFor(start);
    double hz = noteHz(midi);
    for (size_t i = 0; i < samplesFor(0.9); ++i) {
        double t = i * kDt;
        // The pitch is fixed, so the phase can come straight from t. The upper partial sits just
        // off the third harmonic and has the shorter decay.
        double s = std::sin(kTwoPi * hz * t) * pluck(t, 0.002, 0.35) + 0.3 * std::sin(kTwoPi * hz * 3.01 * t) * pluck(t, 0.001, 0.12);
        mix.add(first + i, level * s, pan);
    }
}

void stab(LoopMix& mix, double start, int midi, double pan) {
    size_t first = samplesFor(start);
    double hz = noteHz(midi), phase = 0;
    Svf lp;
    for (size_t i = 0; i < samplesFor(0.3); ++i) {
        double t = i * kDt;
        phase += hz * kDt;
        phase -= std::floor(phase);
        lp.set(700 + 2600 * std::exp(-t / 0.05), 1.2);
        lp.process(blepSaw(phase, hz * kDt));
        mix.add(first + i, 0.06 * lp.low * pluck(t, 0.003, 0.08), pan);
    }
}

void pad(LoopMix& mix, double start, double length, int midi, double pan) {
    size_t first = samplesFor(start);
    double hz = noteHz(midi), pa = 0, pb = 0.5;
    Svf lp;
    lp.set(1100, 0.7);
    for (size_t i = 0; i < samplesFor(length + 0.4); ++i) {
        double t = i * kDt;
        pa += hz * 0.997 * kDt;
        pb += hz * 1.003 * kDt;
        pa -= std::floor(pa);
        pb -= std::floor(pb);
        lp.process(blepSaw(pa, hz * kDt) + blepSaw(pb, hz * kDt));
        // The gate runs 0.35 s past the given length, so a chord is still sounding while the next
        // one swells over its 0.25 s attack.
        mix.add(first + i, 0.022 * lp.low * gate(t, length + 0.35, 0.25, 0.4), pan);
    }
}

void bass(LoopMix& mix, double start, double length, int midi) {
    size_t first = samplesFor(start);
    double hz = noteHz(midi), phase = 0;
    Svf lp;
    for (size_t i = 0; i < samplesFor(length + 0.05); ++i) {
        double t = i * kDt;
        phase += hz * kDt;
        phase -= std::floor(phase);
        lp.set(300 + 900 * std::exp(-t / 0.06), 1.0);
        lp.process(blepSquare(phase, hz * kDt, 0.5));
        // The sine uses the same phase as the square, so the two stay in step and the low end
        // remains firm as the filter closes.
        double s = 0.6 * lp.low + 0.5 * std::sin(kTwoPi * phase);
        mix.add(first + i, 0.2 * s * gate(t, length, 0.004, 0.03), 0);
    }
}

void kick(LoopMix& mix, double start, Noise& noise) {
    size_t first = samplesFor(start);
    double phase = 0;
    for (size_t i = 0; i < samplesFor(0.4); ++i) {
        double t = i * kDt;
        // The pitch dives from 158 to 48 Hz; the noise in the next line adds a very short click to
        // the front.
        phase += (48 + 110 * std::exp(-t / 0.035)) * kDt;
        double s = std::sin(kTwoPi * phase) * pluck(t, 0.001, 0.16) + 0.3 * noise.white() * pluck(t, 0.0003, 0.002);
        mix.add(first + i, 0.42 * s, 0);
    }
}

void snare(LoopMix& mix, double start, Noise& noise, double level) {
    size_t first = samplesFor(start);
    Svf band;
    band.set(1900, 0.7);
    for (size_t i = 0; i < samplesFor(0.3); ++i) {
        double t = i * kDt;
        band.process(noise.white());
        // A hand clap's three quick bursts on top of the drum.
        double clap = 0;
        for (double d : {0.0, 0.011, 0.022}) clap += pluck(t - d, 0.0005, 0.008);
        double s = band.band * (pluck(t, 0.001, 0.09) + 0.5 * clap) + 0.5 * std::sin(kTwoPi * 190 * t) * pluck(t, 0.001, 0.05);
        mix.add(first + i, level * 0.3 * s, 0.05);
    }
}

void hat(LoopMix& mix, double start, Noise& noise, double decay, double level) {
    size_t first = samplesFor(start);
    Svf hp;
    hp.set(8000, 0.8);
    // The rendered length follows the decay: 0.15 s for a closed hat at 0.025 and 0.72 s for an
    // open one at 0.12.
    for (size_t i = 0; i < samplesFor(decay * 6); ++i) {
        double t = i * kDt;
        hp.process(noise.white());
        mix.add(first + i, level * 0.12 * hp.high * pluck(t, 0.0005, decay), -0.25);
    }
}

void crash(LoopMix& mix, double start, Noise& noise) {
    size_t first = samplesFor(start);
    Svf hp;
    hp.set(5200, 0.6);
    for (size_t i = 0; i < samplesFor(2.0); ++i) {
        double t = i * kDt;
        hp.process(noise.white());
        // Both sides get the same noise, but the right decays slightly faster, so the tail leans
        // to the left.
        mix.addStereo(first + i, 0.07 * hp.high * pluck(t, 0.002, 0.6), 0.07 * hp.high * pluck(t, 0.002, 0.55));
    }
}

}  // namespace

Pcm makeMusic() {
    LoopMix mix(samplesFor(kBars * kBar));
    Noise noise(2024);
    for (int bar = 0; bar < kBars; ++bar) {
        double t0 = bar * kBar;
        const bool intro = bar < 4, lastBar = bar == kBars - 1;
        // Drums.
        if (bar % 8 == 0 || bar == 12) crash(mix, t0, noise);
        for (int e = 0; e < 8; ++e) {
            double t = t0 + e * kEighth;
            // The extra kick on the last eighth comes in odd bars and the open hat in even ones,
            // so the two never meet. The snare stays out for the first two bars.
            if (e == 0 || e == 3 || e == 4 || (e == 7 && bar % 2 == 1)) kick(mix, t, noise);
            if ((e == 2 || e == 6) && !(intro && bar < 2)) snare(mix, t, noise, 1.0);
            bool open = e == 7 && bar % 2 == 0;
            hat(mix, t, noise, open ? 0.12 : 0.025, e % 2 ? 1.0 : 0.6);
        }
        if (lastBar || bar == 11) {
            // A snare run up to the next bar.
            for (int s = 0; s < 4; ++s) snare(mix, t0 + 3 * kBeat + s * kEighth / 2, noise, 0.5 + s * 0.15);
        }
        // Bass: root on the beat, octave on the off-beat.
        for (int e = 0; e < 8; ++e) {
            // Asking for the chord on every eighth lets the bass follow the change in the middle
            // of the last bar.
            Chord c = chordAt(bar, e);
            bass(mix, t0 + e * kEighth, kEighth * 0.85, c.root + (e % 2 ? 12 : 0));
        }
        // Off-beat chord stabs and a soft pad under them.
        for (int e = 1; e < 8; e += 2) {
            Chord c = chordAt(bar, e);
            for (int k = 0; k < 3; ++k) stab(mix, t0 + e * kEighth, c.tones[k], -0.4 + 0.4 * k);
        }
        // The pad comes in two halves per bar for the same reason, even where the chord stays.
        for (int half = 0; half < 2; ++half) {
            Chord c = chordAt(bar, half * 4);
            // The lowest tone keeps its pitch and the other two drop an octave: D, written 62, 66,
            // 69, sounds as 62, 54, 57.
            for (int k = 0; k < 3; ++k) pad(mix, t0 + half * 2 * kBeat, 2 * kBeat, c.tones[k] - 12 + (k == 0 ? 12 : 0), -0.6 + 0.6 * k);
        }
        // The intro's bells climb the chord.
        if (intro) {
            for (int e = 0; e < 8; ++e) {
                Chord c = chordAt(bar, e);
                // Cycles through the three tones an octave up, with the last two notes another
                // octave higher. For D that gives 74, 78, 81, 74, 78, 81, 86, 90.
                bell(mix, t0 + e * kEighth, c.tones[e % 3] + 12 + (e >= 6 ? 12 : 0), 0.05, 0.5);
            }
        }
    }
    for (const Note& n : melody()) lead(mix, n);
    Pcm& pcm = mix.pcm();
    // The delay is three eighths, 0.75 s, so the repeats fall on the beat grid.
    loopEcho(pcm, 3 * kEighth, 0.35, 0.3);
    removeDc(pcm);
    // Bringing the peak to 1 first gives the curve below a known drive, however loud the sum of
    // the instruments was.
    normalize(pcm, 1.0);
    // Gentle saturation to glue the mix, then the final level.
    for (float& s : pcm.data) s = static_cast<float>(std::tanh(1.3 * s) / std::tanh(1.3));
    normalize(pcm, 0.75);
    return pcm;
}

}  // namespace assetgen
