// The settings switches, power saving, the rate page's rules and answers, the back key, the
// service links with the desktop opener, and the event file of the tracking stand-in.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Button.h"
#include "profile/rewards_fixture.h"
#include "scene/PagesBuilder.h"
#include "services/AudioAssistant.h"
#include "services/DesktopLauncher.h"
#include "services/FrameAssistant.h"
#include "services/ServiceAssistant.h"
#include "services/SettingsToggle.h"
#include "session/CPanel.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"
#include "support/TestJson.h"

namespace Korvane::testing {
namespace {

// Checks the settings, rate page, links and event log with the service components added to the
// rewards fixture. A test calls a service or presses a button, then reads the effect from the
// profile, the current page, the opened addresses or the recorded events. AddServices has to be
// called again after Start, since frames and service must point at the components of the new run.
// Platform, opened addresses and the event file are static and outlive a single step or row.
class Services : public RewardsTest {
  protected:
    void SetUp() override {
        RewardsTest::SetUp();
        AddServices();
    }
    // Puts the services on one object, gives them known links and builds only the three pages the
    // rate tests move between. The step at the end lets the new components run before a test uses
    // them.
    void AddServices() {
        auto* go = engine::GameObject::Create("More");
        frames = go->AddComponent<FrameAssistant>();
        go->AddComponent<AudioAssistant>();
        service = go->AddComponent<ServiceAssistant>();
        service->links.fanpage = "https://zentrafoil.example/community";
        // The {0} is a slot to be filled in; the links test expects it to come out empty, as
        // privacy.html.
        service->links.privacy = "https://zentrafoil.example/policy/privacy{0}.html";
        service->links.webStorePrefix = "https://zentrafoil.example/store/";
        scene::BuildPages(Korvane::test::Json(R"({
            "panels": [{"name": "YouWin"}, {"name": "RateIt"}, {"name": "LevelList"}],
            "pages": [{"name": "YouWin", "panels": ["YouWin"]}, {"name": "LevelList", "panels": ["LevelList"]},
                      {"name": "RateIt", "panels": ["RateIt"], "ignoring_panels": ["YouWin"]}]})"));
        Step(0.1f);
    }
    UIAssistant& Ui() { return *UIAssistant::main; }
    // Waits for the page's name and for the end of its animation, up to the limit of 5, and
    // returns false if either is still missing then.
    bool ShowAndSettle(const char* page) {
        Ui().ShowPage(page);
        return StepUntil([&] { return CPanel::uiAnimation == 0 && Ui().CurrentPage == page; }, 5.f);
    }
    FrameAssistant* frames = nullptr;
    ServiceAssistant* service = nullptr;
};

TEST_F(Services, PowerSavingHalvesTheFrameRateAndIsKept) {
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    frames->SetBattery(true);
    EXPECT_EQ(engine::Application::targetFrameRate, 30);
    Start();
    AddServices();
    // AddServices has replaced frames by a new component, so this value was restored from storage
    // and is not left over in the old object.
    EXPECT_TRUE(frames->isBattery);
    EXPECT_EQ(engine::Application::targetFrameRate, 30);
}

TEST_F(Services, EachSwitchFlipsItsSettingAndShowsItsOffIcon) {
    struct Case {
        const char* name;
        std::function<bool()> on;
    };
    const Case cases[] = {
        {"Music", [] { return AudioAssistant::main->IsMusicOn(); }},
        {"SFX", [] { return AudioAssistant::main->IsSfxOn(); }},
        {"Notification", [] { return NotificationAssistant::main->isNotification; }},
        {"Battery", [] { return FrameAssistant::main->isBattery; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = engine::GameObject::Create(c.name);
        // Kept inactive while the icon and button are added, so the toggle comes alive with all
        // its parts in place.
        go->SetActive(false);
        auto* icon = engine::GameObject::Create("disable", go->transform);
        auto* button = go->AddComponent<engine::Button>();
        // The toggle is not told which setting it serves; the object's name is the only thing that
        // differs between the cases.
        go->AddComponent<SettingsToggle>();
        go->SetActive(true);
        // Sound and notifications start on, power saving off; the icon marks a switch that is off.
        const bool first = c.on();
        EXPECT_EQ(first, std::string(c.name) != "Battery");
        EXPECT_EQ(icon->activeSelf(), !first);
        // The first press inverts the setting and the second restores it: Music starts on, is off
        // after press 1 and on again after press 2. The setting is thus left as it was found.
        for (int press = 1; press <= 2; ++press) {
            button->onClick.Invoke();
            const bool now = press % 2 ? !first : first;
            EXPECT_EQ(c.on(), now) << "press " << press;
            EXPECT_EQ(icon->activeSelf(), !now) << "press " << press;
        }
    }
}

TEST_F(Services, TheRatePageShowsFromLevelSixteenOnceItsTimeHasPassedAndOnceARun) {
    struct Case {
        int level;
        double dueInDays;
        bool shows;
    };
    // The pairs sit on both limits: 15 is one level short even when the time has passed, and 16
    // still waits while the time is a day ahead.
    for (const Case c : {Case{15, -1, false}, Case{16, 1, false}, Case{16, -1, true}, Case{40, -1, true}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", due in " << c.dueInDays);
        // Each case stands for a new run; without this reset the showing at level 16 would block
        // the one at level 40.
        service->rate_it_showed = false;
        ASSERT_TRUE(ShowAndSettle("YouWin"));
        Profile().current_level = c.level;
        Profile().rateit_time = TickTime::Now().AddDays(c.dueInDays);
        // The win page's next button asks the rate page first.
        EXPECT_EQ(SessionHooks::showRateIt(), c.shows);
        EXPECT_EQ(Ui().CurrentPage, c.shows ? "RateIt" : "YouWin");
        if (!c.shows) continue;
        ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }, 5.f));
        // This answer also moves rateit_time two days ahead. The time is therefore put back into
        // the past below, so that only the once-a-run rule is left to hold the page back.
        service->RateLater();
        ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }, 5.f));
        EXPECT_EQ(Ui().CurrentPage, "YouWin");
        // Not again in this run, even once its time has passed.
        Profile().rateit_time = TickTime::Now().AddDays(-1);
        EXPECT_FALSE(SessionHooks::showRateIt());
    }
}

TEST_F(Services, TheRateAnswersSetTheirWaitsAndTheLinksOpenTheirAddressesAndLog) {
    struct Case {
        const char* button;
        std::function<void()> press;
        double rateDays;     // 0: rateit_time untouched
        const char* opened;  // nullptr: nothing opened
    };
    // A lambda cannot capture a member by its name, so the pointer is copied into a local first.
    ServiceAssistant* s = service;
    const Case cases[] = {
        {"rateit", [s] { s->RateIt(); }, 7, "https://zentrafoil.example/store/dravinor"},
        {"ratelater", [s] { s->RateLater(); }, 2, nullptr},
        {"ratenothanks", [s] { s->RateNoThanks(); }, 1, nullptr},
        {"visitfanpagenothanks", [s] { s->VisitNoThanks(); }, 1, nullptr},
        {"visitfanpage", [s] { s->VisitFanpage(); }, 0, "https://zentrafoil.example/community"},
        {"privacy", [s] { s->OpenPrivacyURL(); }, 0, "https://zentrafoil.example/policy/privacy.html"},
        {"helpdesk", [s] { s->HelpShiftSupport(); }, 0, nullptr},  // no address set: nothing opens
    };
    // GetAppLink gives an empty address for Headless, as the last check shows, so a desktop
    // platform is set for the store link to have something to open.
    engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Starts each row with an unset time, so a row that must leave it untouched can be told by
        // IsSet staying false.
        Profile().rateit_time = TickTime();
        // The list of opened addresses grows over the rows, so each row compares with its size
        // beforehand.
        const size_t opened = engine::Application::openedURLs().size();
        c.press();
        EXPECT_EQ(Logged("c_button", c.button), 1);
        if (c.rateDays > 0) {
            // An exact match works because the fixture's clock does not move between the press and
            // the check.
            EXPECT_EQ(Profile().rateit_time, TickTime::Now().AddDays(c.rateDays));
        } else {
            EXPECT_FALSE(Profile().rateit_time.IsSet());
        }
        // Asserted rather than expected, because back() below must not be read from an empty list.
        ASSERT_EQ(engine::Application::openedURLs().size(), opened + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(engine::Application::openedURLs().back(), c.opened);
        }
    }
    // The platform is static, so it is put back for the tests that follow.
    engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
    EXPECT_EQ(service->GetAppLink(engine::RuntimePlatform::Headless), "");
}

// BackKeyPage maps the current page's name to the page to open and needs no scene. An empty result
// means that the key opens nothing, which also holds for an empty name.
TEST(ServiceRules, TheBackKeyOpensTheQuitPageOnTheMapAndTitleAndTheSettingsOnTheBoard) {
    EXPECT_EQ(ServiceAssistant::BackKeyPage("LevelList"), "Quitthegame");
    EXPECT_EQ(ServiceAssistant::BackKeyPage("TitleUI"), "Quitthegame");
    EXPECT_EQ(ServiceAssistant::BackKeyPage("Field"), "Settings");
    for (const char* other : {"Settings", "Reward", "YouWin", ""})
        EXPECT_EQ(ServiceAssistant::BackKeyPage(other), "");
}

TEST(ServiceRules, OnlyPlainAddressesGoToTheOpenerAsOneArgument) {
    struct Case {
        const char* url;
        bool ok;
    };
    // Accepted are the https and market forms. Refused are other schemes, blanks or line breaks
    // inside, a leading dash, which a command line could take for an option, and the empty text.
    for (const Case c :
         {Case{"https://zentrafoil.example/help", true},
          Case{"market://details?id=org.zentrafoil.game", true}, Case{"file:///etc/passwd", false},
          Case{"javascript:alert(1)", false}, Case{"https://a.example/x y", false},
          Case{"https://a.example/\n--help", false}, Case{"-https://a.example", false}, Case{"", false}})
        EXPECT_EQ(DesktopLauncher::SafeURL(c.url), c.ok) << c.url;
    // The text is wrapped in single quotes, and each quote or backslash inside gets a backslash in
    // front.
    EXPECT_EQ(DesktopLauncher::VariantString("it's \\ done"), "'it\\'s \\\\ done'");
}

TEST_F(Services, EveryEventIsAppendedAsOneJsonLineToTheDataFolder) {
    const std::string file = (dir / "events.jsonl").string();
    TrackingAssistant::eventFile = file;
    TrackingAssistant::LogEvent("c_button", "levellist", "level_0003", "privacy");
    TrackingAssistant::LogTransaction("goldpack", "goldpack");
    std::ifstream in(file);
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(Korvane::test::Json(line));
    // Two calls must leave two lines: the second is appended, and each line parses as JSON by
    // itself.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "c_button");
    // The arguments after the event name become numbered options, so the third of them is option3.
    EXPECT_EQ(lines[0]["parameters"]["option3"], "privacy");
    EXPECT_EQ(lines[0]["parameters"]["log_date"], TrackingAssistant::LogDate());
    EXPECT_TRUE(lines[0]["parameters"].contains("install_date"));
    EXPECT_EQ(lines[1]["transaction"], "goldpack");
}

}  // namespace
}  // namespace Korvane::testing
