#include "app/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>

namespace app {

namespace {

constexpr double kSr = SoundSynth::SampleRate;
constexpr double kTau = 2.0 * std::numbers::pi;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Sine of a phase in [0, 1) from a table: std::sin per sample made start-up slow.
float FastSine(double phase) {
    static constexpr int N = 4096;
    static const std::vector<float> table = [] {
        std::vector<float> t(N + 1);
        for (int i = 0; i <= N; ++i) t[i] = static_cast<float>(std::sin(kTau * i / N));
        return t;
    }();
    const double x = phase * N;
    const int i = static_cast<int>(x);
    const float frac = static_cast<float>(x - i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// One voice: an oscillator with a pitch sweep, an envelope and optional filters.
struct Note {
    double start = 0.0;  // seconds
    double dur = 0.1;    // seconds
    double f0 = 440.0;   // Hz at start
    double f1 = -1.0;    // Hz at end (exponential sweep); < 0 keeps f0
    Wave wave = Wave::Sine;
    double amp = 0.5;
    double attack = 0.004;  // linear rise
    double decay = 0.0;     // exponential fall time constant; 0 = flat until the end
    double release = 0.01;  // linear fade at the very end, against clicks
    double vibratoHz = 0.0, vibratoSemis = 0.0;
    double tremoloHz = 0.0, tremoloDepth = 0.0;
    double lowpass = 0.0, lowpassEnd = -1.0;  // Hz; 0 = none
    double highpass = 0.0;                    // Hz; 0 = none
    double pan = 0.0;                         // unused in mono, kept for recipes' intent
    uint32_t seed = 1;
};

struct Buf {
    std::vector<float> s;
    bool wrap = false;  // music: tails run over into the start, so the loop is seamless

    explicit Buf(double seconds = 0.0) : s(static_cast<size_t>(seconds * kSr), 0.f) {}

    void Add(const Note& n) {
        const size_t begin = static_cast<size_t>(std::max(0.0, n.start) * kSr);
        const size_t count = static_cast<size_t>(n.dur * kSr);
        if (count == 0) return;
        if (!wrap && s.size() < begin + count) s.resize(begin + count, 0.f);
        if (s.empty()) return;
        double phase = 0.0;
        double lp = 0.0, hpIn = 0.0, hpOut = 0.0;
        uint32_t rng = n.seed * 2654435761u + 12345u;
        // Sweeps and decays advance by a constant factor per sample: no pow or exp in the loop.
        double f = n.f0;
        const double fStep = n.f1 > 0 ? std::pow(n.f1 / n.f0, 1.0 / count) : 1.0;
        const double lpEnd = n.lowpassEnd < 0 ? n.lowpass : n.lowpassEnd;
        double fc = n.lowpass;
        const double fcStep = n.lowpass > 0 ? std::pow(lpEnd / n.lowpass, 1.0 / count) : 1.0;
        double lpA = 0.0;
        const double decayStep = n.decay > 0 ? std::exp(-1.0 / (n.decay * kSr)) : 1.0;
        double decayEnv = 1.0;
        const double hpA =
            n.highpass > 0 ? (1.0 / (kTau * n.highpass)) / (1.0 / (kTau * n.highpass) + 1.0 / kSr) : 0;
        double vib = 1.0;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSr;
            if (n.vibratoHz > 0 && (i & 15) == 0)
                vib = std::exp2(n.vibratoSemis / 12.0 * std::sin(kTau * n.vibratoHz * t));
            phase += f * vib / kSr;
            phase -= std::floor(phase);
            f *= fStep;
            double x = 0.0;
            switch (n.wave) {
                case Wave::Sine:
                    x = FastSine(phase);
                    break;
                case Wave::Triangle:
                    x = 4.0 * std::abs(phase - 0.5) - 1.0;
                    break;
                case Wave::Square:
                    x = phase < 0.5 ? 0.7 : -0.7;
                    break;
                case Wave::Saw:
                    x = 2.0 * phase - 1.0;
                    break;
                case Wave::Noise:
                    rng = rng * 1664525u + 1013904223u;
                    x = static_cast<double>(rng >> 8) / static_cast<double>(1u << 23) - 1.0;
                    break;
            }
            if (n.lowpass > 0) {
                if ((i & 15) == 0) lpA = 1.0 - std::exp(-kTau * fc / kSr);
                fc *= fcStep;
                lp += lpA * (x - lp);
                x = lp;
            }
            if (n.highpass > 0) {
                hpOut = hpA * (hpOut + x - hpIn);
                hpIn = x;
                x = hpOut;
            }
            double env = 1.0;
            if (t < n.attack) {
                env = t / n.attack;
            } else {
                env = decayEnv;
                decayEnv *= decayStep;
                if (decayEnv < 1e-4) break;  // inaudible from here on
            }
            const double left = n.dur - t;
            if (left < n.release) env *= std::max(0.0, left / n.release);
            if (n.tremoloHz > 0) env *= 1.0 - n.tremoloDepth * (0.5 + 0.5 * std::sin(kTau * n.tremoloHz * t));
            size_t at = begin + i;
            if (wrap) at %= s.size();
            s[at] += static_cast<float>(x * env * n.amp);
        }
    }

    // Inharmonic partials: bells, coins, glass.
    void Bell(double start, double f, double dur, double amp, double bright = 1.0) {
        static constexpr double ratio[] = {1.0, 2.76, 5.40, 8.93};
        static constexpr double level[] = {1.0, 0.5, 0.25, 0.12};
        for (int k = 0; k < 4; ++k)
            Add({.start = start,
                 .dur = dur,
                 .f0 = f * ratio[k],
                 .amp = amp * level[k] * (k ? bright : 1.0),
                 .attack = 0.002,
                 .decay = dur / (2.0 + 1.5 * k)});
    }

    void Noise(double start, double dur, double amp, double lp, double lpEnd = -1, double hp = 0,
               double decay = 0, uint32_t seed = 7) {
        Add({.start = start,
             .dur = dur,
             .wave = Wave::Noise,
             .amp = amp,
             .attack = 0.002,
             .decay = decay,
             .lowpass = lp,
             .lowpassEnd = lpEnd,
             .highpass = hp,
             .seed = seed});
    }

    void Tone(double start, double dur, double f0, double f1, Wave w, double amp, double decay = 0,
              double attack = 0.004) {
        Add({.start = start,
             .dur = dur,
             .f0 = f0,
             .f1 = f1,
             .wave = w,
             .amp = amp,
             .attack = attack,
             .decay = decay});
    }

    void Normalize(float peak) {
        float m = 0.f;
        for (float v : s) m = std::max(m, std::abs(v));
        if (m <= 1e-6f) return;
        // Scale to the peak through a gentle soft clip (a rational tanh), so loud mixes stay round.
        const float k = peak / m;
        auto soft = [](float x) { return x * (27.f + x * x) / (27.f + 9.f * x * x); };
        const float norm = soft(1.1f);
        for (float& v : s) v = soft(std::clamp(v * k * 1.1f, -3.f, 3.f)) / norm;
    }
};

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

uint32_t Hash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

struct Rng {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo)); }
    double Value() { return static_cast<double>(Next()) / static_cast<double>(1u << 24); }
};

// ---- effect recipes -------------------------------------------------------------------------

void Pop(Buf& b, double t, double f, double amp) {
    b.Tone(t, 0.09, f, f * 0.35, Wave::Sine, amp, 0.04, 0.001);
    b.Noise(t, 0.02, amp * 0.4, 6000, 2000, 800, 0.006, Hash("pop") + static_cast<uint32_t>(f));
}

void Zap(Buf& b, double t, double f0, double f1, double dur, double amp) {
    b.Add({.start = t,
           .dur = dur,
           .f0 = f0,
           .f1 = f1,
           .wave = Wave::Saw,
           .amp = amp,
           .attack = 0.003,
           .decay = dur * 0.6,
           .lowpass = 5000,
           .lowpassEnd = 1500});
    b.Tone(t, dur, f0 * 0.5, f1 * 0.5, Wave::Square, amp * 0.3, dur * 0.5);
}

void Boom(Buf& b, double t, double amp, double len = 0.7) {
    b.Tone(t, 0.35, 130, 38, Wave::Sine, amp, 0.12, 0.001);
    b.Noise(t, len, amp * 0.9, 2500, 180, 0, len * 0.3, 99);
    b.Noise(t, 0.05, amp * 0.5, 8000, 3000, 1000, 0.02, 5);
}

void Shatter(Buf& b, double t, double amp, uint32_t seed) {
    b.Noise(t, 0.35, amp * 0.6, 12000, 5000, 2500, 0.08, seed);
    Rng r{seed};
    for (int i = 0; i < 7; ++i) b.Bell(t + r.Value() * 0.12, 2200 + r.Value() * 3000, 0.25, amp * 0.18);
}

void Arpeggio(Buf& b, double t, double root, std::initializer_list<int> steps, double gap, double len, Wave w,
              double amp) {
    double at = t;
    for (int s : steps) {
        b.Tone(at, len, Midi(root + s), -1, w, amp, len * 0.4);
        b.Tone(at, len, Midi(root + s + 12), -1, Wave::Sine, amp * 0.25, len * 0.3);
        at += gap;
    }
}

void Formant(Buf& b, double t, double dur, double f0, double f1, double vowel0, double vowel1, double amp) {
    // A sawtooth through a sweeping low-pass reads as a cartoon voice.
    b.Add({.start = t,
           .dur = dur,
           .f0 = f0,
           .f1 = f1,
           .wave = Wave::Saw,
           .amp = amp,
           .attack = 0.03,
           .release = 0.08,
           .vibratoHz = 6,
           .vibratoSemis = 0.4,
           .lowpass = vowel0,
           .lowpassEnd = vowel1});
    b.Add({.start = t,
           .dur = dur,
           .f0 = f0 * 2,
           .f1 = f1 * 2,
           .wave = Wave::Triangle,
           .amp = amp * 0.3,
           .attack = 0.03,
           .release = 0.08,
           .vibratoHz = 6,
           .vibratoSemis = 0.4});
}

using Recipe = std::function<void(Buf&)>;

const std::map<std::string, Recipe, std::less<>>& Recipes() {
    static const std::map<std::string, Recipe, std::less<>> recipes = {
        {"Buy",
         [](Buf& b) {
             b.Bell(0, 1318, 0.5, 0.5);
             b.Bell(0.09, 1760, 0.6, 0.5);
         }},
        {"Stamp",
         [](Buf& b) {
             b.Tone(0, 0.18, 180, 60, Wave::Sine, 0.9, 0.05, 0.001);
             b.Noise(0, 0.06, 0.6, 4000, 800, 200, 0.015);
         }},
        {"DailySpinBonus",
         [](Buf& b) {
             Arpeggio(b, 0, 72, {0, 4, 7, 12, 16, 19, 24}, 0.06, 0.25, Wave::Triangle, 0.4);
         }},
        {"RainbowHeartCreate",
         [](Buf& b) {
             for (int i = 0; i < 8; ++i)
                 b.Add({.start = i * 0.04,
                        .dur = 0.35,
                        .f0 = Midi(76 + i * 2),
                        .wave = Wave::Sine,
                        .amp = 0.3,
                        .decay = 0.12,
                        .vibratoHz = 9,
                        .vibratoSemis = 0.3});
             b.Noise(0, 0.4, 0.15, 9000, 14000, 4000, 0.15);
         }},
        {"RainbowHeartCrush",
         [](Buf& b) {
             Rng r{3};
             for (int i = 0; i < 12; ++i) b.Bell(i * 0.03, Midi(96 - i * 2 + r.Range(0, 3)), 0.3, 0.22);
             Boom(b, 0, 0.4, 0.4);
         }},
        {"GoldCoins",
         [](Buf& b) {
             Rng r{11};
             for (int i = 0; i < 6; ++i)
                 b.Bell(i * 0.07 + r.Value() * 0.02, 1500 + r.Value() * 900, 0.35, 0.35);
         }},
        {"MissionGet",
         [](Buf& b) {
             b.Bell(0, Midi(84), 0.5, 0.45);
             b.Bell(0.11, Midi(91), 0.7, 0.45);
         }},
        {"TargetIsReached",
         [](Buf& b) {
             Arpeggio(b, 0, 67, {0, 4, 7, 12}, 0.1, 0.4, Wave::Square, 0.25);
             for (int s : {0, 4, 7}) b.Tone(0.42, 0.7, Midi(79 + s), -1, Wave::Triangle, 0.3, 0.35, 0.01);
         }},
        {"NoMoreMoves",
         [](Buf& b) {
             b.Tone(0, 0.28, Midi(67), -1, Wave::Triangle, 0.5, 0.2);
             b.Add({.start = 0.28,
                    .dur = 0.6,
                    .f0 = Midi(62),
                    .f1 = Midi(60),
                    .wave = Wave::Triangle,
                    .amp = 0.5,
                    .decay = 0.35,
                    .vibratoHz = 5,
                    .vibratoSemis = 0.3});
         }},
        {"Shuffle",
         [](Buf& b) {
             for (int i = 0; i < 3; ++i) b.Noise(i * 0.12, 0.16, 0.5, 1200, 6000, 400, 0, 20 + i);
         }},
        {"TimeWarrning",
         [](Buf& b) {
             b.Tone(0, 0.08, 1760, -1, Wave::Square, 0.35, 0.03, 0.001);
             b.Tone(0.25, 0.08, 1320, -1, Wave::Square, 0.35, 0.03, 0.001);
         }},
        {"YouWin",
         [](Buf& b) {
             Arpeggio(b, 0, 72, {0, 4, 7, 12, 7, 12, 16}, 0.11, 0.35, Wave::Square, 0.22);
             for (int s : {0, 4, 7, 12}) b.Tone(0.8, 1.1, Midi(72 + s), -1, Wave::Triangle, 0.3, 0.5, 0.02);
         }},
        {"YouWinFire",
         [](Buf& b) {
             b.Noise(0, 0.5, 0.35, 800, 7000, 300, 0, 41);
             Boom(b, 0.5, 0.5, 0.5);
             Rng r{42};
             for (int i = 0; i < 18; ++i)
                 b.Noise(0.6 + r.Value() * 0.6, 0.02, 0.35, 9000, -1, 2000, 0.008, i);
         }},
        {"YouWinVoice", [](Buf& b) { Formant(b, 0, 0.55, 330, 520, 900, 2600, 0.45); }},
        {"YouLose",
         [](Buf& b) {
             double at = 0;
             for (int s : {67, 66, 65}) {
                 b.Add({.start = at,
                        .dur = 0.32,
                        .f0 = Midi(s),
                        .wave = Wave::Saw,
                        .amp = 0.35,
                        .attack = 0.02,
                        .decay = 0.4,
                        .lowpass = 1800});
                 at += 0.34;
             }
             b.Add({.start = at,
                    .dur = 0.9,
                    .f0 = Midi(64),
                    .f1 = Midi(63),
                    .wave = Wave::Saw,
                    .amp = 0.35,
                    .attack = 0.02,
                    .decay = 0.6,
                    .vibratoHz = 5,
                    .vibratoSemis = 0.5,
                    .lowpass = 1600});
         }},
        {"YouLoseVoice",
         [](Buf& b) {
             Formant(b, 0, 0.25, 300, 280, 1500, 900, 0.4);
             Formant(b, 0.3, 0.5, 260, 180, 1200, 500, 0.4);
         }},
        {"BoosterShaker",
         [](Buf& b) {
             for (int i = 0; i < 8; ++i) b.Noise(i * 0.06, 0.05, 0.45, 9000, -1, 3000, 0.02, 60 + i);
         }},
        {"BoosterSpoon",
         [](Buf& b) {
             b.Bell(0, 2100, 0.45, 0.45, 1.4);
             b.Bell(0.12, 2600, 0.35, 0.3, 1.4);
         }},
        {"BoosterHand",
         [](Buf& b) {
             b.Noise(0, 0.22, 0.4, 500, 4000, 200, 0, 70);
             Pop(b, 0.2, 700, 0.6);
         }},
        {"ChipCrush",
         [](Buf& b) {
             Pop(b, 0, 950, 0.7);
             b.Bell(0.005, 2400, 0.12, 0.12);
         }},
        {"ChipDrop", [](Buf& b) { b.Tone(0, 0.06, 420, 300, Wave::Sine, 0.5, 0.02, 0.001); }},
        {"BombCrush", [](Buf& b) { Boom(b, 0, 0.9); }},
        {"CreateBomb",
         [](Buf& b) {
             Zap(b, 0, 300, 1400, 0.25, 0.45);
             b.Bell(0.2, 1760, 0.3, 0.25);
         }},
        {"CreateColorBomb",
         [](Buf& b) {
             Zap(b, 0, 200, 2000, 0.35, 0.35);
             Arpeggio(b, 0.25, 79, {0, 4, 7, 11, 14}, 0.04, 0.3, Wave::Sine, 0.3);
         }},
        {"CreateCrossBomb",
         [](Buf& b) {
             Zap(b, 0, 300, 1200, 0.18, 0.4);
             Zap(b, 0.14, 400, 1800, 0.18, 0.4);
         }},
        {"ColorBombCrush",
         [](Buf& b) {
             Zap(b, 0, 2400, 150, 0.6, 0.45);
             Boom(b, 0.1, 0.5, 0.6);
             Rng r{5};
             for (int i = 0; i < 10; ++i) b.Bell(0.1 + i * 0.05, 1800 + r.Value() * 2500, 0.25, 0.15);
         }},
        {"CrossBombCrush",
         [](Buf& b) {
             Zap(b, 0, 2200, 200, 0.35, 0.5);
             Boom(b, 0.02, 0.45, 0.45);
         }},
        {"LadybirdCreate",
         [](Buf& b) {
             b.Add({.start = 0,
                    .dur = 0.45,
                    .f0 = 180,
                    .f1 = 260,
                    .wave = Wave::Saw,
                    .amp = 0.35,
                    .attack = 0.02,
                    .release = 0.08,
                    .tremoloHz = 38,
                    .tremoloDepth = 0.8,
                    .lowpass = 2500});
         }},
        {"LadybirdCrush",
         [](Buf& b) {
             b.Add({.start = 0,
                    .dur = 0.25,
                    .f0 = 260,
                    .f1 = 160,
                    .wave = Wave::Saw,
                    .amp = 0.3,
                    .release = 0.05,
                    .tremoloHz = 38,
                    .tremoloDepth = 0.8,
                    .lowpass = 2500});
             Pop(b, 0.2, 800, 0.6);
         }},
        {"SugarCreate",
         [](Buf& b) {
             Arpeggio(b, 0, 84, {0, 7, 12}, 0.05, 0.3, Wave::Sine, 0.35);
         }},
        {"SugarCrush",
         [](Buf& b) {
             Arpeggio(b, 0, 84, {12, 7, 4, 0}, 0.06, 0.35, Wave::Triangle, 0.35);
             b.Noise(0, 0.3, 0.12, 9000, 12000, 5000, 0.1);
         }},
        {"BunnyCrush",
         [](Buf& b) {
             b.Tone(0, 0.12, 220, 660, Wave::Sine, 0.6, 0, 0.002);
             b.Tone(0.12, 0.2, 660, 330, Wave::Sine, 0.6, 0.1);
         }},
        {"StoneCrush",
         [](Buf& b) {
             Rng r{17};
             for (int i = 0; i < 6; ++i) b.Noise(r.Value() * 0.12, 0.08, 0.5, 1800, 500, 100, 0.03, 80 + i);
             b.Tone(0, 0.2, 110, 60, Wave::Sine, 0.5, 0.07, 0.001);
         }},
        {"BreakIce", [](Buf& b) { Shatter(b, 0, 0.7, 90); }},
        {"GlassCreate",
         [](Buf& b) {
             b.Bell(0, 2637, 0.6, 0.35, 1.2);
             b.Bell(0.05, 3520, 0.5, 0.2, 1.2);
         }},
        {"GlassCrush", [](Buf& b) { Shatter(b, 0, 0.65, 91); }},
        {"JellyCrush",
         [](Buf& b) {
             b.Add({.start = 0,
                    .dur = 0.3,
                    .f0 = 300,
                    .f1 = 120,
                    .wave = Wave::Sine,
                    .amp = 0.6,
                    .decay = 0.12,
                    .vibratoHz = 22,
                    .vibratoSemis = 2.5});
             b.Noise(0, 0.1, 0.25, 900, 300, 0, 0.04, 93);
         }},
        {"ChocolateCrush",
         [](Buf& b) {
             b.Tone(0, 0.15, 160, 70, Wave::Sine, 0.6, 0.05, 0.001);
             for (int i = 0; i < 4; ++i) b.Noise(i * 0.03, 0.05, 0.4, 3000, 900, 300, 0.015, 94 + i);
         }},
        {"CandleCrush", [](Buf& b) { b.Noise(0, 0.4, 0.55, 600, 200, 80, 0.12, 98); }},
        {"KeyBox",
         [](Buf& b) {
             Rng r{23};
             for (int i = 0; i < 4; ++i) b.Bell(i * 0.05, 3000 + r.Value() * 1500, 0.2, 0.25, 1.5);
         }},
        {"KeyBoxCrush",
         [](Buf& b) {
             b.Noise(0, 0.04, 0.6, 6000, 2000, 600, 0.01, 101);
             b.Tone(0.05, 0.12, 900, 600, Wave::Square, 0.3, 0.04, 0.001);
             b.Bell(0.1, 2400, 0.3, 0.3);
         }},
        {"ThornMove", [](Buf& b) { b.Noise(0, 0.3, 0.45, 2500, 1200, 700, 0, 102); }},
        {"WeedCreate",
         [](Buf& b) {
             for (int i = 0; i < 5; ++i) b.Noise(i * 0.05, 0.06, 0.35, 5000, 2000, 1500, 0.02, 103 + i);
         }},
        {"WeedCrush",
         [](Buf& b) {
             b.Noise(0, 0.05, 0.6, 9000, 4000, 2500, 0.015, 110);
             b.Noise(0.08, 0.05, 0.5, 9000, 4000, 2500, 0.015, 111);
         }},
        {"BlockCrush",
         [](Buf& b) {
             b.Tone(0, 0.18, 200, 90, Wave::Triangle, 0.5, 0.06, 0.001);
             b.Noise(0, 0.2, 0.45, 2500, 600, 200, 0.06, 120);
         }},
        {"SandCrush", [](Buf& b) { b.Noise(0, 0.35, 0.5, 3500, 900, 400, 0.1, 121); }},
        // A soft wet spread with a small rising blip as the jam takes the cell.
        {"JamCreate",
         [](Buf& b) {
             b.Add({.start = 0,
                    .dur = 0.22,
                    .f0 = 180,
                    .f1 = 340,
                    .wave = Wave::Sine,
                    .amp = 0.55,
                    .decay = 0.1,
                    .vibratoHz = 16,
                    .vibratoSemis = 1.5});
             b.Noise(0, 0.12, 0.2, 1200, 400, 100, 0.05, 122);
         }},
        // Short and quiet: it plays on every button.
        {"UIButton",
         [](Buf& b) {
             b.Tone(0, 0.06, 1320, 990, Wave::Triangle, 0.5, 0.02, 0.001);
             b.Noise(0, 0.015, 0.2, 7000, 3000, 1500, 0.005, 123);
         }},
    };
    return recipes;
}

// ---- music --------------------------------------------------------------------------------

struct Arrangement {
    double bpm;
    int root;                      // midi note of the key
    std::vector<int> scale;        // semitone steps of the mode
    std::vector<int> progression;  // scale degree of each bar's chord
    double swing;
    bool drums;
};

Arrangement ArrangementFor(std::string_view name) {
    static const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    static const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
    if (name == "Menu") return {96, 53, major, {0, 5, 3, 4, 0, 5, 1, 4}, 0.0, false};
    if (name == "Map") return {116, 55, major, {0, 3, 4, 0, 5, 3, 1, 4}, 0.1, true};
    if (name == "Field") return {124, 50, major, {0, 5, 3, 4, 0, 5, 3, 4}, 0.0, true};
    if (name == "Boss" || name == "Duel") return {132, 52, minor, {0, 5, 6, 4, 0, 5, 3, 4}, 0.0, true};
    const uint32_t h = Hash(name);
    Rng r{h};
    Arrangement a{
        100.0 + r.Range(0, 30), 48 + r.Range(0, 10), (h & 1) ? major : minor, {}, 0.0, (h & 2) != 0};
    a.progression.push_back(0);
    for (int i = 1; i < 7; ++i) a.progression.push_back(r.Range(1, 6));
    a.progression.push_back(4);
    return a;
}

SynthSound MusicFor(std::string_view name) {
    const Arrangement a = ArrangementFor(name);
    const double beat = 60.0 / a.bpm;
    const int bars = static_cast<int>(a.progression.size());
    Buf b(bars * 4 * beat);
    b.wrap = true;
    Rng r{Hash(name) ^ 0x5bd1e995u};
    auto degree = [&](int d) {
        const int n = static_cast<int>(a.scale.size());
        const int oct = d >= 0 ? d / n : -((-d + n - 1) / n);
        return a.root + 12 * oct + a.scale[((d % n) + n) % n];
    };
    int melody = 7;
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const int chord = a.progression[bar];
        // pad: a soft triad over the whole bar
        for (int k : {0, 2, 4})
            b.Add({.start = t0,
                   .dur = 4 * beat,
                   .f0 = Midi(degree(chord + k) + 12),
                   .wave = Wave::Triangle,
                   .amp = 0.07,
                   .attack = 0.25,
                   .release = 0.3,
                   .vibratoHz = 4,
                   .vibratoSemis = 0.08});
        // bass on the eighths
        for (int e = 0; e < 8; ++e) {
            const int note = degree(chord) - 12 + ((e % 4 == 3) ? 7 : 0);
            b.Add({.start = t0 + e * beat / 2,
                   .dur = beat / 2 * 0.9,
                   .f0 = Midi(note),
                   .wave = Wave::Square,
                   .amp = 0.14,
                   .attack = 0.005,
                   .decay = beat * 0.4,
                   .lowpass = 700});
        }
        // arpeggio on the sixteenths
        for (int s = 0; s < 16; ++s) {
            static constexpr int pattern[] = {0, 2, 4, 7, 4, 2, 0, 4};
            const double swing = (s % 2) ? a.swing * beat / 4 : 0.0;
            b.Add({.start = t0 + s * beat / 4 + swing,
                   .dur = beat / 4,
                   .f0 = Midi(degree(chord + pattern[s % 8]) + 12),
                   .wave = Wave::Square,
                   .amp = 0.035,
                   .attack = 0.002,
                   .decay = beat / 8,
                   .lowpass = 2500});
        }
        // melody: a walk on the scale, resting every fourth bar
        if (bar % 4 != 3) {
            double at = 0.0;
            while (at < 4.0 - 1e-9) {
                const double len = (r.Value() < 0.6) ? 0.5 : 1.0;
                if (r.Value() < 0.85) {
                    melody += r.Range(-2, 3);
                    melody = std::clamp(melody, 4, 12);
                    b.Add({.start = t0 + at * beat,
                           .dur = len * beat * 0.95,
                           .f0 = Midi(degree(melody) + 12),
                           .wave = Wave::Triangle,
                           .amp = 0.16,
                           .attack = 0.01,
                           .decay = len * beat * 0.8,
                           .vibratoHz = 5.5,
                           .vibratoSemis = 0.15});
                    b.Add({.start = t0 + at * beat,
                           .dur = len * beat * 0.95,
                           .f0 = Midi(degree(melody) + 24),
                           .wave = Wave::Sine,
                           .amp = 0.05,
                           .decay = len * beat * 0.5});
                }
                at += len;
            }
        }
        if (a.drums) {
            for (int q = 0; q < 4; ++q) {
                const double t = t0 + q * beat;
                if (q % 2 == 0)
                    b.Tone(t, 0.18, 140, 45, Wave::Sine, 0.35, 0.07, 0.001);
                else
                    b.Noise(t, 0.14, 0.14, 7000, 2500, 900, 0.05, 200 + bar);
                b.Noise(t + beat / 2, 0.04, 0.05, 12000, -1, 6000, 0.012, 300 + q);
                b.Noise(t, 0.03, 0.04, 12000, -1, 6000, 0.01, 400 + q);
            }
        }
    }
    b.Normalize(0.8f);
    SynthSound out;
    out.samples = std::move(b.s);
    out.loop = true;
    return out;
}

}  // namespace

float SynthSound::Seconds() const { return static_cast<float>(samples.size() / kSr); }

const std::vector<std::string>& SoundSynth::EffectNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, _] : Recipes()) v.push_back(name);
        return v;
    }();
    return names;
}

const std::vector<std::string>& SoundSynth::TrackNames() {
    static const std::vector<std::string> names = {"Menu", "Map", "Field", "Boss"};
    return names;
}

bool SoundSynth::HasEffectRecipe(std::string_view name) { return Recipes().count(name) > 0; }

SynthSound SoundSynth::Effect(std::string_view name) {
    Buf b;
    const auto& recipes = Recipes();
    if (auto it = recipes.find(name); it != recipes.end()) {
        it->second(b);
    } else {
        const uint32_t h = Hash(name);
        b.Tone(0, 0.12, Midi(72 + static_cast<double>(h % 12)), -1, Wave::Triangle, 0.5, 0.05);
    }
    b.Normalize(0.85f);
    SynthSound out;
    out.samples = std::move(b.s);
    return out;
}

SynthSound SoundSynth::Music(std::string_view name) { return MusicFor(name); }

float SoundSynth::MusicSeconds(std::string_view name) {
    // The loop's buffer is sized once from the score (it wraps, never grows): bars of four beats.
    const Arrangement a = ArrangementFor(name);
    const double beat = 60.0 / a.bpm;
    const int bars = static_cast<int>(a.progression.size());
    return static_cast<float>(static_cast<size_t>(bars * 4 * beat * kSr) / kSr);
}

std::vector<uint8_t> SoundSynth::ToWav(const SynthSound& s, float gain) {
    const uint32_t dataBytes = static_cast<uint32_t>(s.samples.size() * 2);
    std::vector<uint8_t> out(44 + dataBytes);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::memcpy(out.data(), "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(out.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, SampleRate);
    put32(28, SampleRate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(out.data() + 36, "data", 4);
    put32(40, dataBytes);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const float v = std::clamp(s.samples[i] * gain, -1.f, 1.f);
        put16(44 + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.f))));
    }
    return out;
}

}  // namespace app
