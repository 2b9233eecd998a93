// The data of the player's pages: damaged entries are logged and skipped, the rest is built, and a
// missing file leaves the interface as it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/AchievementsPage.h"
#include "profile/LivesIndicator.h"
#include "scene/PagesBuilder.h"
#include "scene/ProfilePagesBuilder.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/TestJson.h"

using namespace Korvane;
using nlohmann::json;

namespace {

// The base interface supplies one page and two panels, then a document mixing good and damaged
// entries is laid over it. The checks need both halves: the sound parts must exist and the damaged
// ones must leave a message.
TEST(ProfilePagesData, DamagedEntriesAreLoggedAndSkippedAndTheRestIsBuilt) {
    engine::World world;
    // LevelList and Field exist beforehand so that the document's entries of the same names
    // collide with them.
    engine::GameObject* ui = scene::BuildPages(Korvane::test::Json(R"({
      "panels": [{"name": "LevelList"}, {"name": "Field"}],
      "pages": [{"name": "LevelList", "panels": ["LevelList"]}]})"));
    // Capturing starts after the base pages are built, so the messages checked below come from the
    // two builders that follow.
    engine::LogCapture log;
    const json doc = Korvane::test::Json(R"({
      "clips": {"In": 0.3, "Bad": "long"},
      "panels": [{"name": "Achievements", "show": "In", "hide": "Bad"}, {"show": "In"}, 7,
                 {"name": "Field"}, {"name": "NoLives", "show": "Nope"}],
      "pages": [
        {"name": "Achievements", "panels": ["LevelList", "Achievements", "Ghost"], "soundtrack": 5},
        {"panels": ["Achievements"]},
        {"name": "LevelList", "panels": ["NoLives"]},
        {"name": "NoLives", "panels": ["NoLives"], "ignoring_panels": ["Field"]}
      ],
      "Achievements": {"nodes": [{"name": "Window"}], "list": "Window/Nowhere", "claimSprites": {"a": 1}},
      "NoLives": {"nodes": "none", "lives": "Missing", "refill": 3, "wait": "Gone"},
      "LevelList": {"nodes": [{"name": "Bar", "children": [{"name": "Count", "text": {"text": "0"}}]}],
                    "lives": "Bar/Count", "achievements": "Bar/Trophy"}})");
    scene::BuildProfilePages(doc, ui);
    scene::BuildMapTopBar(doc, ui);

    UIAssistant* assistant = ui->GetComponent<UIAssistant>();
    // The base LevelList page plus Achievements and NoLives make 3; the nameless page and the
    // second LevelList add nothing. This is an ASSERT because the lookups below rely on these
    // pages.
    ASSERT_EQ(assistant->pages.size(), 3u);
    const UIAssistant::Page* achievements = assistant->FindPage("Achievements");
    ASSERT_NE(achievements, nullptr);
    // Three panels are named, but Ghost matches none, which leaves LevelList from the base
    // interface and Achievements from the document.
    ASSERT_EQ(achievements->panels.size(), 2u);
    // A soundtrack of 5 is not a string, so the page ends up with "-".
    EXPECT_EQ(achievements->soundtrack, "-");
    // Field resolves to the base panel, although the document's own Field entry was refused as a
    // duplicate.
    EXPECT_EQ(assistant->FindPage("NoLives")->ignoring_panels.size(), 1u);
    // The map's own page is not replaced.
    ASSERT_EQ(assistant->FindPage("LevelList")->panels.size(), 1u);
    // The refused entry also lists exactly one panel, NoLives, so the count alone could not tell
    // the two pages apart; the panel's name does.
    EXPECT_EQ(assistant->FindPage("LevelList")->panels[0]->gameObject->name, "LevelList");
    CPanel* panel = assistant->FindPanel("Achievements");
    ASSERT_NE(panel, nullptr);
    // "In" has a numeric length in the clips and is kept, while "Bad" has a text there, so only
    // the hide clip is dropped and the panel stays.
    EXPECT_EQ(panel->show, "In");
    EXPECT_TRUE(panel->hide.empty());
    EXPECT_TRUE(assistant->FindPanel("NoLives")->show.empty());
    // Without its list the page has no rows to show.
    EXPECT_EQ(panel->GetComponent<AchievementsPage>(), nullptr);
    // The bar's lives are there even though its achievements button is not.
    EXPECT_NE(assistant->FindPanel("LevelList")->gameObject->GetComponentInChildren<LivesIndicator>(true),
              nullptr);
    // Messages are matched by fragments, so rewording a log line in the builders can fail this
    // loop; the streamed text names the fragment that was not found.
    for (const char* text : {"\"Nope\"", "without a name", "\"Ghost\"", "\"LevelList\" is there already",
                             "panel \"Field\" is there already", "has no list", "NoLives shows no lives",
                             "\"Gone\"", "\"Bar/Trophy\""})
        EXPECT_TRUE(log.Contains(text)) << text;
}

// Both file-reading entry points get a path that cannot be opened and must return normally, with
// the one-page interface intact.
TEST(ProfilePagesData, AMissingFileChangesNothing) {
    engine::World world;
    engine::GameObject* ui = scene::BuildPages(Korvane::test::Json(R"({
      "panels": [{"name": "LevelList"}], "pages": [{"name": "LevelList", "panels": ["LevelList"]}]})"));
    engine::LogCapture log;
    scene::BuildProfilePagesFromFile("/nonexistent/profile_pages.json", ui);
    scene::BuildMapTopBarFromFile("/nonexistent/profile_pages.json", ui);
    EXPECT_EQ(ui->GetComponent<UIAssistant>()->pages.size(), 1u);
    // The single child is the LevelList panel, so a panel object left behind by either call would
    // raise this count even if no page was registered.
    EXPECT_EQ(ui->transform->childCount(), 1);
    EXPECT_TRUE(log.Contains("profile_pages.json"));
}

}  // namespace
