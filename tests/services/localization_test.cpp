// The language of the texts: the start-up choice, lookups, switching at run time (labels, bound
// texts, the controls of the settings pages) and the live words of the labels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "board/DateTime.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "profile/TickTime.h"
#include "profile/rewards_fixture.h"
#include "scene/HudBuilder.h"
#include "scene/LanguageScene.h"
#include "services/LanguageToggle.h"
#include "services/LanguagesDropdownMenu.h"
#include "services/LocalizationAssistant.h"
#include "services/VessaLabel.h"

namespace Korvane::testing {
namespace {

using engine::SystemLanguage;

class Localization : public RewardsTest {
  protected:
    // Make forces a device language for the whole process; it is cleared here so that it doesn't
    // reach the next test.
    void TearDown() override {
        engine::Application::ClearSystemLanguage();
        RewardsTest::TearDown();
    }
    // A localization assistant that wakes with these languages on this device.
    LocalizationAssistant* Make(std::vector<SystemLanguage> languages, SystemLanguage device,
                                bool useSystem = true) {
        engine::Application::SetSystemLanguage(device);
        auto* go = engine::GameObject::Create("Localization");
        // The object stays inactive while its fields are filled in, so the assistant wakes at the
        // second SetActive with its languages, the system-language switch and the fonts already in
        // place. Setting them after that would be too late for the start-up choice.
        go->SetActive(false);
        auto* loc = go->AddComponent<LocalizationAssistant>();
        loc->languages = std::move(languages);
        loc->use_system_language_by_default = useSystem;
        loc->language_assets = {{"Korean", "NanumGothic"}};
        go->SetActive(true);
        return loc;
    }
    // Gives null when the path leads nowhere or the object has no Text, so a test that
    // dereferences the result relies on the page it has built.
    static engine::Text* TextAt(engine::GameObject* root, const char* path) {
        engine::Transform* t = root->transform->Find(path);
        return t ? t->gameObject->GetComponent<engine::Text>() : nullptr;
    }
    static void Press(engine::GameObject* root, const char* path) {
        engine::Transform* t = root->transform->Find(path);
        ASSERT_NE(t, nullptr) << path;
        auto* b = t->gameObject->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        // Invokes the click event directly, so the test needs no pointer input and does not depend
        // on where the button lies on the screen.
        b->onClick.Invoke();
    }
};

TEST_F(Localization, StartUpLanguageFollowsTheDeviceWhenOfferedElseEnglishElseTheFirst) {
    struct Case {
        std::vector<SystemLanguage> offered;
        SystemLanguage device;
        bool useSystem;
        SystemLanguage shown;
        const char* firstPhrase;
    };
    // In order: the device language is offered and wins; German is not offered and neither is
    // English, so the first entry, Korean, is taken; French is not offered but English is; the
    // device speaks Korean but useSystem is off, so English is shown.
    const Case cases[] = {
        {{SystemLanguage::English, SystemLanguage::Korean},
         SystemLanguage::Korean,
         true,
         SystemLanguage::Korean,
         "레벨 {0}"},
        {{SystemLanguage::Korean, SystemLanguage::Japanese},
         SystemLanguage::German,
         true,
         SystemLanguage::Korean,
         "레벨 {0}"},
        {{SystemLanguage::English, SystemLanguage::German},
         SystemLanguage::French,
         true,
         SystemLanguage::English,
         "Level {0}"},
        {{SystemLanguage::English, SystemLanguage::Korean},
         SystemLanguage::Korean,
         false,
         SystemLanguage::English,
         "Level {0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::Application::LanguageName(c.device));
        Start();
        LocalizationAssistant* loc = Make(c.offered, c.device, c.useSystem);
        EXPECT_EQ(loc->current_language, c.shown);
        // The start-up choice is saved by its language name, even when the player has picked
        // nothing.
        EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), engine::Application::LanguageName(c.shown));
        EXPECT_EQ((*loc)["levelN"], c.firstPhrase);
        const bool korean = c.shown == SystemLanguage::Korean;
        // Korean alone has an entry in language_assets, so its font becomes the fallback; for
        // English the list must be empty.
        EXPECT_EQ(engine::Text::FallbackFonts(),
                  korean ? std::vector<std::string>{"NanumGothic"} : std::vector<std::string>{});
    }
}

TEST_F(Localization, DesktopLanguageSettingsMapToTheEngineLanguages) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        SystemLanguage want;
    };
    // LANGUAGE wins over LANG, and the first name in its colon-separated list is used. An LC_ALL
    // of C.UTF-8 names no language, so LANG still decides. LC_MESSAGES comes before LANG, and
    // de_AT counts as German whatever the region. With C, or with nothing set, the answer is
    // English.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", SystemLanguage::German},
        {"ko_KR:en_US", nullptr, nullptr, "de_DE.UTF-8", SystemLanguage::Korean},
        {nullptr, "C.UTF-8", nullptr, "ko_KR.UTF-8", SystemLanguage::Korean},
        {nullptr, nullptr, "de_AT.UTF-8", "en_GB.UTF-8", SystemLanguage::German},
        {nullptr, nullptr, nullptr, "C", SystemLanguage::English},
        {nullptr, nullptr, nullptr, nullptr, SystemLanguage::English},
    };
    // The order here must match the order of values in the loop below, since the two arrays are
    // paired by index.
    const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // An empty optional means the variable was not set, which differs from being set to empty
    // text. The values are copied because the pointer from getenv may not survive a later setenv.
    std::optional<std::string> saved[4];
    for (int i = 0; i < 4; ++i)
        if (const char* v = std::getenv(vars[i])) saved[i] = v;
    // A language forced through SetSystemLanguage would hide the environment, so it is cleared
    // first.
    engine::Application::ClearSystemLanguage();
    for (const Case& c : cases) {
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        // All four variables are set or removed for each case, so nothing from the machine or the
        // case before shows through.
        for (int i = 0; i < 4; ++i) values[i] ? setenv(vars[i], values[i], 1) : unsetenv(vars[i]);
        EXPECT_EQ(engine::Application::systemLanguage(), c.want) << (c.lang ? c.lang : "(none)");
    }
    // The environment belongs to the whole process, so later tests need the variables as they
    // were, including those that were not set.
    for (int i = 0; i < 4; ++i) saved[i] ? setenv(vars[i], saved[i]->c_str(), 1) : unsetenv(vars[i]);
}

TEST_F(Localization, AMissingKeyShowsItselfAndIsAddedAndEveryLanguageFileReads) {
    LocalizationAssistant* loc = Make(
        {SystemLanguage::English, SystemLanguage::Korean, SystemLanguage::German}, SystemLanguage::English);
    // The lookup changes the table: a key that is not found is added with itself as its text, as
    // the count of 1 shows. Looking up a wrong key therefore leaves an entry behind.
    EXPECT_EQ((*loc)["no_such_phrase"], "no_such_phrase");
    EXPECT_EQ(loc->phrases.count("no_such_phrase"), 1u);
    (*loc)["no_such_phrase"] = "set";
    // The index operator returns a reference into the phrases, so the assignment above is what the
    // static Get now reads.
    EXPECT_EQ(LocalizationAssistant::Get("no_such_phrase"), "set");
    // A language without phrases loads as an empty map and not as an error.
    EXPECT_TRUE(LocalizationAssistant::Load(SystemLanguage::Japanese).empty());
    for (SystemLanguage l : {SystemLanguage::English, SystemLanguage::Korean, SystemLanguage::German})
        EXPECT_GT(LocalizationAssistant::Load(l).size(), 100u) << engine::Application::LanguageName(l);
}

TEST_F(Localization, APhraseFileThatIsDamagedOrHoldsNonTextLoadsWhatIsText) {
    const std::filesystem::path root = dir / "resources";
    std::filesystem::create_directories(root / "Languages");
    // Points resource loading at the test's own directory, so the damaged files written below
    // stand in for the real German phrases.
    engine::Resources::SetRoot(root);
    struct Case {
        const char* file;
        std::map<std::string, std::string> loaded;
    };
    // Entries that aren't text are left out one by one, so the first file keeps just ok. A file
    // cut off in the middle gives nothing at all, although its first pair is complete. The same
    // goes for a top level that is a list and for an empty file.
    const Case cases[] = {
        {R"({"ok": "Fine", "n": 3, "list": ["a"], "none": null})", {{"ok", "Fine"}}},
        {R"({"ok": "Fine", )", {}},
        {R"(["ok"])", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before Load reads it.
        std::ofstream(root / "Languages" / "German.json", std::ios::trunc) << c.file;
        EXPECT_EQ(LocalizationAssistant::Load(SystemLanguage::German), c.loaded);
    }
    // The resource root is shared by the whole process, so the redirect must not outlast this
    // test.
    engine::Resources::SetRoot({});
}

TEST_F(Localization, SwitchingChangesLabelsAndBoundTextsAtOnceButKeepsTextsCodeWrote) {
    LocalizationAssistant* loc = Make(
        {SystemLanguage::English, SystemLanguage::Korean, SystemLanguage::German}, SystemLanguage::English);
    auto* root = engine::GameObject::Create("Page");
    // Three kinds of text: Title follows a phrase key, Written starts the same way but is
    // overwritten by code, and Goal has a key whose placeholder n is filled by the live word
    // CurrentMoves.
    const nlohmann::json node = {
        {"name", "Page"},
        {"children",
         {{{"name", "Title"}, {"text", {{"key", "settings"}}}},
          {{"name", "Written"}, {"text", {{"key", "music"}}}},
          {{"name", "Goal"}, {"text", {{"key", "goal_moves"}, {"masks", {{"n", "CurrentMoves"}}}}}}}}};
    engine::GameObject* page = scene::BuildHudNode(node, root);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(TextAt(page, "Written"), nullptr);
    // Writing to a text that has a key makes it the code's own: the language switches below must
    // leave it alone.
    TextAt(page, "Written")->text = "by code";
    EXPECT_EQ(TextAt(page, "Title")->text, "Settings");
    EXPECT_EQ(TextAt(page, "Goal")->text, "Reach the goals in 0 moves");

    int told = 0;
    LocalizationAssistant::onLanguageChanged.AddListener([&told] { ++told; });
    // The listeners and the texts are updated inside this call; no frame is stepped before the
    // checks.
    loc->LearnLanguage(SystemLanguage::German);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(TextAt(page, "Title")->text, "Optionen");
    // The phrase is looked up again and its placeholder filled again, so the 0 moves appear inside
    // the German sentence.
    EXPECT_EQ(TextAt(page, "Goal")->text, "Erreiche die Ziele in 0 Zügen");
    EXPECT_EQ(TextAt(page, "Written")->text, "by code");
    loc->LearnLanguage(SystemLanguage::Korean);
    EXPECT_EQ(TextAt(page, "Title")->text, "설정");
    EXPECT_EQ(TextAt(page, "Goal")->text, "0번 안에 목표를 이루세요");
    EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "Korean");
}

TEST_F(Localization, TheSettingsControlsSwitchTheLanguageAndShowTheCurrentOne) {
    LocalizationAssistant* loc = Make(
        {SystemLanguage::English, SystemLanguage::Korean, SystemLanguage::German}, SystemLanguage::English);
    // A choice is found by its name, which must be the language name, and its checked child marks
    // the current language.
    auto choice = [](const char* name) {
        return nlohmann::json{{"name", name}, {"children", {{{"name", "checked"}}}}};
    };
    // Options are numbered by their place in the list of languages: with English, Korean and
    // German offered, Option2 is German.
    auto option = [](int i) {
        return nlohmann::json{{"name", "Option" + std::to_string(i)},
                              {"children", {{{"name", "Label"}, {"text", {{"text", ""}}}}}}};
    };
    const nlohmann::json node = {
        {"name", "Settings"},
        {"children",
         {{{"name", "Choices"}, {"children", {choice("English"), choice("Korean"), choice("German")}}},
          {{"name", "Menu"},
           {"children",
            {{{"name", "Caption"}, {"text", {{"text", ""}}}},
             {{"name", "List"}, {"children", {option(0), option(1), option(2)}}}}}}}}};
    engine::GameObject* page = scene::BuildHudNode(node, engine::GameObject::Create("Root"));
    // The controls are attached to objects that already exist, so the page has to be built first.
    // The paths are relative to the page.
    scene::AddLanguageControls(
        page,
        {{"languageToggle", "Choices"},
         {"languageDropdown", {{"menu", "Menu"}, {"caption", "Menu/Caption"}, {"list", "Menu/List"}}}},
        "Settings");
    auto checked = [&](const char* language) {
        // Reads the mark's own flag, so the result does not depend on whether its parents are
        // active.
        return page->transform->Find(std::string("Choices/") + language + "/checked")
            ->gameObject->activeSelf();
    };
    EXPECT_TRUE(checked("English"));
    EXPECT_FALSE(checked("Korean"));
    EXPECT_EQ(TextAt(page, "Menu/Caption")->text, "English");
    // Each language is listed under its own name, whatever language is current, so German reads
    // Deutsch while the game is in English.
    EXPECT_EQ(TextAt(page, "Menu/List/Option2/Label")->text, "Deutsch");

    Press(page, "Choices/Korean");
    EXPECT_EQ(loc->current_language, SystemLanguage::Korean);
    EXPECT_TRUE(checked("Korean"));
    EXPECT_FALSE(checked("English"));

    // The first press opens the list; choosing an option switches the language, updates the
    // caption and closes the list again.
    Press(page, "Menu");
    EXPECT_TRUE(page->transform->Find("Menu/List")->gameObject->activeSelf());
    Press(page, "Menu/List/Option2");
    EXPECT_EQ(loc->current_language, SystemLanguage::German);
    EXPECT_EQ(TextAt(page, "Menu/Caption")->text, "Deutsch");
    EXPECT_FALSE(page->transform->Find("Menu/List")->gameObject->activeSelf());
}

TEST_F(Localization, WordsFillTheirPlaceholdersFromTheGame) {
    Make({SystemLanguage::English}, SystemLanguage::English);
    Profile().current_level = 12;
    // One moment serves the three reward times, each 26 hours ahead, which is more than a day on
    // purpose: the cases below show how the timers differ beyond 24 hours.
    const TickTime now = TickTime::Now();
    Profile().daily_raward = now.AddSeconds(26 * 3600);
    Profile().hourly_reward = now.AddSeconds(26 * 3600);
    Profile().week_reward = now.AddSeconds(26 * 3600);
    params->tournament_endDate = DateTime::Now().AddHours(26);
    auto* go = engine::GameObject::Create("Label");
    // Kept inactive until both components are there, so the label wakes with its Text beside it.
    go->SetActive(false);
    go->AddComponent<engine::Text>();
    auto* label = go->AddComponent<VessaLabel>();
    go->SetActive(true);
    struct Case {
        std::string text;
        std::string word;
        std::string shown;
    };
    // The reward timers leave out whole days, so 26 hours reads 02:00:00, while the tournament
    // timer counts all the hours and reads 26:00:00. A placeholder that occurs twice is filled
    // twice, and an unknown word leaves its placeholder as it is.
    const Case cases[] = {
        {"{n}", "CurrentLevelPlay", "Level 12"},
        {"[{t}]", "NextSpinTimer", "[02:00:00]"},
        {"{t}", "NextHourlyBonusTimer", "02:00:00"},
        {"{t}", "NextWeekBonusTimer", "02:00:00"},
        {"{t}", "TournamentTimer", "26:00:00"},
        {"{t} {t}", "VideoReward", "Your reward X2 Your reward X2"},
        {"{c}", "FreeCoins", "Free\n coins"},
        {"{n}", "NoSuchWord", "{n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        label->text = c.text;
        // Takes the one character after the first brace as the mask's key: in [{t}] the brace is
        // at index 1, so the key is t. Placeholders in the cases must therefore be a single
        // letter.
        label->masks = {{c.text.substr(c.text.find('{') + 1, 1), c.word}};
        EXPECT_EQ(label->Compose(), c.shown);
    }
    // A time already past must not count below zero; it shows the short form 00:00.
    Profile().daily_raward = now.AddSeconds(-5);
    label->text = "{t}";
    label->masks = {{"t", "NextSpinTimer"}};
    EXPECT_EQ(label->Compose(), "00:00");
}

}  // namespace
}  // namespace Korvane::testing
