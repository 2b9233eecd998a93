#pragma once
// Every sound of the game is made here from oscillators and noise at start-up, so the game
// ships no recorded audio. Pure computation: no SDL, deterministic for a given name.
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

    // The effect names the game requests; each has its own recipe.
    static const std::vector<std::string>& EffectNames();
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

    // 16-bit PCM WAV file bytes (mono) of the sound, for loaders that take files.
    static std::vector<uint8_t> ToWav(const SynthSound& s, float gain = 1.f);
};

}  // namespace app
