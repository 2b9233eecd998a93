/*
 * Checks that pages, panels and sounds built from JSON are complete in the game's own data files
 * and survive damaged input. A builder reads a file or a JSON value, creates the assistant that
 * holds the result, and reports trouble to the log, which a LogCapture made beforehand collects.
 * The tests then read the assistant through its static main pointer. The shipped files must load
 * without a single log line, while damaged entries must be logged and dropped without taking their
 * neighbours along.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "scene/PagesBuilder.h"
#include "scene/SoundsBuilder.h"
#include "services/AudioAssistant.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/SoundNames.h"
#include "support/TestJson.h"

using namespace Korvane;
using nlohmann::json;

TEST(PagesData, EveryNamedPageAndPanelIsThereWithRealisticClips) {
    engine::World world;
    engine::LogCapture log;
    scene::BuildPagesFromFile(scene::DefaultPagesPath());
    UIAssistant* ui = UIAssistant::main;
    ASSERT_NE(ui, nullptr);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

    for (const char* page :
         {"TitleUI",         "Loading",       "Terms",       "LevelList",     "GoalMoves",   "GoalTime",
          "Field",           "Tutorial",      "Settings",    "Pause",         "NoMoreMoves", "NoMatchMore",
          "TargetIsReached", "BurnLastMoves", "YouWin",      "YouLose",       "StoreCoin",   "StoreBooster",
          "Reward",          "RewardBox",     "WeekReward",  "NeedMoreClear", "RateIt",      "Update",
          "BoosterUse",      "BoosterSelect", "Quitthegame", "FbLoginRequest"})
        EXPECT_NE(ui->FindPage(page), nullptr) << page;

    for (const char* panel : {"LoadingSimple", "Tutorial_Outer", "Update", "Field"}) {
        CPanel* p = ui->FindPanel(panel);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(p, nullptr) << panel;
        EXPECT_FALSE(p->GetVisible()) << panel;  // nothing shows before a page does
    }
    // The waiting indicator switches at once: callers show it and change the page in one go
    // (accepting the terms), which a running clip would refuse.
    CPanel* waiting = ui->FindPanel("LoadingSimple");
    EXPECT_TRUE(waiting->show.empty());
    EXPECT_TRUE(waiting->hide.empty());
    // Apart from the waiting indicator, a panel needs both clips, and both names must resolve in
    // its own animation, with lengths from 0.2 to 0.4 seconds.
    for (const auto& ref : ui->panels) {
        CPanel* p = ref.get();
        if (p == waiting) continue;
        for (const std::string& clip : {p->show, p->hide}) {
            ASSERT_FALSE(clip.empty()) << p->gameObject->name;
            const engine::AnimationClip* c = p->anim->GetClip(clip);
            ASSERT_NE(c, nullptr) << p->gameObject->name << " " << clip;
            EXPECT_GE(c->length, 0.2f) << clip;
            EXPECT_LE(c->length, 0.4f) << clip;
        }
    }
    // Pages that stop the game, and the ones that must not (their routines wait in game time).
    EXPECT_EQ(ui->FindPage("Pause")->timeScale, 0.f);
    for (const char* page : {"Field", "NoMoreMoves", "NoMatchMore", "BurnLastMoves", "Loading", "GoalMoves"})
        EXPECT_EQ(ui->FindPage(page)->timeScale, 1.f) << page;
}

TEST(PagesData, DamagedEntriesAreSkippedAndTheRestKept) {
    engine::World world;
    engine::LogCapture log;
    // Each entry breaks in its own way: wrong types, missing names, references to things that do
    // not exist, and a page name used twice.
    scene::BuildPages(Korvane::test::Json(R"({
      "clips": {"In": 0.3, "Bad": "long"},
      "panels": [{"name": "A", "show": "In", "hide": "Bad"}, {"show": "In"}, 7, {"name": "B", "show": "Nope"}],
      "pages": [
        {"name": "P", "panels": ["A", "Ghost", 3], "timeScale": -1, "soundtrack": 5},
        {"panels": ["A"]},
        {"name": "P", "panels": ["B"]},
        {"name": "Q", "panels": "A", "setTimeScale": "yes"}
      ]})"));
    UIAssistant* ui = UIAssistant::main;
    // Of the four page entries the nameless one and the second P are dropped, which leaves P and
    // Q.
    ASSERT_EQ(ui->pages.size(), 2u);
    const auto* p = ui->FindPage("P");
    // Ghost is not a panel and 3 is not a name, so only A remains. Had the second P won, the list
    // would hold B.
    ASSERT_EQ(p->panels.size(), 1u);
    EXPECT_EQ(p->panels[0]->gameObject->name, "A");
    // A refused value leaves the default: -1 becomes a time scale of 1, and the number 5 becomes
    // the soundtrack "-".
    EXPECT_EQ(p->timeScale, 1.f);
    EXPECT_EQ(p->soundtrack, "-");
    // The panels of Q are a bare string instead of a list, so the page is kept with none; the text
    // "yes" leaves setTimeScale at true.
    EXPECT_TRUE(ui->FindPage("Q")->panels.empty());
    EXPECT_TRUE(ui->FindPage("Q")->setTimeScale);
    CPanel* a = ui->FindPanel("A");
    EXPECT_EQ(a->show, "In");
    // The clip Bad was refused for its length, so a panel naming it ends up with no hide clip,
    // just as B does with the undefined Nope.
    EXPECT_TRUE(a->hide.empty());
    EXPECT_TRUE(ui->FindPanel("B")->show.empty());
    for (const char* text : {"\"Bad\"", "without a name", "\"Ghost\"", "appears twice", "\"Nope\"",
                             "timeScale", "soundtrack", "setTimeScale", "\"panels\" of page \"Q\""})
        EXPECT_TRUE(log.Contains(text)) << text;
}

TEST(PagesData, UnreadableFileGivesAnInterfaceThatIgnoresSwitches) {
    engine::World world;
    engine::LogCapture log;
    scene::BuildPagesFromFile("/nonexistent/pages.json");
    EXPECT_TRUE(log.Contains("cannot read"));
    ASSERT_NE(UIAssistant::main, nullptr);
    // Runs one frame before asking for a page, so the request meets an interface that has been
    // through a step.
    world.Step(1.f / 60.f);
    UIAssistant::main->ShowPage("Field");
    // No pages were loaded, so the switch is ignored and the current page stays empty.
    EXPECT_EQ(UIAssistant::main->CurrentPage, "");
}

TEST(SoundsData, EveryEffectTheGameRequestsHasClips) {
    engine::World world;
    engine::LogCapture log;
    scene::BuildAudioFromFile(scene::DefaultSoundsPath());
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    AudioAssistant* audio = AudioAssistant::main;
    ASSERT_NE(audio, nullptr);
    std::set<std::string> names;
    for (const auto& s : audio->sounds) {
        // An effect can be listed and still have no clips, as the damaged data test shows, so the
        // name alone is not enough.
        EXPECT_FALSE(s.clips.empty()) << s.name;
        names.insert(s.name);
    }
    for (const std::string& n : kRequestedSounds) EXPECT_TRUE(names.count(n)) << n;
    // Every track a page names exists.
    scene::BuildPagesFromFile(scene::DefaultPagesPath());
    for (const auto& page : UIAssistant::main->pages) {
        // The value "-" names no track, so there is nothing to look up for such a page.
        if (page.soundtrack == "-") continue;
        bool found = false;
        // Comparison binds tighter than &&, and |= comes last, so one and the same track must have
        // both the right name and at least one clip.
        for (const auto& t : audio->tracks) found |= t.name == page.soundtrack && !t.clips.empty();
        EXPECT_TRUE(found) << page.name << " " << page.soundtrack;
    }
}

TEST(SoundsData, DamagedEntriesAreSkipped) {
    engine::World world;
    engine::LogCapture log;
    scene::BuildAudio(Korvane::test::Json(R"({"tracks": {"name": "x"},
      "sounds": [{"name": "A", "clips": ["a", 4]}, {"clips": ["b"]}, {"name": "C"}]})"));
    AudioAssistant* audio = AudioAssistant::main;
    EXPECT_TRUE(audio->tracks.empty());
    // A and C stay because they have names; the nameless entry goes. A keeps "a" but not the
    // number 4, and C stays with an empty clip list.
    ASSERT_EQ(audio->sounds.size(), 2u);
    EXPECT_EQ(audio->sounds[0].clips.size(), 1u);
    EXPECT_TRUE(audio->sounds[1].clips.empty());
    for (const char* text : {"\"tracks\" is not a list", "not a name", "without a name", "no list of clips"})
        EXPECT_TRUE(log.Contains(text)) << text;
}
