/*
 * Checks synthesised sounds by measuring their samples, without playing anything. Effects and
 * music tracks are made by name, then tested for length, loudness, finite values, repeatability
 * and being different from one another. Peak and Rms reduce a sample buffer to the loudness
 * figures that the limits are set against. The last test skips synthesis and feeds five chosen
 * samples to the WAV writer to check its bytes. The tests share only constant data, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/SoundSynth.h"
#include "support/SoundNames.h"

namespace {

using app::SoundSynth;
using app::SynthSound;
using Korvane::kRequestedSounds;

const std::vector<std::string>& kRequested = kRequestedSounds;

// An empty sound gives 0. std::max keeps m when v is NaN, so a NaN goes unnoticed here and needs
// the separate isfinite check.
float Peak(const SynthSound& s) {
    float m = 0.f;
    for (float v : s.samples) m = std::max(m, std::abs(v));
    return m;
}

// Stops at the end of the buffer but still divides by count, so a window reaching past the end
// reads too quiet: {0.5, -0.5} gives 0.5 for count 2 and about 0.35 for count 4. A count of 0
// gives 0.
float Rms(const std::vector<float>& v, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < v.size(); ++i) sum += double(v[i]) * v[i];
    return static_cast<float>(std::sqrt(sum / std::max<size_t>(1, count)));
}

TEST(SoundSynth, EveryRequestedEffectHasItsOwnAudibleShortSound) {
    std::vector<std::vector<float>> seen;
    for (const std::string& name : kRequested) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SoundSynth::HasEffectRecipe(name));
        const SynthSound s = SoundSynth::Effect(name);
        // Must stop the test here, since back() below is undefined on an empty vector.
        ASSERT_FALSE(s.samples.empty());
        EXPECT_FALSE(s.loop);
        EXPECT_GT(s.Seconds(), 0.03f);
        EXPECT_LT(s.Seconds(), 2.5f);
        for (float v : s.samples) ASSERT_TRUE(std::isfinite(v));
        EXPECT_LE(Peak(s), 1.f);
        EXPECT_GT(Peak(s), 0.3f);
        // Ends quietly, so no click at the cut.
        EXPECT_LT(std::abs(s.samples.back()), 0.05f);
        for (const auto& other : seen) EXPECT_NE(other, s.samples);
        seen.push_back(s.samples);
    }
}

TEST(SoundSynth, SameNameGivesTheSameSamples) {
    EXPECT_EQ(SoundSynth::Effect("ChipCrush").samples, SoundSynth::Effect("ChipCrush").samples);
    EXPECT_EQ(SoundSynth::Music("Field").samples, SoundSynth::Music("Field").samples);
}

TEST(SoundSynth, UnknownEffectNameStillSounds) {
    EXPECT_FALSE(SoundSynth::HasEffectRecipe("NoSuchSoundAnywhere"));
    const SynthSound s = SoundSynth::Effect("NoSuchSoundAnywhere");
    EXPECT_GT(Peak(s), 0.3f);
    EXPECT_LT(s.Seconds(), 0.5f);
}

// The scene learns every clip's length at start from the recipe; it must be the made sound's.
TEST(SoundSynth, EffectLengthFromTheRecipeIsTheMadeSoundsLength) {
    std::vector<std::string> names = SoundSynth::EffectNames();
    names.push_back("no_such_effect");
    // Guards against a nearly empty recipe list, with which the loop would pass having compared
    // almost nothing.
    ASSERT_GT(names.size(), 10u);
    for (const auto& name : names)
        EXPECT_EQ(SoundSynth::EffectSeconds(name), SoundSynth::Effect(name).Seconds()) << name;
}

TEST(SoundSynth, MusicTracksAreDistinctSeamlessLoops) {
    std::vector<std::string> names = SoundSynth::TrackNames();
    names.push_back("SomePageOfTheFuture");  // a track name only the data knows
    std::vector<std::vector<float>> seen;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const SynthSound m = SoundSynth::Music(name);
        EXPECT_TRUE(m.loop);
        EXPECT_GT(m.Seconds(), 8.f);
        EXPECT_LT(m.Seconds(), 40.f);
        EXPECT_LE(Peak(m), 1.f);
        // Never silent for a whole second.
        const size_t sec = SoundSynth::SampleRate;
        // Steps through whole seconds only; a shorter rest at the end is not measured, as Rms
        // would understate it.
        for (size_t at = 0; at + sec <= m.samples.size(); at += sec)
            EXPECT_GT(Rms(m.samples, at, sec), 0.01f) << at;
        // The wrap from the last sample to the first is no bigger a step than the music makes anyway.
        float maxStep = 0.f;
        for (size_t i = 1; i < m.samples.size(); ++i)
            maxStep = std::max(maxStep, std::abs(m.samples[i] - m.samples[i - 1]));
        EXPECT_LE(std::abs(m.samples.front() - m.samples.back()), maxStep);
        for (const auto& other : seen) EXPECT_NE(other, m.samples);
        seen.push_back(m.samples);
    }
}

TEST(SoundSynth, WavHeaderAndSamples) {
    SynthSound s;
    s.samples = {0.f, 1.f, -1.f, 0.5f, 2.f};
    const auto wav = SoundSynth::ToWav(s);
    ASSERT_EQ(wav.size(), 44u + 2 * s.samples.size());
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // WAV numbers are little-endian. The top byte is cast before its shift because a set high bit
    // would not fit in an int.
    auto u32 = [&](size_t at) {
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | uint32_t(wav[at + 3]) << 24;
    };
    auto i16 = [&](size_t at) { return static_cast<int16_t>(wav[at] | wav[at + 1] << 8); };
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(u32(24), uint32_t(SoundSynth::SampleRate));
    EXPECT_EQ(u32(40), 2 * s.samples.size());
    EXPECT_EQ(i16(44), 0);
    EXPECT_EQ(i16(46), 32767);
    EXPECT_EQ(i16(48), -32767);
    // 0.5 * 32767 is 16383.5, so this value requires rounding; cutting off the fraction would give
    // 16383.
    EXPECT_EQ(i16(50), 16384);
    EXPECT_EQ(i16(52), 32767);  // beyond full scale is clipped, not wrapped
}

}  // namespace
