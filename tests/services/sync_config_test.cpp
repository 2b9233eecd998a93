// The configuration answer of the server applied to the game: update demand, terms version,
// reward tables, tunables, episode versions, and the members that are ignored while others apply.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "board/FieldAssistant.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "profile/UserProfile.h"
#include "services/CrossAdsAssistant.h"
#include "services/GameEntry.h"
#include "services/ServerAssistant.h"
#include "services/SyncAssistant.h"
#include "session/SessionAssistant.h"
#include "support/ScopedDataDir.h"
#include "support/TestJson.h"

namespace Korvane {
namespace {

using json = nlohmann::json;

// The assistants the answer reaches, and nothing else.
class SyncConfig : public ::testing::Test {
  protected:
    // Declared before the world, so it is destroyed after it: the components still have their data
    // folder while they are torn down.
    ScopedDataDir data;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    // These three point at components owned by the world and are not valid after its reset.
    ProjectParameters* params = nullptr;
    SyncAssistant* sync = nullptr;
    FieldAssistant* field = nullptr;

    void SetUp() override {
        engine::GameObject* go = engine::GameObject::Create("Game");
        params = go->AddComponent<ProjectParameters>();
        // Five daily entries with different amounts and a single hourly one, so the tests can tell
        // which position was overwritten and see that a longer array does not lengthen the table.
        params->dailyRewards = {{"coins", 1}, {"coins", 2}, {"spoon", 3}, {"shaker", 4}, {"finger", 5}};
        params->hourlyRewards = {{"coins", 10}};
        field = go->AddComponent<FieldAssistant>();
        go->AddComponent<CrossAdsAssistant>();
        sync = go->AddComponent<SyncAssistant>();
        // No answer below has a section under this store name; the one cross ad sent stands under
        // OneLink and is taken all the same.
        CrossAdsAssistant::storeName = [] { return std::string("SomeOtherStore"); };
    }
    void TearDown() override { world.reset(); }

    // An answer with these members, each as given (strings unless a test says otherwise).
    static std::string Answer(const json& item) { return json{{"Item", item}}.dump(); }
};

TEST(SyncVersionNumber, DotsAreDeletedAndTheDigitsReadAsOneNumber) {
    struct Case {
        const char* text;
        long long number;
    };
    // Leading zeros vanish in the number: 0.1.0 becomes 010 and reads as 10. The result is -1 when
    // no digit is left, when a letter, sign or blank remains, and when the number does not fit
    // into a long long, as with the nineteen nines.
    for (const Case& c : std::vector<Case>{{"1.4.2", 142},
                                           {"1.4.10", 1410},
                                           {"1.1", 11},
                                           {"10", 10},
                                           {"0.1.0", 10},
                                           {"", -1},
                                           {"...", -1},
                                           {"1.4b", -1},
                                           {"-1.2", -1},
                                           {"1 .2", -1},
                                           {"9999999999999999999", -1}})
        EXPECT_EQ(SyncAssistant::DottedNumber(c.text), c.number) << c.text;
    // The case the rule exists for: a later minor number with more digits asks for the update.
    EXPECT_LT(SyncAssistant::DottedNumber("1.4.2"), SyncAssistant::DottedNumber("1.4.10"));
}

TEST_F(SyncConfig, AServerVersionAboveTheAppsAsksForTheUpdate) {
    const long long app = SyncAssistant::DottedNumber(engine::Application::version());
    // A positive number is needed for the rows below: one less must still be a version that can be
    // read, not a negative text.
    ASSERT_GT(app, 0);
    struct Case {
        std::string version;
        bool update;
    };
    // Numbers without dots serve as versions here, since dots are dropped anyway. An equal version
    // asks for nothing, and an unreadable one reads as -1, which is never above the app's.
    for (const Case& c : std::vector<Case>{{std::to_string(app + 1), true},
                                           {engine::Application::version(), false},
                                           {std::to_string(app - 1), false},
                                           {"not.a.version", false}}) {
        // The same assistant serves all rows, so the flag raised by the first one has to be
        // cleared or it would show in the rest.
        sync->needtoUpdate = false;
        sync->ApplyConfiguration(Answer({{"Version", c.version}}));
        EXPECT_EQ(sync->needtoUpdate, c.update) << c.version;
    }
}

TEST_F(SyncConfig, RaisedTermsAreNotAcceptedByAProfileOfAnOlderVersion) {
    UserProfile profile;
    // Before any answer the terms version is 0, so an agreement to 10 is enough. The text 1.1 then
    // reads as 11, one above it, and the agreement no longer counts.
    profile.agree_terms_version = 10;
    EXPECT_TRUE(profile.IsAgeeTerms());
    sync->ApplyConfiguration(Answer({{"Terms", "1.1"}}));
    EXPECT_EQ(sync->TermsVersion(), 11);
    EXPECT_FALSE(profile.IsAgeeTerms());
    // Agreeing stores the version now in force, 11, and not merely one more than before.
    profile.AgreeTerms();
    EXPECT_EQ(profile.agree_terms_version, 11);
    EXPECT_TRUE(profile.IsAgeeTerms());
    // A terms text that is no number leaves the version as it was.
    sync->ApplyConfiguration(Answer({{"Terms", "v2"}}));
    EXPECT_EQ(sync->TermsVersion(), 11);
}

TEST_F(SyncConfig, ARewardArrayOverwritesItsEntriesOnlyAndTheTableKeepsItsLength) {
    const json reward = {
        {"version", "SPRING"},
        {"daily",
         {{{"id", "bomb"}, {"num", 7}}, {{"id", "rainbow"}, {"num", 8}}, {{"id", "move"}, {"num", 9}}}},
        {"hourly", {{{"id", "coins"}, {"num", 20}}, {{"id", "spoon"}, {"num", 1}}}}};
    // Entries replace the table by position: the three sent take places 0 to 2, while shaker and
    // finger stay at 3 and 4. The method takes the reward text itself, without the Item wrapper of
    // a full answer.
    sync->UpdateRewardsData(reward.dump());
    EXPECT_EQ(sync->RewardEventType, "SPRING");
    EXPECT_EQ(
        params->dailyRewards,
        (std::vector<PieceReward>{{"bomb", 7}, {"rainbow", 8}, {"move", 9}, {"shaker", 4}, {"finger", 5}}));
    // Elements past the local table are dropped; the table does not grow.
    EXPECT_EQ(params->hourlyRewards, (std::vector<PieceReward>{{"coins", 20}}));
}

TEST_F(SyncConfig, DamagedRewardEntriesKeepTheirLocalValues) {
    const auto before = params->dailyRewards;
    // Four damaged entries come before a good one: no object, no num, an id that is a number, and
    // a negative num. A damaged entry still uses up its position, so the good one lands at index 4
    // and does not move up.
    const json reward = {{"daily",
                          {"not an object",
                           {{"id", "bomb"}},
                           {{"id", 5}, {"num", 1}},
                           {{"id", "bomb"}, {"num", -3}},
                           {{"id", "bomb"}, {"num", 2}}}},
                         {"hourly", "not an array"}};
    sync->UpdateRewardsData(reward.dump());
    // Only the first four are compared with the old table, because the fifth is the one that
    // changes.
    EXPECT_EQ(std::vector<PieceReward>(params->dailyRewards.begin(), params->dailyRewards.begin() + 4),
              std::vector<PieceReward>(before.begin(), before.begin() + 4));
    EXPECT_EQ(params->dailyRewards[4], (PieceReward{"bomb", 2}));
    // A text in place of the array leaves the whole hourly table as it was.
    EXPECT_EQ(params->hourlyRewards, (std::vector<PieceReward>{{"coins", 10}}));
    // Not an object at all: nothing changes, the event name neither.
    sync->UpdateRewardsData("[1, 2]");
    // The first text had no version member and the second is an array, so the name is still the
    // initial one after both.
    EXPECT_EQ(sync->RewardEventType, "DEFAULT");
}

TEST_F(SyncConfig, TunablesTakeNumbersAndNumericTexts) {
    // Values come as numbers or as texts: the text -2 keeps its sign and 7.0 becomes the integer
    // 7. Each entry is judged alone, so the unreadable one does not stop on_move_extra after it.
    const json config = {{"ct_moves", "-2"},
                         {"ct_wait_time_reward_ads", 45},
                         {"ct_count_interstitial", "4"},
                         {"ct_block_interstitial_level", 7.0},
                         {"on_move_video", "five"},
                         {"on_move_extra", 2}};
    // Config is a string that itself holds JSON, so the object is dumped once here and again with
    // the whole answer.
    sync->ApplyConfiguration(Answer({{"Config", config.dump()}}));
    // A static member, so it can be read although this fixture creates no SessionAssistant.
    EXPECT_EQ(SessionAssistant::moveCountAdj, -2);
    EXPECT_EQ(params->wait_time_reward_ads, 45);
    EXPECT_EQ(params->count_interstitial, 4);
    EXPECT_EQ(params->block_interstitial_level, 7);
    EXPECT_EQ(params->on_move_video, ProjectParameters().on_move_video);  // "five" is ignored
    EXPECT_EQ(params->on_move_extra, 2);
}

TEST_F(SyncConfig, AMemberThatIsNoStringOrAConfigThatIsNoObjectIsIgnoredWhileTheOthersApply) {
    // Two members are unusable, Version by its type and Config by holding an array. The others are
    // well formed, each a JSON text or a version text, and must get through although a bad one
    // stands among them.
    const json item = {
        {"Version", 99},  // a number, not the text the protocol asks for
        {"Terms", "2.0"},
        {"Config", "[1, 2, 3]"},
        {"Reward", json{{"daily", {{{"id", "bomb"}, {"num", 3}}}}}.dump()},
        {"Episode", json{{"ep_0001", 4}}.dump()},
        {"CrossAds", json{{"OneLink", {{{"title", "Puzzle"}, {"img", ""}, {"id", "https://x/"}}}}}.dump()}};
    sync->ApplyConfiguration(Answer(item));
    EXPECT_FALSE(sync->needtoUpdate);
    EXPECT_EQ(sync->TermsVersion(), 20);
    // Compared with a freshly made ProjectParameters, so the check follows the default if that is
    // ever changed.
    EXPECT_EQ(params->count_interstitial, ProjectParameters().count_interstitial);
    EXPECT_EQ(params->dailyRewards[0], (PieceReward{"bomb", 3}));
    EXPECT_EQ(field->episodever["ep_0001"], 4);
    EXPECT_TRUE(sync->needtoUpdateCrossAds);
    ASSERT_EQ(CrossAdsAssistant::main->crossAds.size(), 1u);
    EXPECT_EQ(CrossAdsAssistant::main->crossAds[0].title, "Puzzle");
}

TEST_F(SyncConfig, AnswersWithoutAnItemObjectChangeNothing) {
    // The texts fail at successive stages: empty, not JSON, an array at the top, no Item, and an
    // Item that is a string or an array. One assistant takes them all, so a change made by any of
    // them would show.
    for (const char* answer : {"", "not json", "[]", "{}", R"({"Item": "x"})", R"({"Item": [1]})"}) {
        sync->ApplyConfiguration(answer);
        EXPECT_FALSE(sync->needtoUpdate) << answer;
        // 0 is the value before any terms have arrived.
        EXPECT_EQ(sync->TermsVersion(), 0) << answer;
        EXPECT_FALSE(sync->needtoUpdateCrossAds) << answer;
    }
}

TEST_F(SyncConfig, IdentityAndTheSynchronisableRecord) {
    EXPECT_EQ(sync->GetIdentityId(), "");
    sync->SetIdentityId("eu-west-1:guest");
    // The identity is written to the stored preferences when it is set, not only held in the
    // assistant.
    EXPECT_EQ(engine::PlayerPrefs::GetString("prefsGuestIdentity").value_or(""), "eu-west-1:guest");
    EXPECT_EQ(sync->GetIdentityId(), "eu-west-1:guest");
    engine::PlayerPrefs::SetString("pf_score", "120");
    engine::PlayerPrefs::SetString("unrelated", "x");
    engine::PlayerPrefs::SetString("pf_last_save", "yesterday");
    // Only the keys beginning with pf_ are returned, which leaves out both the unrelated key and
    // the stored identity. The pairs come sorted by key: pf_last_save stands first although it was
    // set last.
    const std::vector<std::pair<std::string, std::string>> expected = {{"pf_last_save", "yesterday"},
                                                                       {"pf_score", "120"}};
    EXPECT_EQ(sync->ActiveRecords(), expected);
}

TEST_F(SyncConfig, TheTrackingRecordCarriesItsMembersInOrder) {
    sync->SetIdentityId("guest-1");
    params->cognitoIdentityPoolId = "pool";
    // Parsed into the ordered JSON type, because the plain one sorts members by name and the order
    // checked below would be lost.
    const auto body =
        Korvane::test::OrderedJson(ServerAssistant::TrackingRequestBody("level_end", {{"level", 3}}));
    EXPECT_EQ(body["operation"], "create");
    EXPECT_EQ(body["payload"]["TableName"], "UserTracking");
    std::vector<std::string> keys;
    for (const auto& [k, v] : body["payload"]["Item"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"IdentityId", "DateCreated", "Version", "Platform",
                                              "IdentityPoolId", "Action", "Data"}));
    const auto& item = body["payload"]["Item"];
    EXPECT_EQ(item["IdentityId"], "guest-1");
    EXPECT_EQ(item["IdentityPoolId"], "pool");
    // Data travels as JSON text inside the record, not as a nested object.
    EXPECT_EQ(item["Data"], R"({"level":3})");
    // The time must have exactly three digits of milliseconds and end in Z; only its shape is
    // checked, as its value changes with each run.
    EXPECT_TRUE(std::regex_match(item["DateCreated"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    // Compared as a whole text, so the order of the members and the absence of blanks count too.
    EXPECT_EQ(ServerAssistant::VersionRequestBody(),
              R"({"operation":"read","payload":{"TableName":"VersionData","Key":{"Title":")" +
                  engine::Application::productName() + R"(","Platform":")" +
                  engine::Application::platformName() + R"("}}})");
}

}  // namespace
}  // namespace Korvane

namespace Korvane {
namespace {

// The title hands the step its run; a player who goes in before the title got that far still
// gets the step, which the profile start waits for.
TEST(SyncStart, GoingInBeforeTheTitleAsksStillRunsTheConfigurationStep) {
    ScopedDataDir data;
    engine::World world;
    engine::GameObject* go = engine::GameObject::Create("Game");
    go->AddComponent<ProjectParameters>();
    go->AddComponent<ServerAssistant>();
    auto* sync = go->AddComponent<SyncAssistant>();
    auto* entry = go->AddComponent<GameEntry>();
    // Both calls come before the first world step, which is the point of the test: the player goes
    // in while the title has not run a frame.
    entry->Begin();
    entry->StartImmediate();
    // Stops as soon as the step reports that it is done and gives up after ten frames, so a step
    // that never runs fails the check instead of hanging the test.
    for (int i = 0; i < 10 && !sync->isVersionCheckDone; ++i) world.Step(1.f / 60.f);
    EXPECT_TRUE(sync->isVersionCheckDone);
}

TEST(SyncStart, WithoutATitleTheStepRunsOnTheFirstFrame) {
    ScopedDataDir data;
    engine::World world;
    engine::GameObject* go = engine::GameObject::Create("Game");
    go->AddComponent<ProjectParameters>();
    go->AddComponent<ServerAssistant>();
    // No GameEntry is added in this test, so nothing takes over the start of the step and the
    // assistant has to run it alone.
    auto* sync = go->AddComponent<SyncAssistant>();
    // Adding the component must not run the step yet; together with the check after a single world
    // step this pins it to the first frame.
    EXPECT_FALSE(sync->isVersionCheckDone);
    world.Step(1.f / 60.f);
    EXPECT_TRUE(sync->isVersionCheckDone);
}

}  // namespace
}  // namespace Korvane
