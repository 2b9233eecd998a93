/*
 * Carries out the menu actions around the level map: its popups, the back key, the rate page, the
 * web links and sharing. Awake installs two session hooks that lead back to the current main
 * instance. The map sequence runs as one restartable coroutine, which waits for animations and the
 * profile sync before it offers the weekly page. Link buttons read the addresses filled by
 * LoadScene, so that has to run before they can open anything, though a press is logged
 * regardless. Answers to the rate page store the next time it may appear in the profile.
 */
#include "services/ServiceAssistant.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "board/FieldAssistant.h"
#include "board/Utils.h"
#include "engine/Clipboard.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProfileAssistant.h"
#include "profile/TickTime.h"
#include "services/DesktopLauncher.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/ShareConfirmation.h"
#include "session/UIAssistant.h"

namespace Korvane {

ServiceAssistant* ServiceAssistant::main = nullptr;

namespace {
bool NoPanelAnimates() { return CPanel::uiAnimation == 0; }
// With no sync hook installed the sync counts as done; otherwise the map sequence would wait
// forever.
bool SyncDone() { return !SessionHooks::isSyncDone || SessionHooks::isSyncDone(); }

// The weekly calendar's page is there to open: the page is known and its panel has contents.
bool WeekRewardPageReady() {
    UIAssistant* ui = UIAssistant::main;
    if (!ui || !ui->FindPage("WeekReward")) return false;
    CPanel* panel = ui->FindPanel("WeekReward");
    return panel && !panel->gameObject->transform->children().empty();
}

bool WeekRewardDue() {
    // The stored time is when the next reward falls due, and a time equal to now already counts.
    // Without a profile nothing is due.
    if (ProfileAssistant::main && ProfileAssistant::main->local_profile)
        return ProfileAssistant::main->local_profile->week_reward <= TickTime::Now();
    return false;
}
}  // namespace

ServiceAssistant::ServiceAssistant() { main = this; }

ServiceAssistant::~ServiceAssistant() {
    if (main == this) main = nullptr;
}

// The hooks capture nothing and look up main on each call. They stay installed after this
// component is gone and then do nothing, or report false for the rate page.
void ServiceAssistant::Awake() {
    main = this;
    // The first map of a run is the start-up one (the profile start); later ones come back from a level.
    SessionHooks::levelMapPopup = [] {
        // startupShown is set by the routine, not here. If the sequence is stopped before it gets
        // that far, the next call still asks for the start-up variant.
        ServiceAssistant* s = ServiceAssistant::main;
        if (s) s->LevelMapPopup(s->startupShown ? EventPopup::NONE : EventPopup::EVENT_STARTUP);
    };
    SessionHooks::showRateIt = [] { return ServiceAssistant::main && ServiceAssistant::main->ShowRateIt(); };
}

void ServiceAssistant::OnDestroy() {
    if (main == this) main = nullptr;
}

void ServiceAssistant::LevelMapPopup(EventPopup evt) {
    // A second call (the profile start and a quick way back) restarts the sequence, never doubles it.
    StopCoroutine(popupRoutine);
    popupRoutine = StartCoroutine(LevelMapPopupRoutine(evt));
}

// Shows the map, removes the field and then offers the weekly page. Each step tolerates a missing
// assistant, and without a UIAssistant the routine ends after the start-up bookkeeping.
engine::Routine ServiceAssistant::LevelMapPopupRoutine(EventPopup evt) {
    co_await engine::Until([] { return NoPanelAnimates() && SyncDone(); });
    if (UIAssistant::main) UIAssistant::main->ShowPage("LevelList");
    if (FieldAssistant::main) FieldAssistant::main->RemoveField();
    // Showing the page may have set panels moving, so the routine waits again before anything is
    // stacked on top.
    co_await engine::Until(NoPanelAnimates);
    if (evt == EventPopup::EVENT_STARTUP) {
        startupShown = true;
        TrackingAssistant::LogEvent("i_scene_main", "success");
    }
    UIAssistant* ui = UIAssistant::main;
    if (!ui) co_return;
    if (!daily_reward_showed && WeekRewardPageReady() && WeekRewardDue()) {
        // Set when the page is offered, not when the reward is taken, so coming back to the map
        // later in the run does not offer it again.
        daily_reward_showed = true;
        ui->StackPage("WeekReward", false);
    }
    // Opens what was stacked (the weekly calendar) over the map.
    if (ui->IsExistStackPage()) ui->ShowPreviousPage();
}

// --- settings ---------------------------------------------------------------------------------

void ServiceAssistant::LoadScene(const nlohmann::json& doc) {
    if (!doc.is_object()) {
        engine::Log::Warning("services: the links are not an object; none set");
        return;
    }
    // Pairs each JSON member with the field it fills; a new link needs a row here as well as its
    // field.
    const std::pair<const char*, std::string*> fields[] = {{"fanpage", &links.fanpage},
                                                           {"helpdesk", &links.helpdesk},
                                                           {"privacy", &links.privacy},
                                                           {"terms", &links.terms},
                                                           {"developer", &links.developer},
                                                           {"appStorePrefix", &links.appStorePrefix},
                                                           {"webStorePrefix", &links.webStorePrefix},
                                                           {"oneLinkService", &links.oneLinkService},
                                                           {"shareSubject", &links.shareSubject}};
    for (const auto& [key, field] : fields) {
        auto it = doc.find(key);
        // A missing or wrongly typed member leaves its field untouched. That means empty on a
        // first load, but a second load would keep the earlier value.
        if (it == doc.end()) continue;
        if (!it->is_string()) {
            engine::Log::Warning("services: \"{}\" is not text; left empty", key);
            continue;
        }
        *field = it->get<std::string>();
    }
}

// True means that the file was read and parsed, not that it held links: a document that is no
// object still returns true after LoadScene's warning.
bool ServiceAssistant::LoadSceneFile(const std::string& path) {
    std::ifstream in(path);
    const auto doc = in ? engine::ParseJson(in) : nlohmann::json();
    if (!in || doc.is_discarded()) {
        engine::Log::Warning("services: cannot read the links of '{}'; the link buttons open nothing", path);
        return false;
    }
    LoadScene(doc);
    return true;
}

std::string ServiceAssistant::WithLanguage(const std::string& pattern) {
    std::string out = pattern;
    const std::string suffix = Utils::GetISOLanguage();
    // The search resumes behind the inserted suffix, so inserted text is not scanned again. With
    // "_kr", "a{0}b{0}" first becomes "a_krb{0}", the search goes on from index 4, and the result
    // is "a_krb_kr". An empty suffix just removes the markers.
    for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + suffix.size()))
        out.replace(at, 3, suffix);
    return out;
}

// The prefix and the page id are joined as they stand, so the configured prefix must already end
// with any separator the address needs.
std::string ServiceAssistant::GetAppLink(engine::RuntimePlatform platform) const {
    // The desktop build is sold where the web build is.
    if (platform == engine::RuntimePlatform::Linux && !links.webStorePrefix.empty())
        return links.webStorePrefix + socialPageId;
    return {};
}

// Built from the application identifier alone, so sharing has a link even when no services file
// was loaded.
std::string ServiceAssistant::GetOneLink() const {
    return "market://details?id=" + engine::Application::identifier();
}

std::string ServiceAssistant::GetOneLink(const std::string& id) const { return links.oneLinkService + id; }

// --- back key -----------------------------------------------------------------------------------

std::string ServiceAssistant::BackKeyPage(const std::string& currentPage) {
    if (currentPage == "LevelList" || currentPage == "TitleUI") return "Quitthegame";
    if (currentPage == "Field") return "Settings";
    return {};
}

void ServiceAssistant::Update() {
    // A press during a panel animation is dropped, not kept for later.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) || CPanel::uiAnimation > 0) return;
    UIAssistant* ui = UIAssistant::main;
    if (!ui) return;
    const std::string page = BackKeyPage(ui->CurrentPage);
    if (page == "Settings") {
        // The settings go through the session instead of ShowPage, which leaves it to the session
        // whether they may open.
        if (SessionAssistant::main) SessionAssistant::main->ShowSettingPopup();
    } else if (!page.empty() && ui->FindPage(page)) {
        ui->ShowPage(page);
    }
}

void ServiceAssistant::Quit() { engine::Application::Quit(); }

// --- rate page and links --------------------------------------------------------------------------

void ServiceAssistant::LogButton(const char* button) {
    const std::string page = UIAssistant::main ? UIAssistant::main->CurrentPageLower() : std::string();
    TrackingAssistant::LogEvent("c_button", page, SessionHooks::CurrentLevelString(), button);
}

void ServiceAssistant::Open(const std::string& url, const char* button) {
    if (!url.empty()) engine::Application::OpenURL(url);
    LogButton(button);
}

bool ServiceAssistant::ShowRateIt() {
    UserProfile* p = ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
    UIAssistant* ui = UIAssistant::main;
    // Refuses when any condition fails. Level 15 is too low and 16 is enough, and the stored time
    // must lie strictly before now. rate_it_showed is not set here but by RateAfter, once the
    // player has answered.
    if (!p || !ui || rate_it_showed || p->current_level < rateFromLevel ||
        !(p->rateit_time < TickTime::Now()) || !ui->FindPage("RateIt"))
        return false;
    ui->ShowPage("RateIt");
    return true;
}

void ServiceAssistant::CloseRatePage() {
    UIAssistant* ui = UIAssistant::main;
    // Goes back only from the rate page itself; called over another page, it would otherwise close
    // that one.
    if (ui && ui->CurrentPage == "RateIt") ui->ShowPreviousPage();
}

namespace {
// Sets the caller's flag for this run and moves rateit_time to the given number of days from now,
// then saves. The fan page answers come through here too and write the same rateit_time, so the
// latest answer overwrites the earlier ones. Without a profile only the flag is kept.
void RateAfter(bool& shown, double days) {
    shown = true;
    if (ProfileAssistant::main && ProfileAssistant::main->local_profile) {
        ProfileAssistant::main->local_profile->rateit_time = TickTime::Now().AddDays(days);
        ProfileAssistant::main->SaveUserInventory();
    }
}
}  // namespace

void ServiceAssistant::RateIt() {
    const std::string link = GetAppLink(engine::Application::platform());
    if (!link.empty()) engine::Application::OpenURL(link);
    RateAfter(rate_it_showed, 7.0);
    // Logged before the page closes, because LogButton reads the current page; afterwards the
    // event would name the page underneath. The other two answers keep this order as well.
    LogButton("rateit");
    CloseRatePage();
}

void ServiceAssistant::RateLater() {
    RateAfter(rate_it_showed, 2.0);
    LogButton("ratelater");
    CloseRatePage();
}

void ServiceAssistant::RateNoThanks() {
    RateAfter(rate_it_showed, 1.0);
    LogButton("ratenothanks");
    CloseRatePage();
}

void ServiceAssistant::VisitFanpage() { Open(links.fanpage, "visitfanpage"); }

// The two fan page answers mark their own flag and, unlike the rate answers, close no page.
void ServiceAssistant::VisitLater() {
    RateAfter(visit_fanpage_showed, 1.0);
    LogButton("visitfanpagelater");
}

void ServiceAssistant::VisitNoThanks() {
    RateAfter(visit_fanpage_showed, 1.0);
    LogButton("visitfanpagenothanks");
}

void ServiceAssistant::HelpShiftSupport() { Open(links.helpdesk, "helpdesk"); }
// The privacy and terms addresses get their language filled in; the other links are opened exactly
// as stored.
void ServiceAssistant::OpenPrivacyURL() { Open(WithLanguage(links.privacy), "privacy"); }
void ServiceAssistant::OpenTermsURL() { Open(WithLanguage(links.terms), "terms"); }
void ServiceAssistant::OpenDeveloperGames() { Open(links.developer, "developerpage"); }

void ServiceAssistant::DownloadUpdate() {
    const std::string link = GetAppLink(engine::Application::platform());
    if (!link.empty()) engine::Application::OpenURL(link);
    // The panel is hidden even when there was no store link to open.
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("Update", false);
    LogButton("update");
}

// No game service on the desktop: signing in fails, so only the press is logged.
void ServiceAssistant::ShowAchivements() { LogButton("link_achivements"); }
void ServiceAssistant::ShowLeaderBoard() { LogButton("link_leaderboard"); }

// Returns at once. The callback runs later and only after a successful share, so a caller must not
// rely on it to continue.
void ServiceAssistant::SharingJust(std::function<void()> callback) {
    StartCoroutine(SharingRoutine(std::move(callback)));
}

engine::Routine ServiceAssistant::SharingRoutine(std::function<void()> callback) {
    co_await engine::EndOfFrame();
    const std::string link = GetOneLink();
    if (SessionHooks::share) {
        // An installed share hook has the last word: when it reports failure the routine ends, and
        // the clipboard is not tried.
        if (!SessionHooks::share(links.shareSubject, link)) co_return;
    } else if (engine::Clipboard::SetText(link)) {
        // The desktop has no sharing of its own: the link goes to the clipboard, and a note says so.
        ShareConfirmation::Notify();
    } else {
        engine::Log::Info("services: sharing is not available here");
        co_return;
    }
    // Reached after the hook succeeded or the link was copied, so a copy to the clipboard counts
    // as one share too.
    if (AchievementsAssistant::main)
        AchievementsAssistant::main->RegisterEvent(AchievementType::facebook_share, 1);
    TrackingAssistant::LogEvent("c_scene_win", SessionHooks::CurrentLevelString(), "share");
    if (callback) callback();
}

}  // namespace Korvane
