// The episodes that ship with the game: the version map, the ninety levels of the three stages, and
// every one of them starting as the game starts it.
#include <gtest/gtest.h>

#include <vector>

#include "board/EpisodeFixture.h"
#include "board/EpisodeText.h"
#include "board/Slot.h"
#include "session/SessionAssistant.h"

using namespace Korvane;
using namespace Korvane::episodetest;

namespace {

class BuiltIn : public EpisodeTest {
  protected:
    void PrepareData() override { engine::Resources::SetRoot({}); }  // the game's own resources
};

}  // namespace

TEST_F(BuiltIn, TheVersionMapAnnouncesThreeStages) {
    // Six episodes of fifteen levels make the 90 below, and with two episodes to a stage they fill
    // three stages. Comparing whole maps also catches an extra episode.
    std::map<std::string, int> six;
    for (int ep = 1; ep <= 6; ++ep) six[FieldAssistant::EpisodeKey(ep)] = 1;
    EXPECT_EQ(F().episodever, six);
    EXPECT_EQ(F().totalLevels, 90);
}

TEST_F(BuiltIn, EachEpisodeHoldsFifteenSoundLevelsInOrder) {
    std::vector<int> timed;
    for (int ep = 1; ep <= 6; ++ep) {
        SCOPED_TRACE(FieldAssistant::EpisodeKey(ep));
        // Reads the resource directly instead of loading a stage, so that the reader's own list of
        // problems can be seen.
        const auto text = engine::Resources::Load("ep/" + FieldAssistant::EpisodeKey(ep));
        ASSERT_TRUE(text);
        const EpisodeContent c = EpisodeText::Read(*text);
        ASSERT_TRUE(c.readable) << c.why;
        EXPECT_EQ(c.version, 1);
        // ADD_FAILURE does not end the test, so one run reports all the problems of an episode.
        for (const auto& p : c.problems) ADD_FAILURE() << p.Text();
        // Must stop here on a mismatch, because the loop below indexes levels 0 to 14.
        ASSERT_EQ(c.levels.size(), 15u);
        for (int i = 0; i < 15; ++i) {
            const LevelProfile& l = *c.levels[i];
            // Numbering runs on across episodes: the first level of episode 2 is 1 * 15 + 0 + 1 =
            // 16, and the last of episode 6 is 90.
            EXPECT_EQ(l.level, (ep - 1) * 15 + i + 1);
            EXPECT_NE(l.target, FieldTarget::None) << "level " << l.level;
            if (l.limitation == Limitation::Time) timed.push_back(l.level);
            EXPECT_GT(l.limit, 0) << "level " << l.level;
            EXPECT_LE(std::max(l.width, l.height), LevelProfile::maxSize) << "level " << l.level;
            const bool fed = std::any_of(l.slots->begin(), l.slots->end(),
                                         [](const SlotSettings& s) { return s.generator; });
            EXPECT_TRUE(fed) << "level " << l.level << " has no generator";
        }
    }
    // The clock is taught in the first stage too, after the basics.
    ASSERT_FALSE(timed.empty());
    // Levels were visited in rising order, so the front entry is the lowest timed level.
    EXPECT_GT(timed.front(), 5);
}

class BuiltInLevel : public BuiltIn, public ::testing::WithParamInterface<int> {};

TEST_P(BuiltInLevel, StartsAsTheGameStartsItAndSettles) {
    const int n = GetParam();
    // Level::all is filled by loading a stage, so this has to come before the lookup; level 31,
    // for example, needs stage 1.
    ASSERT_TRUE(Load(FieldAssistant::GetStage(n)));
    ASSERT_TRUE(Level::all.count(n));
    ASSERT_TRUE(StartLevel(Level::all[n]));
    // A result equal to the limit would mean that the board never came to rest.
    EXPECT_LT(Settle(6000), 6000);
    EXPECT_TRUE(SessionAssistant::main->isPlaying);
    // Settling must not use up any of the player's limit.
    EXPECT_EQ(SessionAssistant::main->movesCount, Level::all[n]->limit);
    EXPECT_EQ(Slot::all.size(), Level::all[n]->slots->size());
}

// The upper end of gtest's Range is left out, so this runs levels 1 to 90.
INSTANTIATE_TEST_SUITE_P(ThreeStages, BuiltInLevel, ::testing::Range(1, 91));
