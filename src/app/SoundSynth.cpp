/*
 * Synthesizes mono sound effects and looping music as float samples and packs them as WAV bytes.
 * Effects come from a JSON recipe book, read on first use and then held in one static; each voice
 * of a recipe is mixed into a Buf, which is normalized at the end. Music takes an Arrangement from
 * the track's name and has BarWriter write it bar by bar into a Buf of fixed length that wraps.
 * The length queries repeat the buffer size arithmetic without making samples, so they have to
 * change together with Buf::Add and MusicFor.
 */
#include "app/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>

#include "engine/Json.h"
#include "engine/Log.h"

#ifndef ZF_DEFAULT_DATA_DIR
// Stands in when the build does not define the folder; being relative, it then depends on the
// working directory.
#define ZF_DEFAULT_DATA_DIR "data"
#endif

namespace app {

namespace {

// Kept as a double so that dividing a sample count by it gives fractions of a second.
constexpr double kSr = SoundSynth::SampleRate;
constexpr double kTau = 2.0 * std::numbers::pi;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Sine of a phase in [0, 1) from a table: std::sin per sample made start-up slow.
float FastSine(double phase) {
    // The table has N + 1 entries so that table[i + 1] exists for the last i, 4095. A phase of
    // 0.25 gives x = 1024 and reads the peak, 1; a phase of 1 or more would read past the end.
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
    // The recipes of Bell, Noise, Tone and BarWriter use designated initializers, which must name
    // these fields in the order they are declared here.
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
    // A depth of 1 dips to silence once per cycle, and 0.3 swings the level between 1 and 0.7.
    double tremoloHz = 0.0, tremoloDepth = 0.0;
    double lowpass = 0.0, lowpassEnd = -1.0;  // Hz; 0 = none
    double highpass = 0.0;                    // Hz; 0 = none
    double pan = 0.0;                         // unused in mono, kept for recipes' intent
    uint32_t seed = 1;
};

// A mono mix that voices are added to. Unwrapped it grows to fit each note; wrapped it keeps the
// length it was made with.
struct Buf {
    std::vector<float> s;
    bool wrap = false;  // music: tails run over into the start, so the loop is seamless

    explicit Buf(double seconds = 0.0) : s(static_cast<size_t>(seconds * kSr), 0.f) {}

    // Renders one note sample by sample and adds it to what is there: oscillator, then low-pass,
    // high-pass, envelope and tremolo. Sums may pass 1 until Normalize runs.
    void Add(const Note& n) {
        const size_t begin = static_cast<size_t>(std::max(0.0, n.start) * kSr);
        const size_t count = static_cast<size_t>(n.dur * kSr);
        // Leaving here also keeps the 1.0 / count below from dividing by zero.
        if (count == 0) return;
        if (!wrap && s.size() < begin + count) s.resize(begin + count, 0.f);
        // A wrapped buffer is not resized, and an empty one would make the modulo below divide by
        // zero.
        if (s.empty()) return;
        double phase = 0.0;
        double lp = 0.0, hpIn = 0.0, hpOut = 0.0;
        uint32_t rng = n.seed * 2654435761u + 12345u;
        // Sweeps and decays advance by a constant factor per sample: no pow or exp in the loop.
        double f = n.f0;
        // The count-th root of the whole ratio: 140 to 45 Hz over 1000 samples multiplies f by
        // about 0.99887 each time. An f1 of 0 holds the pitch just as a negative one does.
        const double fStep = n.f1 > 0 ? std::pow(n.f1 / n.f0, 1.0 / count) : 1.0;
        const double lpEnd = n.lowpassEnd < 0 ? n.lowpass : n.lowpassEnd;
        double fc = n.lowpass;
        const double fcStep = n.lowpass > 0 ? std::pow(lpEnd / n.lowpass, 1.0 / count) : 1.0;
        double lpA = 0.0;
        // After decay seconds the level has fallen to 1/e, about 0.37.
        const double decayStep = n.decay > 0 ? std::exp(-1.0 / (n.decay * kSr)) : 1.0;
        double decayEnv = 1.0;
        // The one-pole high-pass coefficient RC / (RC + dt), with RC taken from the cutoff and dt
        // one sample.
        const double hpA =
            n.highpass > 0 ? (1.0 / (kTau * n.highpass)) / (1.0 / (kTau * n.highpass) + 1.0 / kSr) : 0;
        double vib = 1.0;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSr;
            // Refreshed every 16th sample to spare the sin and exp2; in between, vib holds its
            // last factor. A swing of 12 semitones would double the frequency at its top.
            if (n.vibratoHz > 0 && (i & 15) == 0)
                vib = std::exp2(n.vibratoSemis / 12.0 * std::sin(kTau * n.vibratoHz * t));
            phase += f * vib / kSr;
            // Keeps the phase in [0, 1), the range FastSine and the other waves rely on.
            phase -= std::floor(phase);
            f *= fStep;
            double x = 0.0;
            switch (n.wave) {
                case Wave::Sine:
                    x = FastSine(phase);
                    break;
                case Wave::Triangle:
                    // Runs from 1 at phase 0 down to -1 at 0.5 and back up.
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
                    // The top 24 bits divided by 2^23 span 0 to just under 2, so x falls in [-1,
                    // 1).
                    x = static_cast<double>(rng >> 8) / static_cast<double>(1u << 23) - 1.0;
                    break;
            }
            if (n.lowpass > 0) {
                // The cutoff glides every sample, but its coefficient, which needs an exp, follows
                // every 16th.
                if ((i & 15) == 0) lpA = 1.0 - std::exp(-kTau * fc / kSr);
                fc *= fcStep;
                lp += lpA * (x - lp);
                x = lp;
            }
            if (n.highpass > 0) {
                // Needs the previous input, so hpIn takes the new x only after this line, and x is
                // replaced last.
                hpOut = hpA * (hpOut + x - hpIn);
                hpIn = x;
                x = hpOut;
            }
            double env = 1.0;
            if (t < n.attack) {
                env = t / n.attack;
            } else {
                env = decayEnv;
                // The decay starts counting once the attack is over, so it sets out from full
                // level however long the rise was.
                decayEnv *= decayStep;
                // Reached after about 9.2 decay times. The buffer was already sized for the whole
                // note, so stopping early leaves the clip's length alone.
                if (decayEnv < 1e-4) break;  // inaudible from here on
            }
            const double left = n.dur - t;
            // Multiplies into the envelope, so a note still sounding at its end reaches zero
            // instead of clicking.
            if (left < n.release) env *= std::max(0.0, left / n.release);
            if (n.tremoloHz > 0) env *= 1.0 - n.tremoloDepth * (0.5 + 0.5 * std::sin(kTau * n.tremoloHz * t));
            size_t at = begin + i;
            // In a loop of 100 samples, a note begun at 90 puts its 20th following sample at 10.
            if (wrap) at %= s.size();
            s[at] += static_cast<float>(x * env * n.amp);
        }
    }

    // Inharmonic partials: bells, coins, glass.
    void Bell(double start, double f, double dur, double amp, double bright = 1.0) {
        // Each partial is a sine at a non-integer multiple of f. Higher ones start softer and die
        // sooner, with decays of dur / 2, / 3.5, / 5 and / 6.5; bright scales all but the
        // fundamental.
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
        // An lpEnd of -1 holds the cutoff at lp, and an hp of 0 leaves the high-pass out.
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

    // Runs after the last voice is added, because the scale depends on the loudest sample of the
    // whole mix.
    void Normalize(float peak) {
        float m = 0.f;
        for (float v : s) m = std::max(m, std::abs(v));
        // A silent or empty buffer stays as it is; peak / m would otherwise blow up.
        if (m <= 1e-6f) return;
        // Scale to the peak through a gentle soft clip (a rational tanh), so loud mixes stay round.
        const float k = peak / m;
        // The curve reaches exactly 1 at 3 and would climb past it beyond, hence the clamp to 3
        // below.
        auto soft = [](float x) { return x * (27.f + x * x) / (27.f + 9.f * x * x); };
        // Dividing by soft(1.1), about 0.82, maps a peak of 1 back to 1. Smaller peaks land a
        // little higher than asked: 0.85 comes out near 0.91.
        const float norm = soft(1.1f);
        for (float& v : s) v = soft(std::clamp(v * k * 1.1f, -3.f, 3.f)) / norm;
    }
};

// Equal temperament around A4: note 69 is 440 Hz, and 81, twelve semitones up, is 880.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// FNV-1a, which gives the same value on every run, so an unlisted track or effect name keeps its
// sound. The unsigned char stops bytes above 127 from being sign-extended.
uint32_t Hash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// A small repeatable generator: the same starting state yields the same tune.
struct Rng {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat after short periods in a generator of this kind.
        return state >> 8;
    }
    // hi is excluded and must be greater than lo: Range(-2, 3) gives -2 to 2.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo)); }
    // In [0, 1), since Next returns 24 bits.
    double Value() { return static_cast<double>(Next()) / static_cast<double>(1u << 24); }
};

// ---- effect recipes -------------------------------------------------------------------------

// ---- effect recipes (data/scene/sound_recipes.json) ------------------------------------------

// One entry of a recipe: a note, or a bell (inharmonic partials) at start, pitch, length, level
// and brightness.
struct Voice {
    // Chooses which of the two below is played; the other is ignored.
    bool bell = false;
    Note note;
    // The last value stays 1 when a recipe gives four numbers.
    double bellArgs[5] = {0, 0, 0, 0, 1.0};
};
using Recipe = std::vector<Voice>;
using RecipeBook = std::map<std::string, Recipe, std::less<>>;

std::optional<Wave> WaveByName(const std::string& s) {
    if (s == "sine") return Wave::Sine;
    if (s == "triangle") return Wave::Triangle;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "noise") return Wave::Noise;
    return std::nullopt;
}

// A voice, or nothing with the reason in why.
std::optional<Voice> ReadVoice(const nlohmann::json& v, std::string& why) {
    // Starts from Note's defaults, so a key the recipe omits keeps its default.
    Voice out;
    if (!v.is_object()) {
        why = "an entry is not an object";
        return std::nullopt;
    }
    // A bell entry is read from this key alone; others beside it are not looked at.
    if (auto b = v.find("bell"); b != v.end()) {
        if (!b->is_array() || b->size() < 4 || b->size() > 5) {
            why = "\"bell\" is not 4 or 5 numbers";
            return std::nullopt;
        }
        for (size_t i = 0; i < b->size(); ++i) {
            if (!(*b)[i].is_number()) {
                why = "\"bell\" is not 4 or 5 numbers";
                return std::nullopt;
            }
            out.bellArgs[i] = (*b)[i].get<double>();
        }
        out.bell = true;
        return out;
    }
    Note& n = out.note;
    struct Field {
        const char* key;
        double* to;
    };
    // Ties each JSON key to the member it fills. A new numeric part of a note needs a row here, or
    // its key is refused below.
    const Field fields[] = {{"start", &n.start},
                            {"dur", &n.dur},
                            {"f0", &n.f0},
                            {"f1", &n.f1},
                            {"amp", &n.amp},
                            {"attack", &n.attack},
                            {"decay", &n.decay},
                            {"release", &n.release},
                            {"vibratoHz", &n.vibratoHz},
                            {"vibratoSemis", &n.vibratoSemis},
                            {"tremoloHz", &n.tremoloHz},
                            {"tremoloDepth", &n.tremoloDepth},
                            {"lowpass", &n.lowpass},
                            {"lowpassEnd", &n.lowpassEnd},
                            {"highpass", &n.highpass}};
    for (const auto& [key, value] : v.items()) {
        if (key == "wave") {
            const auto w = value.is_string() ? WaveByName(value.get<std::string>()) : std::nullopt;
            if (!w) {
                why = "\"wave\" is not sine, triangle, square, saw or noise";
                return std::nullopt;
            }
            n.wave = *w;
            continue;
        }
        if (key == "seed") {
            // Negative numbers and fractions are refused here, and the size is checked at 64 bits
            // before it is narrowed.
            if (!value.is_number_unsigned() || value.get<uint64_t>() > UINT32_MAX) {
                why = "\"seed\" is not a whole number from 0 to 4294967295";
                return std::nullopt;
            }
            n.seed = value.get<uint32_t>();
            continue;
        }
        const auto f =
            std::find_if(std::begin(fields), std::end(fields), [&](const Field& x) { return key == x.key; });
        if (f == std::end(fields)) {
            why = "\"" + key + "\" is not a part of a note";
            return std::nullopt;
        }
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            why = "\"" + key + "\" is not a number";
            return std::nullopt;
        }
        *f->to = value.get<double>();
    }
    // Lengths past a minute are damage, not sound (and would take the memory of one).
    if (!(n.start >= 0 && n.start <= 60 && n.dur >= 0 && n.dur <= 60)) {
        why = "\"start\" or \"dur\" is outside 0 to 60 seconds";
        return std::nullopt;
    }
    return out;
}

// A faulty voice costs its whole recipe, while the other recipes are still read. A file that gives
// no document yields an empty book.
RecipeBook ReadRecipes(const std::string& path) {
    RecipeBook book;
    const auto doc = engine::ReadJsonObject(path, "sounds", "every effect is a plain blip");
    if (!doc) return book;
    const nlohmann::json& effects = engine::JsonObject(*doc, "effects");
    for (const auto& [name, list] : effects.items()) {
        if (!list.is_array()) {
            engine::Log::Error("sounds: the recipe of \"{}\" is not a list; a plain blip stands in", name);
            continue;
        }
        Recipe recipe;
        // Fresh for each recipe and filled on each path where ReadVoice returns nothing, so a
        // non-empty reason marks the failure after the loop.
        std::string why;
        for (const auto& v : list) {
            auto voice = ReadVoice(v, why);
            if (!voice) break;
            recipe.push_back(*voice);
        }
        if (!why.empty()) {
            engine::Log::Error("sounds: the recipe of \"{}\": {}; a plain blip stands in", name, why);
            continue;
        }
        book.emplace(name, std::move(recipe));
    }
    return book;
}

// The optional tells a book not yet read from one that was read and came out empty.
std::optional<RecipeBook>& Book() {
    static std::optional<RecipeBook> book;
    return book;
}

const RecipeBook& Recipes() {
    auto& book = Book();
    // Reads the default file once, unless LoadRecipes has already filled the book. An empty result
    // counts as read, so a failing file is not opened on each lookup.
    if (!book) book = ReadRecipes(SoundSynth::DefaultRecipesPath());
    return *book;
}

// ---- music --------------------------------------------------------------------------------

struct Arrangement {
    // The musical plan that BarWriter follows; progression has one entry per bar and so sets the
    // loop's length.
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
    // Names not listed above get a plan derived from their hash, the same each time. Bit 0 picks
    // the mode and bit 1 the drums.
    const uint32_t h = Hash(name);
    Rng r{h};
    // Braces evaluate left to right, so the tempo (100 to 129) takes the first draw and the root
    // (48 to 57) the second. Swapping or adding draws changes the tune of each such name.
    Arrangement a{
        100.0 + r.Range(0, 30), 48 + r.Range(0, 10), (h & 1) ? major : minor, {}, 0.0, (h & 2) != 0};
    // Eight bars: the home chord first, six drawn from degrees 1 to 5, then degree 4, which leads
    // back to the start of the loop.
    a.progression.push_back(0);
    for (int i = 1; i < 7; ++i) a.progression.push_back(r.Range(1, 6));
    a.progression.push_back(4);
    return a;
}

// One bar of the loop, written voice by voice.
struct BarWriter {
    // Both references must outlive the writer; MusicFor keeps them as locals beside it.
    Buf& b;
    const Arrangement& a;
    double beat;

    // Turns a scale degree into a MIDI note, with octaves rounded down so negative degrees work.
    // In a seven-step major scale, degree 8 is one octave plus step 1, root + 14, and -1 is one
    // octave down plus step 6, root - 1.
    int Degree(int d) const {
        const int n = static_cast<int>(a.scale.size());
        const int oct = d >= 0 ? d / n : -((-d + n - 1) / n);
        return a.root + 12 * oct + a.scale[((d % n) + n) % n];
    }

    // A soft triad over the whole bar.
    void Pad(double t0, int chord) {
        // Every other scale step from the chord's degree, so the mode decides whether the triad is
        // major or minor.
        for (int k : {0, 2, 4})
            b.Add({.start = t0,
                   .dur = 4 * beat,
                   .f0 = Midi(Degree(chord + k) + 12),
                   .wave = Wave::Triangle,
                   .amp = 0.07,
                   .attack = 0.25,
                   .release = 0.3,
                   .vibratoHz = 4,
                   .vibratoSemis = 0.08});
    }

    // Bass on the eighths.
    void Bass(double t0, int chord) {
        for (int e = 0; e < 8; ++e) {
            // An octave below the chord; the fourth and eighth notes jump up 7 semitones, a fifth.
            const int note = Degree(chord) - 12 + ((e % 4 == 3) ? 7 : 0);
            b.Add({.start = t0 + e * beat / 2,
                   .dur = beat / 2 * 0.9,
                   .f0 = Midi(note),
                   .wave = Wave::Square,
                   .amp = 0.14,
                   .attack = 0.005,
                   .decay = beat * 0.4,
                   .lowpass = 700});
        }
    }

    // Arpeggio on the sixteenths.
    void Arpeggio(double t0, int chord) {
        for (int s = 0; s < 16; ++s) {
            static constexpr int pattern[] = {0, 2, 4, 7, 4, 2, 0, 4};
            // Delays every second sixteenth. With a swing of 0.1 the bar's last note runs 0.025
            // beats over, and in the last bar that tail wraps to the loop's start.
            const double swing = (s % 2) ? a.swing * beat / 4 : 0.0;
            b.Add({.start = t0 + s * beat / 4 + swing,
                   .dur = beat / 4,
                   .f0 = Midi(Degree(chord + pattern[s % 8]) + 12),
                   .wave = Wave::Square,
                   .amp = 0.035,
                   .attack = 0.002,
                   .decay = beat / 8,
                   .lowpass = 2500});
        }
    }

    // A walk on the scale from the melody's last degree.
    void Melody(double t0, Rng& r, int& melody) {
        // Counted in beats. A one-beat note drawn at 3.5 runs half a beat into the next bar.
        double at = 0.0;
        while (at < 4.0 - 1e-9) {
            const double len = (r.Value() < 0.6) ? 0.5 : 1.0;
            // Otherwise a rest of the same length, which leaves the degree where it was.
            if (r.Value() < 0.85) {
                // Moves by up to two steps either way, and the clamp keeps the line in degrees 4
                // to 12. The caller holds the value, so the next bar continues from it.
                melody += r.Range(-2, 3);
                melody = std::clamp(melody, 4, 12);
                b.Add({.start = t0 + at * beat,
                       .dur = len * beat * 0.95,
                       .f0 = Midi(Degree(melody) + 12),
                       .wave = Wave::Triangle,
                       .amp = 0.16,
                       .attack = 0.01,
                       .decay = len * beat * 0.8,
                       .vibratoHz = 5.5,
                       .vibratoSemis = 0.15});
                // The same note an octave higher, quieter and shorter, to brighten the first.
                b.Add({.start = t0 + at * beat,
                       .dur = len * beat * 0.95,
                       .f0 = Midi(Degree(melody) + 24),
                       .wave = Wave::Sine,
                       .amp = 0.05,
                       .decay = len * beat * 0.5});
            }
            at += len;
        }
    }

    void Drums(double t0, int bar) {
        // Beats 1 and 3 get a low tone falling from 140 to 45 Hz, beats 2 and 4 a noise burst
        // seeded by the bar so that it varies. Short high noise marks each beat and the half after
        // it.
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
};

SynthSound MusicFor(std::string_view name) {
    const Arrangement a = ArrangementFor(name);
    const double beat = 60.0 / a.bpm;
    const int bars = static_cast<int>(a.progression.size());
    // Sized before any note is added: eight bars at 96 bpm make 8 * 4 * 0.625 = 20 seconds.
    Buf b(bars * 4 * beat);
    b.wrap = true;
    // The xor starts the melody from another state than the one ArrangementFor draws from for the
    // same name.
    Rng r{Hash(name) ^ 0x5bd1e995u};
    BarWriter write{b, a, beat};
    // One octave above the root in a seven-step scale.
    int melody = 7;
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const int chord = a.progression[bar];
        write.Pad(t0, chord);
        write.Bass(t0, chord);
        write.Arpeggio(t0, chord);
        if (bar % 4 != 3) write.Melody(t0, r, melody);  // resting every fourth bar
        if (a.drums) write.Drums(t0, bar);
    }
    b.Normalize(0.8f);
    SynthSound out;
    out.samples = std::move(b.s);
    out.loop = true;
    return out;
}

}  // namespace

float SynthSound::Seconds() const { return static_cast<float>(samples.size() / kSr); }

std::string SoundSynth::DefaultRecipesPath() {
    return std::string(ZF_DEFAULT_DATA_DIR) + "/scene/sound_recipes.json";
}

// Replaces the whole book, even with an empty one when the file gives nothing, and returns how
// many recipes it holds. Clips that SdlAudio has already made keep their old sound.
size_t SoundSynth::LoadRecipes(const std::string& path) {
    Book() = ReadRecipes(path);
    return Book()->size();
}

std::vector<std::string> SoundSynth::EffectNames() {
    std::vector<std::string> v;
    for (const auto& [name, _] : Recipes()) v.push_back(name);
    return v;
}

const std::vector<std::string>& SoundSynth::TrackNames() {
    static const std::vector<std::string> names = {"Menu", "Map", "Field", "Boss"};
    return names;
}

// The first call may read the recipe file.
bool SoundSynth::HasEffectRecipe(std::string_view name) { return Recipes().count(name) > 0; }

SynthSound SoundSynth::Effect(std::string_view name) {
    Buf b;
    const auto& recipes = Recipes();
    if (auto it = recipes.find(name); it != recipes.end()) {
        for (const Voice& v : it->second) {
            if (v.bell)
                b.Bell(v.bellArgs[0], v.bellArgs[1], v.bellArgs[2], v.bellArgs[3], v.bellArgs[4]);
            else
                b.Add(v.note);
        }
    } else {
        // An unknown name gets a short blip on one of twelve semitones from note 72 up, chosen by
        // its hash, so different names can sound different and each stays the same.
        const uint32_t h = Hash(name);
        b.Tone(0, 0.12, Midi(72 + static_cast<double>(h % 12)), -1, Wave::Triangle, 0.5, 0.05);
    }
    b.Normalize(0.85f);
    SynthSound out;
    out.samples = std::move(b.s);
    return out;
}

SynthSound SoundSynth::Music(std::string_view name) { return MusicFor(name); }

float SoundSynth::EffectSeconds(std::string_view name) {
    // The buffer ends where the last voice that sounds at all ends, as Buf::Add grows it.
    auto end = [](double start, double dur) -> size_t {
        // Start and length are truncated separately, as in Buf::Add; truncating their sum could
        // differ by one sample. A voice too short for one sample counts as nothing.
        const size_t count = static_cast<size_t>(dur * kSr);
        return count ? static_cast<size_t>(std::max(0.0, start) * kSr) + count : 0;
    };
    size_t samples = 0;
    const auto& recipes = Recipes();
    if (auto it = recipes.find(name); it != recipes.end()) {
        for (const Voice& v : it->second)
            samples =
                std::max(samples, v.bell ? end(v.bellArgs[0], v.bellArgs[2]) : end(v.note.start, v.note.dur));
    } else {
        // Has to match the length of the blip in Effect.
        samples = end(0, 0.12);
    }
    return static_cast<float>(samples / kSr);
}

float SoundSynth::MusicSeconds(std::string_view name) {
    // The loop's buffer is sized once from the score (it wraps, never grows): bars of four beats.
    const Arrangement a = ArrangementFor(name);
    const double beat = 60.0 / a.bpm;
    const int bars = static_cast<int>(a.progression.size());
    // Truncates to whole samples before dividing, as the Buf constructor does, so the result
    // agrees with the finished track's Seconds.
    return static_cast<float>(static_cast<size_t>(bars * 4 * beat * kSr) / kSr);
}

// Writes a 44-byte header followed by 16-bit mono samples, little-endian whatever the host's byte
// order.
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
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
    put32(4, 36 + dataBytes);
    std::memcpy(out.data() + 8, "WAVEfmt ", 8);
    // The length of the format block that follows, in bytes.
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, SampleRate);
    // Bytes per second, at two bytes for each mono sample.
    put32(28, SampleRate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(out.data() + 36, "data", 4);
    put32(40, dataBytes);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        // Without the clamp, a gain that lifts a sample past 1 would overflow 16 bits and flip its
        // sign. 1 becomes 32767 and -1 becomes -32767.
        const float v = std::clamp(s.samples[i] * gain, -1.f, 1.f);
        put16(44 + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.f))));
    }
    return out;
}

}  // namespace app
