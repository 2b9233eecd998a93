#pragma once
// Every sound of the game is made here from oscillators and noise, so the game ships no recorded
// audio: effects from the recipes of data/scene/sound_recipes.json (notes and bells), music from
// the arrangements below. No SDL; deterministic for a given name and recipe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Mono samples in [-1, 1] at SampleRate.
struct SynthSound {
    std::vector<float> samples;
    bool loop = false;
    float Seconds() const;
};

class SoundSynth {
  public:
    static constexpr int SampleRate = 44100;

    // The effect names that have a recipe (read from DefaultRecipesPath() at first use).
    static std::vector<std::string> EffectNames();
    static std::string DefaultRecipesPath();
    // Replaces the recipes by those of the file; a damaged recipe is logged and left out (its
    // effect is a blip), an unreadable file leaves none. The count of recipes read.
    static size_t LoadRecipes(const std::string& path);
    // The music loops with their own arrangement; other track names get a loop derived from the name.
    static const std::vector<std::string>& TrackNames();

    static bool HasEffectRecipe(std::string_view name);

    // A short one-shot sound. A name without a recipe gets a soft blip whose pitch is derived
    // from the name, so data that names a new effect still sounds.
    static SynthSound Effect(std::string_view name);
    // A seamless loop of a few bars for the named track.
    static SynthSound Music(std::string_view name);
    // Music(name).Seconds(), from the track's score alone (no synthesis).
    static float MusicSeconds(std::string_view name);
    // Effect(name).Seconds(), from the recipe alone (no synthesis).
    static float EffectSeconds(std::string_view name);

    // 16-bit PCM WAV file bytes (mono) of the sound, for loaders that take files.
    static std::vector<uint8_t> ToWav(const SynthSound& s, float gain = 1.f);
};

}  // namespace app
