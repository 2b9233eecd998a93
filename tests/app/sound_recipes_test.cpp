// Effect recipes come from a data file: a recipe's notes and bells make its sound, and a damaged
// recipe is left out (its effect becomes the plain blip) without taking the others with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/SoundSynth.h"
#include "support/ScopedDataDir.h"

namespace {

using app::SoundSynth;

class SoundRecipes : public ::testing::Test {
  protected:
    std::string Write(const std::string& text, const std::string& name = "r.json") {
        const std::string path =
            (std::filesystem::path(engine::Application::persistentDataPath()) / name).string();
        std::filesystem::create_directories(engine::Application::persistentDataPath());
        std::ofstream(path) << text;
        return path;
    }
    void TearDown() override { SoundSynth::LoadRecipes(SoundSynth::DefaultRecipesPath()); }
    Korvane::ScopedDataDir dir;
};

TEST_F(SoundRecipes, NotesAndBellsOfTheFileMakeTheEffect) {
    ASSERT_EQ(SoundSynth::LoadRecipes(Write(R"({"effects": {
        "Low": [{"dur": 0.5, "f0": 110, "wave": "square"}],
        "LowLater": [{"start": 0.25, "dur": 0.5, "f0": 110, "wave": "square"}],
        "Ding": [{"bell": [0, 1760, 0.3, 0.5]}, {"bell": [0.1, 2200, 0.3, 0.4, 1.5]}]}})")),
              3u);
    EXPECT_EQ(SoundSynth::EffectNames(), (std::vector<std::string>{"Ding", "Low", "LowLater"}));
    const auto low = SoundSynth::Effect("Low");
    EXPECT_EQ(low.samples.size(), size_t(SoundSynth::SampleRate / 2));
    // The start moves the same note later: silence first, then the same sound.
    const auto later = SoundSynth::Effect("LowLater");
    ASSERT_EQ(later.samples.size(), size_t(SoundSynth::SampleRate * 3 / 4));
    EXPECT_EQ(later.samples[100], 0.f);
    EXPECT_EQ(std::vector<float>(later.samples.end() - low.samples.size(), later.samples.end()), low.samples);
    // The second bell starts 0.1 s in and rings 0.3 s.
    EXPECT_EQ(SoundSynth::Effect("Ding").samples.size(), size_t(SoundSynth::SampleRate * 0.4));
    EXPECT_FALSE(SoundSynth::HasEffectRecipe("ChipCrush")) << "the recipes were added to, not replaced";
}

TEST_F(SoundRecipes, ADamagedRecipeIsLeftOutAlone) {
    const char* damaged[] = {
        R"("x": {"dur": 0.1})",          R"("x": [{"dur": "long"}])",
        R"("x": [{"loudness": 1}])",     R"("x": [{"wave": "organ"}])",
        R"("x": [{"bell": [0, 1, 2]}])", R"("x": [{"bell": [0, 1, 2, "loud"]}])",
        R"("x": [{"dur": -1}])",         R"("x": [{"dur": 1e9}])",
        R"("x": [{"seed": -3}])",        R"("x": [7])",
    };
    for (const char* entry : damaged) {
        SCOPED_TRACE(entry);
        const std::string text =
            std::string(R"({"effects": {"Good": [{"dur": 0.2}], )") + entry + R"(, "Also": [{"dur": 0.3}]}})";
        EXPECT_EQ(SoundSynth::LoadRecipes(Write(text)), 2u);
        EXPECT_FALSE(SoundSynth::HasEffectRecipe("x"));
        EXPECT_TRUE(SoundSynth::HasEffectRecipe("Good"));
        EXPECT_TRUE(SoundSynth::HasEffectRecipe("Also"));
        // The blip still sounds for the damaged one.
        EXPECT_FALSE(SoundSynth::Effect("x").samples.empty());
    }
}

TEST_F(SoundRecipes, AnUnreadableFileLeavesOnlyBlips) {
    for (const std::string& path :
         {Write("not json", "a.json"), Write("[1, 2]", "b.json"), std::string("/nonexistent/r.json")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(SoundSynth::LoadRecipes(path), 0u);
        EXPECT_TRUE(SoundSynth::EffectNames().empty());
        EXPECT_FALSE(SoundSynth::Effect("ChipCrush").samples.empty());
    }
}

}  // namespace
