// Episodes: numbering, the version map, stored and built-in files and the loading of stages. The
// downloads themselves are exercised against the real content server in tests/tools.
#include <gtest/gtest.h>

#include "board/EpisodeFixture.h"
#include "engine/Log.h"
#include "session/UIAssistant.h"
#include "support/TestJson.h"

using namespace Korvane;
using namespace Korvane::episodetest;

namespace {

// Level 0 is kept apart from the numbered levels: a stage load replaces those but leaves this
// entry in place.
std::shared_ptr<LevelProfile> Tournament() {
    auto p = std::make_shared<LevelProfile>();
    p->level = 0;
    p->limitation = Limitation::Time;
    return p;
}

class Episodes : public EpisodeTest {};

}  // namespace

TEST(EpisodeNumbers, StagesKeysAndAddresses) {
    // A stage spans thirty levels counted from 1, so 30 is the last of stage 0 and 31 opens stage
    // 1; for 1000, 999 / 30 gives 33.
    const std::vector<std::pair<int, int>> stages = {{1, 0},  {15, 0}, {30, 0},   {31, 1},
                                                     {60, 1}, {61, 2}, {1000, 33}};
    for (const auto& [level, stage] : stages) EXPECT_EQ(FieldAssistant::GetStage(level), stage) << level;

    EXPECT_EQ(FieldAssistant::EpisodeKey(3), "ep_0003");
    EXPECT_EQ(FieldAssistant::EpisodeKey(1234), "ep_1234");

    // The address is static and outlives this test, which is why the default is put back at the
    // end.
    FieldAssistant::contentBaseAddress = "https://content.example/";
    EXPECT_EQ(FieldAssistant::EpisodeUrl(3, 2),
              "https://content.example/games/zentrafoil/episode/ep_0003_v02.ep");
    FieldAssistant::contentBaseAddress = "http://127.0.0.1:9000";  // the slash is added
    // The version is padded to two digits but never cut: 2 becomes v02, and 123 stays v123.
    EXPECT_EQ(FieldAssistant::EpisodeUrl(12, 123),
              "http://127.0.0.1:9000/games/zentrafoil/episode/ep_0012_v123.ep");
    FieldAssistant::contentBaseAddress = FieldAssistant::defaultContentBaseAddress;
}

TEST_F(Episodes, PathsLieInTheDataFolder) {
    EXPECT_EQ(fs::path(FieldAssistant::GetEpisodeVersionPath()), dataPath / "ep_version.json");
    EXPECT_EQ(fs::path(FieldAssistant::GetEpisodePDPath(3)), dataPath / "ep_0003.txt");
}

TEST_F(Episodes, TheBuiltInVersionMapIsReadOnTheFirstFrame) {
    EXPECT_EQ(F().episodever, (std::map<std::string, int>{{"ep_0001", 1}, {"ep_0002", 1}, {"ep_0003", 1}}));
    EXPECT_EQ(F().totalLevels, 45);
    // -1 stands for no stage loaded yet. The 45 above is three known episodes of fifteen levels.
    EXPECT_EQ(F().currentStage, -1);
}

class StoredVersionMap : public EpisodeTest {
  protected:
    // The file has to be in place before the map is read on the first frame, so it is stored here
    // and not in the test body.
    void PrepareData() override {
        Store("ep_version.json", R"({"ep_0001": 4, "ep_0009": "2", "ep_0010": "x"})");
    }
};

TEST_F(StoredVersionMap, TheStoredMapWinsOverTheBuiltInOne) {
    // "x" is no integer and is left out; "2" counts as 2.
    EXPECT_EQ(F().episodever, (std::map<std::string, int>{{"ep_0001", 4}, {"ep_0009", 2}}));
    // Two entries count as 2 * 15 levels. The total follows the number of entries, not the highest
    // episode number, which is 9.
    EXPECT_EQ(F().totalLevels, 30);
    int told = -1;
    F().onTotalLevels = [&](int n) { told = n; };
    // The first read happened before the callback was attached, so the map is read again to have
    // the total reported.
    F().LoadLocalEpiversion();
    EXPECT_EQ(told, 30);
}

class DamagedVersionMap : public EpisodeTest {
  protected:
    void PrepareData() override { Store("ep_version.json", "[1, 2"); }
};

TEST_F(DamagedVersionMap, FallsBackToTheBuiltInMapAndKeepsTheFile) {
    EXPECT_EQ(F().episodever.size(), 3u);
    EXPECT_EQ(Stored("ep_version.json"), "[1, 2");
    engine::LogCapture log;
    // The capture sees only messages logged after it was made, so the damaged file is read a
    // second time.
    F().LoadLocalEpiversion();
    EXPECT_TRUE(log.Contains("ep_version.json is not a JSON object"));
}

TEST_F(Episodes, AnnouncedVersionsMergeAndAreSavedWhenTheyDiffer) {
    // The same map as known: nothing to save.
    F().UpdateEpisodeVer(R"({"ep_0001":1,"ep_0002":1,"ep_0003":1})");
    EXPECT_FALSE(IsStored("ep_version.json"));

    // The new map is merged into the known one: episodes 1 and 3 are not mentioned and keep their
    // versions.
    F().UpdateEpisodeVer(R"({"ep_0002": 3, "ep_0004": "1"})");
    const std::map<std::string, int> merged{{"ep_0001", 1}, {"ep_0002", 3}, {"ep_0003", 1}, {"ep_0004", 1}};
    EXPECT_EQ(F().episodever, merged);
    const auto saved = Korvane::test::Json(Stored("ep_version.json"));
    EXPECT_EQ(saved.get<decltype(merged)>(), merged);
    // No partial file may stay behind next to the saved map.
    EXPECT_FALSE(IsStored("ep_version.json.part"));

    // Not an object: nothing changes, the file stays.
    engine::LogCapture log;
    for (const char* bad : {"[1]", "", "{\"ep_0001\": "}) F().UpdateEpisodeVer(bad);
    EXPECT_EQ(F().episodever, merged);
    EXPECT_EQ(Korvane::test::Json(Stored("ep_version.json")).get<decltype(merged)>(), merged);
    EXPECT_TRUE(log.Contains("not a JSON object"));
}

TEST_F(Episodes, StageZeroHoldsLevelsOneToThirtyAndLevelZeroStays) {
    const auto tournament = Tournament();
    Level::all[0] = tournament;
    Level::all[77] = Tournament();  // left from an earlier stage
    ASSERT_TRUE(Load(0));
    // This Range includes both ends, unlike gtest's. Level 0 is kept, and the leftover 77 is gone.
    std::vector<int> expected = Range(0, 30);
    EXPECT_EQ(Keys(), expected);
    // Compares the pointers, so it has to be the very same object and not an equal copy.
    EXPECT_EQ(Level::all[0], tournament);
    EXPECT_EQ(F().currentStage, 0);
    EXPECT_FALSE(F().lastStage);
    EXPECT_EQ(F().countLoadedEpisodes, 2);
    // Episode 2 is packed in the fixtures and reads like the plain one.
    EXPECT_EQ(Level::all[16]->width, 5);
    EXPECT_EQ(Level::all[16]->slots->size(), 25u);
}

TEST_F(Episodes, LoadingTheLoadedStageDoesNothing) {
    ASSERT_TRUE(Load(0));
    // Level 7 is removed as a marker: reading the stage again would bring it back.
    Level::all.erase(7);
    engine::Coroutine again = F().LoadEpisode(0, true);
    EXPECT_FALSE(again.IsRunning());  // over at once
    EXPECT_FALSE(UIAssistant::main->GetPanelVisible("LoadingSimple"));
    Step(10);
    EXPECT_EQ(Level::all.count(7), 0u);  // nothing was read again
}

TEST_F(Episodes, TheLoadingPanelCoversALoad) {
    ASSERT_NE(UIAssistant::main, nullptr);
    engine::Coroutine h = F().LoadEpisode(0, true);
    // The panel is already up when the call returns, before the first frame of the load.
    EXPECT_TRUE(UIAssistant::main->GetPanelVisible("LoadingSimple"));
    for (int i = 0; i < 100 && h.IsRunning(); ++i) Step();
    ASSERT_FALSE(h.IsRunning());
    EXPECT_FALSE(UIAssistant::main->GetPanelVisible("LoadingSimple"));
}

TEST_F(Episodes, StageOneReadsEpisodesThreeAndFour) {
    // Episode 4 exists nowhere and is not in the version map: the last stage.
    ASSERT_TRUE(Load(1));
    // Stage 1 covers levels 31 to 60, but only the fifteen of episode 3 can be found.
    EXPECT_EQ(Keys(), Range(31, 45));
    EXPECT_EQ(F().currentStage, 1);
    EXPECT_TRUE(F().lastStage);
    EXPECT_EQ(F().countLoadedEpisodes, 1);
}

TEST_F(Episodes, BeyondTheLastEpisodeTheLastStageWithEpisodesLoads) {
    // Stage 5 would need episodes 11 and 12. The load falls back to stage 1, and currentStage
    // names the stage really loaded, not the one asked for.
    ASSERT_TRUE(Load(5));
    EXPECT_EQ(F().currentStage, 1);
    EXPECT_TRUE(F().lastStage);
    EXPECT_EQ(Keys(), Range(31, 45));
    // And stage 0 afterwards is a normal stage again.
    ASSERT_TRUE(Load(0));
    EXPECT_FALSE(F().lastStage);
    EXPECT_EQ(Keys(), Range(1, 30));
}

TEST_F(Episodes, StoredCopiesWinOverBuiltInOnesInEitherForm) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        // Each pass uses its own limit, so levels left from the plain pass cannot satisfy the
        // packed one.
        const std::string text = EpisodeJson(1, 15, 1, packed ? 41 : 40);
        Store("ep_0001.txt", packed ? Pack(text) : text);
        // Loading the current stage does nothing, so it is reset to force the files to be read
        // again.
        F().currentStage = -1;
        ASSERT_TRUE(Load(0));
        EXPECT_EQ(LimitOf(1), packed ? 41 : 40);
        EXPECT_EQ(LimitOf(15), packed ? 41 : 40);
        EXPECT_EQ(LimitOf(16), 20);  // episode 2 is still the built-in one
    }
}

TEST_F(Episodes, ADamagedStoredCopyIsPassedOverAndKept) {
    // In turn a cut-off object, a packed text whose content is not an object, a text in neither
    // form, and an empty file.
    const std::vector<std::string> damaged = {"{\"levels\": [", Pack("[1]"), "QUJD", ""};
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        Store("ep_0001.txt", text);
        F().currentStage = -1;
        engine::LogCapture log;
        ASSERT_TRUE(Load(0));
        EXPECT_EQ(Keys(), Range(1, 30));
        EXPECT_EQ(LimitOf(1), 20);  // the built-in copy
        EXPECT_EQ(Stored("ep_0001.txt"), text);
        // For an empty file only the fallback is checked, not a log message.
        if (!text.empty()) {
            EXPECT_TRUE(log.Contains("ep_0001.txt is passed over"));
        }
    }
}

TEST_F(Episodes, EqualNumbersKeepTheFirstAndLevelsAreSorted) {
    // Episode 1 holds its levels backwards and level 3 twice; episode 2 claims level 3 as well.
    nlohmann::json one = {{"version", 1}, {"levels", nlohmann::json::array()}};
    // The limit shows which entry was kept: 103 is the first level 3 of episode 1, 999 its repeat,
    // and 555 the one from episode 2.
    for (int n = 15; n >= 1; --n) one["levels"].push_back(LevelJson(n, 100 + n));
    one["levels"].push_back(LevelJson(3, 999));
    Store("ep_0001.txt", one.dump());
    Store("ep_0002.txt", EpisodeJson(3, 1, 1, 555));
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(Keys(), Range(1, 15));
    EXPECT_EQ(LimitOf(3), 103);
}

class ExtraEpisodeInTheMap : public EpisodeTest {
  protected:
    void PrepareData() override {
        Store("ep_version.json", R"({"ep_0001": 1, "ep_0002": 1, "ep_0003": 1, "ep_0004": 1})");
    }
};

TEST_F(ExtraEpisodeInTheMap, AKnownEpisodeThatCannotBeFetchedIsLeftOut) {
    // Episode 4 is announced but exists nowhere, and there is no network.
    engine::LogCapture log;
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(Keys(), Range(31, 45));
    // The announcement alone decides this: episode 4 is in the map, so stage 1 is not the last one
    // and two episodes are counted, although only one gave any levels.
    EXPECT_FALSE(F().lastStage);
    EXPECT_EQ(F().countLoadedEpisodes, 2);
    EXPECT_TRUE(log.Contains("no network, ep_0004 not downloaded"));
}

class NewerVersionAnnounced : public EpisodeTest {
  protected:
    // The map announces version 2 while the stored copy below is version 1, so the stored text is
    // out of date but still usable.
    void PrepareData() override { Store("ep_version.json", R"({"ep_0001": 2, "ep_0002": 1})"); }
};

TEST_F(NewerVersionAnnounced, WithoutNetworkTheOldTextIsUsed) {
    Store("ep_0001.txt", EpisodeJson(1, 15, 1, 33));
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(LimitOf(1), 33);
    // An update that could not be fetched must leave the stored file as it was.
    EXPECT_EQ(Stored("ep_0001.txt"), EpisodeJson(1, 15, 1, 33));
}

TEST_F(Episodes, LoadsRequestedTogetherRunOneAfterTheOther) {
    engine::Coroutine first = F().LoadEpisode(1, true);
    // Requested before any frame has passed, while the first load is still open. Stage 0 was asked
    // for last, so its levels have to be the ones left at the end.
    engine::Coroutine second = F().LoadEpisode(0, true);
    for (int i = 0; i < 200 && (first.IsRunning() || second.IsRunning()); ++i) Step();
    ASSERT_FALSE(second.IsRunning());
    EXPECT_EQ(F().currentStage, 0);
    EXPECT_EQ(Keys(), Range(1, 30));
    // Two requests share one panel, and it has to be closed once both are over.
    EXPECT_FALSE(UIAssistant::main->GetPanelVisible("LoadingSimple"));
}

TEST_F(Episodes, ALoadedLevelStartsAsTheGameStartsIt) {
    ASSERT_TRUE(Load(0));
    // Checked first because operator[] on a map would quietly insert an empty entry for a missing
    // level. Level 16 comes from episode 2, the packed one.
    ASSERT_TRUE(Level::all.count(16));
    ASSERT_TRUE(StartLevel(Level::all[16]));
    Settle();
    std::string why;
    EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
}
