// Arbitrary stored texts under the profile's keys into the profile reader: it must never crash,
// hang or read out of bounds, and the profile it hands back must keep its rules (a current level
// of at least 1, no item without a name, no empty reward list).
//
// Input: texts separated by the byte 0x1e; the n-th text is stored under the n-th key below
// (round and round). Nothing is saved: the store only holds them for the reading.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "profile/UserProfileUtils.h"

namespace {
const char* const kKeys[] = {
    "pf_current_level",     "pf_movespoint",     "pf_terms_gdpr",
    "pf_week_reward_count", "pf_last_save",      "pf_next_pause_time_ads",
    "pf_daily_reward",      "pf_hourly_reward",  "pf_week_reward_next_time",
    "pf_RateItTime",        "pf_install_date",   "pf_achievement",
    "pf_inventory",         "pf_score",          "pf_stars",
    "pf_got_rewards",       "pf_life_next_time", "pf_level_in_play",
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Damaged texts log a line each; printing them would drown the fuzzer's own output.
    engine::Log::SetLevel(engine::LogLevel::Error);
    char folder[] = "/tmp/zf_fuzz_prefs_XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    engine::Application::SetPersistentDataPath(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::PlayerPrefs::DeleteAll();
    for (size_t i = 0; !input.empty() || i == 0; ++i) {
        const size_t cut = input.find('\x1e');
        const std::string_view text = input.substr(0, cut);
        engine::PlayerPrefs::SetString(kKeys[i % kKeyCount], std::string(text));
        if (cut == std::string_view::npos) break;
        input.remove_prefix(cut + 1);
    }
    const auto profile = Korvane::UserProfileUtils::ReadProfileFromDevice();
    if (!profile || profile->current_level < 1) std::abort();
    if (profile->install_date.empty()) std::abort();
    for (const auto& [id, n] : profile->inventory)
        if (id.empty()) std::abort();
    for (const auto& [table, given] : profile->got_rewards)
        if (given.empty()) std::abort();
    if (!profile->score.empty() && (!profile->score.count(0) || !profile->score.count(-1))) std::abort();
    // Reading the times as the game does must stay within their range.
    for (const auto* t :
         {&profile->lastSave, &profile->daily_raward, &profile->hourly_reward, &profile->week_reward,
          &profile->rateit_time, &profile->next_pause_time_ads, &profile->life_time}) {
        const int64_t ticks = t->Ticks();
        if (ticks < 0 || ticks > Korvane::TickTime::MaxTicks) std::abort();
        (void)t->Civil();
        (void)t->ToText();
    }
    return 0;
}
