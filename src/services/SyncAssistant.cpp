/*
 * Fetches one configuration answer from the server, splits it by member name and writes the parts
 * into the live singletons, then acts on the flags those parts raised. Awake offers the step to
 * the title as a callback, while Start runs it directly or once the player has entered. These
 * paths meet in RunConfigurationStep, which starts the step for the first caller and gives later
 * ones the same handle. Server text is checked piece by piece, so a value that does not parse
 * leaves the current one in place.
 */
#include "services/SyncAssistant.h"

#include <nlohmann/json.hpp>

#include "board/FieldAssistant.h"
#include "engine/Application.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "profile/ProjectParameters.h"
#include "services/CrossAdsAssistant.h"
#include "services/GameEntry.h"
#include "services/ServerAssistant.h"
#include "services/UIMasks.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

using json = nlohmann::json;

SyncAssistant* SyncAssistant::main = nullptr;

namespace {

// Reads a counter kept as text. A missing key, text without a leading number, a number too large
// for long long and trailing characters all give 0: "12x" stops after 2 of its 3 characters, so it
// is refused rather than read as 12.
int64_t StoredCount(const char* key) {
    const auto text = engine::PlayerPrefs::GetString(key);
    if (!text) return 0;
    try {
        size_t used = 0;
        const long long v = std::stoll(*text, &used);
        return used == text->size() ? v : 0;
    } catch (...) {
        return 0;
    }
}

// A number or numeric text as an integer; nothing for anything else.
std::optional<int> ConfigInt(const json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<long long>();
        if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int>(n);
        return std::nullopt;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range test has to come before the cast, because converting a double that int cannot
        // hold is undefined. The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives
        // -2.
        if (d >= INT32_MIN && d <= INT32_MAX) return static_cast<int>(d);
        return std::nullopt;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        try {
            size_t used = 0;
            const long long n = std::stoll(s, &used);
            // Text must be a whole number from start to end, so "2.5" is refused although the JSON
            // number 2.5 is accepted above. Text without digits makes stoll throw, which also ends
            // in the empty result.
            if (used == s.size() && n >= INT32_MIN && n <= INT32_MAX) return static_cast<int>(n);
        } catch (...) {
        }
    }
    return std::nullopt;
}

// Each key stands alone: an absent one keeps its value silently, a bad one is logged and the rest
// still apply. The move adjustment is static and takes effect even without ProjectParameters; the
// other setters test the pointer first.
void ApplyTunables(const json& config) {
    ProjectParameters* p = ProjectParameters::main;
    auto set = [&](const char* key, auto&& assign) {
        const auto it = config.find(key);
        if (it == config.end()) return;
        if (const auto v = ConfigInt(*it))
            assign(*v);
        else
            engine::Log::Warning("sync: the tunable \"{}\" is no integer; ignored", key);
    };
    set("ct_moves", [](int v) { SessionAssistant::moveCountAdj = v; });
    set("ct_wait_time_reward_ads", [p](int v) {
        if (p) p->wait_time_reward_ads = v;
    });
    set("ct_count_interstitial", [p](int v) {
        if (p) p->count_interstitial = v;
    });
    set("ct_block_interstitial_level", [p](int v) {
        if (p) p->block_interstitial_level = v;
    });
    set("on_move_video", [p](int v) {
        if (p) p->on_move_video = v;
    });
    set("on_move_extra", [p](int v) {
        if (p) p->on_move_extra = v;
    });
}

bool NoPanelAnimates() { return CPanel::uiAnimation == 0; }

}  // namespace

SyncAssistant::SyncAssistant() { main = this; }

SyncAssistant::~SyncAssistant() {
    // The constructor and Awake overwrite main without asking, so a newer component may already
    // own it and must not be unregistered here.
    if (main == this) main = nullptr;
}

void SyncAssistant::Awake() {
    main = this;
    // This hook and the one below look main up when called instead of capturing this, so they stay
    // callable after the component is gone. With no component the sync counts as done, which keeps
    // waiting code from hanging.
    SessionHooks::isSyncDone = [] { return !SyncAssistant::main || SyncAssistant::main->isSyncDone; };
    GuestSyncCount = StoredCount("prefsGuestDatasetSyncCount");
    FBSyncCount = StoredCount("prefsFBDatasetSyncCount");
    // The title runs the step under its loading panel; this hands it the (single) run.
    GameEntry::configurationStep = [] {
        return SyncAssistant::main ? SyncAssistant::main->RunConfigurationStep() : engine::Coroutine();
    };
}

void SyncAssistant::Start() {
    // A run that starts straight into a level has no title to wait for.
    if (!GameEntry::main || !GameEntry::main->Begun()) {
        RunConfigurationStep();
        return;
    }
    // The player may go in before the title reached its loading panel; the profile start waits
    // for the step, so it runs then.
    StartCoroutine(StartWhenEntered());
}

engine::Routine SyncAssistant::StartWhenEntered() {
    // A title that disappears also ends the wait. If its loading panel has run the step by then,
    // the call below just returns the existing handle.
    co_await engine::Until([] { return !GameEntry::main || GameEntry::main->Entered(); });
    RunConfigurationStep();
}

engine::Coroutine SyncAssistant::RunConfigurationStep() {
    // The flag is never lowered again, so this component starts the step once through here even
    // after it has finished. Keeping the handle lets a late caller wait for the same run.
    if (!stepStarted) {
        stepStarted = true;
        step = StartCoroutine(ConfigurationStep());
    }
    return step;
}

long long SyncAssistant::DottedNumber(const std::string& text) {
    long long n = 0;
    int digits = 0;
    for (char c : text) {
        if (c == '.') continue;
        if (c < '0' || c > '9') return -1;
        // Eighteen digits always fit in a long long, so the multiplication below cannot overflow.
        // Leading zeros count toward the limit too.
        if (++digits > 18) return -1;
        n = n * 10 + (c - '0');
    }
    return digits > 0 ? n : -1;
}

std::string SyncAssistant::GetIdentityId() const {
    // The login state is read on each call, so logging in or out switches to the other stored
    // identity. SetIdentityId picks its key by the same rule, and the two must stay alike.
    const char* key = SocialLogin::IsLoggedIn() ? "prefsFBIdentity" : "prefsGuestIdentity";
    return engine::PlayerPrefs::GetString(key).value_or(std::string());
}

void SyncAssistant::SetIdentityId(const std::string& id) {
    engine::PlayerPrefs::SetString(SocialLogin::IsLoggedIn() ? "prefsFBIdentity" : "prefsGuestIdentity", id);
}

std::vector<std::pair<std::string, std::string>> SyncAssistant::ActiveRecords() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& key : SyncKeys)
        if (const auto v = engine::PlayerPrefs::GetString(key)) out.emplace_back(key, *v);
    return out;
}

void SyncAssistant::UpdateRewardsData(const std::string& text) {
    const json doc = engine::ParseJson(text);
    if (!doc.is_object()) {
        engine::Log::Warning("sync: the reward configuration is not a JSON object; the tables are kept");
        return;
    }
    // The event name is taken before the check for ProjectParameters, so it changes even when
    // there are no tables to fill.
    if (auto it = doc.find("version"); it != doc.end() && it->is_string())
        RewardEventType = it->get<std::string>();
    ProjectParameters* p = ProjectParameters::main;
    if (!p) return;
    auto apply = [&](const char* name, std::vector<PieceReward>& table) {
        const auto it = doc.find(name);
        if (it == doc.end()) return;
        if (!it->is_array()) {
            engine::Log::Warning("sync: the reward table \"{}\" is not an array; kept", name);
            return;
        }
        // The shorter side sets the limit. With 7 local entries and 3 sent, entries 3 to 6 keep
        // their values; with 10 sent, the last 3 are ignored.
        for (size_t i = 0; i < it->size() && i < table.size(); ++i) {
            const json& e = (*it)[i];
            // When the entry is not an object, both iterators are set to its end. The condition
            // below tests for that before it reads through either of them, so the order of its
            // parts matters.
            const auto id = e.is_object() ? e.find("id") : e.end();
            const auto num = e.is_object() ? e.find("num") : e.end();
            // A negative amount would take items away from the player as a "reward".
            if (!e.is_object() || id == e.end() || !id->is_string() || id->get<std::string>().empty() ||
                num == e.end() || !num->is_number_integer() || num->get<long long>() < 0 ||
                num->get<long long>() > INT32_MAX) {
                engine::Log::Warning(
                    "sync: entry {} of the reward table \"{}\" is no {{\"id\", \"num\"}}; kept", i, name);
                continue;
            }
            table[i].id = id->get<std::string>();
            table[i].count = static_cast<int>(num->get<long long>());
        }
    };
    apply("daily", p->dailyRewards);
    apply("hourly", p->hourlyRewards);
    apply("tournament", p->tournamentRewards);
}

void SyncAssistant::ApplyConfiguration(const std::string& answer) {
    const json doc = engine::ParseJson(answer);
    const auto item = doc.is_object() ? doc.find("Item") : doc.end();
    if (!doc.is_object() || item == doc.end() || !item->is_object()) {
        engine::Log::Warning("sync: the configuration answer has no \"Item\" object; built-in values kept");
        return;
    }
    for (const auto& [name, value] : item->items()) {
        // Members arrive as strings even when they carry JSON, which is why "Reward" and "Config"
        // are parsed a second time further down. A bad member is skipped without stopping the
        // others, and an unknown name is passed over silently.
        if (!value.is_string()) {
            engine::Log::Warning("sync: the configuration member \"{}\" is not a string; ignored", name);
            continue;
        }
        const std::string text = value.get<std::string>();
        if (name == "Version") {
            const long long server = DottedNumber(text);
            const long long app = DottedNumber(engine::Application::version());
            if (server < 0 || app < 0)
                engine::Log::Warning("sync: the version \"{}\" is no dotted number; ignored", text);
            else if (app < server)
                needtoUpdate = true;
        } else if (name == "Reward") {
            UpdateRewardsData(text);
        } else if (name == "Episode") {
            if (FieldAssistant::main) FieldAssistant::main->UpdateEpisodeVer(text);
        } else if (name == "Terms") {
            const long long v = DottedNumber(text);
            // Dots are dropped here as well, so "1.2" becomes 12. The upper bound protects the
            // cast to int.
            if (v < 0 || v > INT32_MAX)
                engine::Log::Warning("sync: the terms version \"{}\" is no dotted number; ignored", text);
            else
                termsVersion = static_cast<int>(v);
        } else if (name == "Config") {
            const json config = engine::ParseJson(text);
            if (config.is_object())
                ApplyTunables(config);
            else
                engine::Log::Warning("sync: \"Config\" is not a JSON object; the tunables are kept");
        } else if (name == "CrossAds") {
            if (CrossAdsAssistant::main) CrossAdsAssistant::main->GenerateCrossAds(text);
            needtoUpdateCrossAds = true;
        }
    }
}

engine::Routine SyncAssistant::ConfigurationStep() {
    // Both flags are lowered first so that a value left from earlier does not trigger the actions
    // after the request.
    needtoUpdate = false;
    needtoUpdateCrossAds = false;
    if (ServerAssistant::main) {
        engine::Coroutine request = ServerAssistant::main->WaitGetVersion(
            [](const std::string& error, const std::optional<std::string>& response) {
                // The answer may come after this component is destroyed, so the callback goes
                // through main and captures nothing.
                if (!SyncAssistant::main) return;
                if (!error.empty()) {
                    engine::Log::Info("sync: no configuration from the server ({}); built-in values kept",
                                      error);
                    return;
                }
                if (response && !response->empty()) SyncAssistant::main->ApplyConfiguration(*response);
            });
        // The flags below are filled in by the callback, so they must not be read before this wait
        // is over.
        co_await request;
    }
    if (needtoUpdate) {
        // The page is held back until uiAnimation is 0, so it does not open in the middle of
        // another panel's animation.
        co_await engine::Until(NoPanelAnimates);
        if (UIAssistant::main) UIAssistant::main->ShowPage("Update");
        needtoUpdate = false;
    }
    if (needtoUpdateCrossAds) {
        if (CrossAdsAssistant::main) {
            // The loading is started on the promotion assistant's own component, and this step
            // only waits for the handle. The pointer is tested here again because the waits above
            // give it time to go away.
            engine::Coroutine loading =
                CrossAdsAssistant::main->StartCoroutine(CrossAdsAssistant::main->LoadCrossAds(true));
            co_await loading;
        }
        needtoUpdateCrossAds = false;
    }
    // No path leaves the step early, so this is also reached without a server, after an error or
    // with an unusable answer. Code waiting for the flag depends on that.
    isVersionCheckDone = true;
}

}  // namespace Korvane
