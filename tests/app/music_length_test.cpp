// A track's length is known from its score before (and without) synthesizing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SoundSynth.h"

using app::SoundSynth;

TEST(MusicLength, ScoreGivesTheLengthOfTheSynthesizedLoop) {
    std::vector<std::string> names = SoundSynth::TrackNames();
    names.push_back("SomePageOfTheFuture");  // a name only the data knows gets a derived loop
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SoundSynth::MusicSeconds(name), SoundSynth::Music(name).Seconds());
    }
}
