/*
 * Counts player activity per achievement type and pays coins tier by tier. LoadTiers checks the
 * table and GroupTiers sorts it into a list per type, while Initialize connects the counters
 * stored in the profile; until a type has both, nothing of it can be claimed. RegisterEvent
 * changes a counter, CanClaim compares it with the next unclaimed tier, and Claim pays that tier
 * and steps unlockLevel forward through Next. So unlockLevel is both the number of tiers claimed
 * and the index of the tier now open.
 */
#include "profile/AchievementsAssistant.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "profile/UserProfile.h"
#include "services/LocalizationAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane {

AchievementsAssistant* AchievementsAssistant::main = nullptr;
std::function<bool()> AchievementsAssistant::isSignedIn;
std::function<void(const std::string&, double)> AchievementsAssistant::reportProgress;

namespace {
const engine::ResetHook clearPlatform([] {
    AchievementsAssistant::isSignedIn = nullptr;
    AchievementsAssistant::reportProgress = nullptr;
});
}  // namespace

AchievementsAssistant::AchievementsAssistant() { main = this; }

AchievementsAssistant::~AchievementsAssistant() {
    // A newer instance may have taken over main; only the current one clears it.
    if (main == this) main = nullptr;
}

void AchievementsAssistant::Awake() {
    main = this;
    GroupTiers();
}

void AchievementsAssistant::GroupTiers() {
    // Emptied first, or a second grouping would append every tier again.
    achieves_base.clear();
    for (const auto& a : aItems) achieves_base[a.category].push_back(a);
}

bool AchievementsAssistant::LoadTiers(const nlohmann::json& doc) {
    const auto list = doc.is_object() ? doc.find("tiers") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        engine::Log::Warning("achievements: no tier list; the table is kept");
        return false;
    }
    bool clean = true;
    std::vector<Achievement> items;
    int index = 0;
    for (const auto& e : *list) {
        ++index;
        // Only logs and marks the load as damaged; each check has to skip the entry itself.
        auto bad = [&](const char* why) {
            engine::Log::Warning("achievements: tier {} {}; skipped", index, why);
            clean = false;
        };
        if (!e.is_object()) {
            bad("is not an object");
            continue;
        }
        const auto cat = e.find("category");
        const auto target = e.find("countToUnlock");
        if (cat == e.end() || !cat->is_string() || !AchievementTypeFromName(cat->get<std::string>())) {
            bad("names no achievement type");
            continue;
        }
        // Read as 64 bits before the cast to int, so 3000000000 is refused instead of wrapping
        // into some other count.
        if (target == e.end() || !target->is_number_integer() || target->get<int64_t>() < 1 ||
            target->get<int64_t>() > INT_MAX) {
            bad("has no target count above 0");
            continue;
        }
        Achievement a;
        a.category = cat->get<std::string>();
        a.countToUnlock = target->get<int>();
        // A missing reward leaves 0 coins, but a present one that is negative, too large or no
        // integer drops the whole tier.
        if (const auto c = e.find("coins"); c != e.end()) {
            if (!c->is_number_integer() || c->get<int64_t>() < 0 || c->get<int64_t>() > INT_MAX) {
                bad("has a reward that is not a number of coins");
                continue;
            }
            a.coins = c->get<int>();
        }
        if (const auto id = e.find("achID"); id != e.end() && id->is_string())
            a.achID = id->get<std::string>();
        items.push_back(std::move(a));
    }
    // The good entries replace the old table even if others were damaged, so a false result from
    // here on does not mean that nothing was loaded.
    aItems = std::move(items);
    GroupTiers();
    if (const auto p = doc.find("phrases"); p != doc.end() && p->is_object()) {
        phrases.clear();
        for (const auto& [key, text] : p->items())
            if (text.is_string()) phrases[key] = text.get<std::string>();
    }
    return clean;
}

bool AchievementsAssistant::LoadTiersFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Warning("achievements: cannot read '{}'; no tiers", path);
        return false;
    }
    const auto doc = engine::ParseJson(in);
    if (doc.is_discarded()) {
        engine::Log::Warning("achievements: '{}' is not JSON; no tiers", path);
        return false;
    }
    return LoadTiers(doc);
}

std::string AchievementsAssistant::Phrase(const std::string& key) const {
    // The language's phrase first; the table's own text while the language has none.
    if (LocalizationAssistant::main) {
        const auto& lang = LocalizationAssistant::main->phrases;
        // A phrase equal to its own key counts as untranslated and falls through to the table.
        if (const auto it = lang.find(key); it != lang.end() && it->second != key) return it->second;
    }
    const auto it = phrases.find(key);
    return it == phrases.end() ? key : it->second;
}

void AchievementsAssistant::Initialize() {
    profile = ProfileAssistant::main ? ProfileAssistant::main->local_profile : nullptr;
    auto* progress = Progress();
    if (!progress) return;
    // try_emplace leaves counters that already exist untouched, so repeated calls lose no
    // progress.
    for (std::string_view name : kAchievementTypeNames) progress->try_emplace(std::string(name));
}

// Const, yet the map can be changed through the result: constness covers the pointer, not the
// profile behind it.
std::map<std::string, AchievementKeeper>* AchievementsAssistant::Progress() const {
    return profile ? &profile->achievements : nullptr;
}

const AchievementKeeper* AchievementsAssistant::Keeper(const std::string& t) const {
    const auto* progress = Progress();
    if (!progress) return nullptr;
    const auto it = progress->find(t);
    return it == progress->end() ? nullptr : &it->second;
}

const std::vector<AchievementsAssistant::Achievement>* AchievementsAssistant::Tiers(
    const std::string& t) const {
    // An empty list is also reported as null, so callers may use size() - 1 and back() without a
    // check. The pointer holds until the next GroupTiers.
    const auto it = achieves_base.find(t);
    return it == achieves_base.end() || it->second.empty() ? nullptr : &it->second;
}

namespace {
// A stored tier number below 0 only a damaged store gives; it counts as none claimed.
int Claimed(const AchievementKeeper& k) { return std::max(k.unlockLevel, 0); }
}  // namespace

void AchievementsAssistant::RegisterEvent(AchievementType type, int count, bool bForce) {
    RegisterEvent(AchievementTypeName(type), count, bForce);
}

void AchievementsAssistant::RegisterEvent(const std::string& typestring, int count, bool bForce) {
    auto* progress = Progress();
    if (!progress) return;
    const auto it = progress->find(typestring);
    if (it == progress->end()) return;
    // bForce sets the counter instead of adding to it. The sum is formed in 64 bits, so a full
    // counter stops at maxCount rather than overflowing.
    const long long next = bForce ? count : static_cast<long long>(it->second.count) + count;
    it->second.count = static_cast<int>(std::clamp<long long>(next, INT_MIN, maxCount));
}

bool AchievementsAssistant::CanClaim(const std::string& t) const {
    const auto* tiers = Tiers(t);
    const auto* k = Keeper(t);
    // The tier test is needed because GetTargetCount keeps returning the last target after the
    // end: with 3 tiers claimed of 3, a high count alone would pass.
    return tiers && k && Claimed(*k) < static_cast<int>(tiers->size()) && k->count >= GetTargetCount(t);
}

bool AchievementsAssistant::IsComplete(const std::string& t) const {
    const auto* tiers = Tiers(t);
    const auto* k = Keeper(t);
    return tiers && k && Claimed(*k) >= static_cast<int>(tiers->size());
}

int AchievementsAssistant::GetStarCount(const std::string& t) const {
    // Completion shows all five stars however many tiers exist: with 3 tiers, two claims give 2
    // stars and the third gives 5.
    if (IsComplete(t)) return 5;
    const auto* k = Keeper(t);
    return k ? Claimed(*k) : 0;
}

int AchievementsAssistant::GetCurrentCount(const std::string& t) const {
    const auto* k = Keeper(t);
    return k ? k->count : 0;
}

int AchievementsAssistant::GetTargetCount(const std::string& t) const {
    const auto* tiers = Tiers(t);
    const auto* k = Keeper(t);
    if (!tiers || !k) return 0;
    // Past the end the last tier stays in view: 3 claimed of 3 gives index 2.
    const int tier = std::min(Claimed(*k), static_cast<int>(tiers->size()) - 1);
    return (*tiers)[static_cast<size_t>(tier)].countToUnlock;
}

int AchievementsAssistant::GetRewardCount(const std::string& t) const {
    const auto* tiers = Tiers(t);
    const auto* k = Keeper(t);
    if (!tiers || !k || Claimed(*k) >= static_cast<int>(tiers->size())) return 0;
    return (*tiers)[static_cast<size_t>(Claimed(*k))].coins;
}

int AchievementsAssistant::GetCompltedLevel(const std::string& t) const {
    const auto* k = Keeper(t);
    return k ? k->unlockLevel : 0;
}

void AchievementsAssistant::Next(const std::string& t) {
    auto* progress = Progress();
    const auto* tiers = Tiers(t);
    if (!progress || !tiers) return;
    const auto it = progress->find(t);
    if (it == progress->end()) return;
    const int n = static_cast<int>(tiers->size());
    // Steps forward without looking at the counter; Claim has checked it through CanClaim.
    it->second.unlockLevel = std::min(Claimed(it->second) + 1, n);
    if (it->second.unlockLevel < n) return;
    const std::string& id = tiers->back().achID;
    // Only the last tier is reported. Both callbacks are tested before use, since calling an empty
    // std::function throws.
    if (!id.empty() && isSignedIn && isSignedIn() && reportProgress) reportProgress(id, 100.0);
}

int AchievementsAssistant::GetCountCanClaim() const {
    int n = 0;
    for (const auto& [name, tiers] : achieves_base)
        if (name.find("pack") == std::string::npos && CanClaim(name)) ++n;
    return n;
}

void AchievementsAssistant::Save() {
    if (ProfileAssistant::main) ProfileAssistant::main->SaveUserInventory();
}

int AchievementsAssistant::Claim(const std::string& t) {
    if (!CanClaim(t) || !profile) return 0;
    // Read before Next, after which this would be the reward of the following tier.
    const int coins = GetRewardCount(t);
    int& wallet = (*profile)["coins"];
    // Added in 64 bits and capped, so a full wallet stays at INT_MAX instead of overflowing.
    wallet = static_cast<int>(std::min<long long>(static_cast<long long>(wallet) + coins, INT_MAX));
    // The tier moves on before the save, so a claim is never saved without its step forward
    // (a crash between the two would otherwise pay the same tier twice).
    Next(t);
    Save();
    ProfileAssistant::RefreshItemCounters();
    const std::string page = UIAssistant::main ? UIAssistant::main->CurrentPageLower() : std::string();
    TrackingAssistant::LogEvent("c_item_get", page, profile->GetCurrentLevelString(), "cois", coins);
    return coins;
}

}  // namespace Korvane
