/*
 * Carries the player's boosters from the command line into a simulated game. AddBoosterOptions
 * registers --equip, ReadBoosterOptions checks the raw texts and fills a GameSetup without
 * touching the game, and ApplyBoosterSetup writes that setup into the profile and the booster
 * buttons. Apply does no checks of its own, so it should only get a setup for which the reading
 * returned an empty string.
 */
#include "tools/sim/BoosterOptions.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Json.h"
#include "pieces/SUBoosterButton.h"
#include "profile/ProfileAssistant.h"

namespace sim {

namespace {

// The items a profile can hold.
constexpr const char* kItems[] = {"coins",  "life",    "spoon",    "shaker", "finger", "cross",
                                  "hand",   "bombs",   "rainbow",  "ladybird", "move", "time"};
// What the level start window equips.
constexpr const char* kStartBoosters[] = {"bombs", "ladybird", "rainbow", "move", "time"};

template <size_t N>
bool Among(const char* const (&list)[N], const std::string& id) {
    // id is a std::string, so == compares the characters and not the pointers.
    return std::any_of(std::begin(list), std::end(list), [&](const char* s) { return id == s; });
}

template <size_t N>
std::string Joined(const char* const (&list)[N]) {
    std::string out;
    for (const char* s : list) out += (out.empty() ? "" : ", ") + std::string(s);
    return out;
}

}  // namespace

void AddBoosterOptions(CLI::App* cmd, CommonOptions& o) {
    cmd->add_option("--equip", o.equip,
                    "ID[,ID...]: start boosters to equip before the level starts (" + Joined(kStartBoosters) +
                        "); their stock comes from --inventory");
}

// Returns an empty string on success, otherwise the message to show. Entries accepted before an
// error stay in setup, so a failed setup should not be applied. --inventory is read first because
// the stock check for --equip looks at its counts.
std::string ReadBoosterOptions(const CommonOptions& o, GameSetup& setup) {
    if (!o.inventory.empty()) {
        const auto inv = engine::ParseJson(o.inventory);
        if (!inv.is_object()) return "--inventory is not a JSON object";
        for (const auto& [item, count] : inv.items()) {
            if (!Among(kItems, item))
                return fmt::format("--inventory: \"{}\" is not an item (one of {})", item, Joined(kItems));
            // The type is tested before the value is fetched, so 2.5 or "3" is refused without a
            // conversion. The range is tested as long long, so 3000000000 is refused instead of
            // being cut to fit an int.
            if (!count.is_number_integer() || count.get<long long>() < 0 || count.get<long long>() > INT_MAX)
                return fmt::format("--inventory: \"{}\" is not a whole number of items", item);
            setup.inventory.emplace_back(item, static_cast<int>(count.get<long long>()));
        }
    }
    if (!o.equip.empty()) {
        std::istringstream in(o.equip);
        // An empty name between commas, as in "bombs,,time", is refused like an unknown one, while
        // a single trailing comma adds nothing.
        for (std::string id; std::getline(in, id, ',');) {
            if (!Among(kStartBoosters, id))
                return fmt::format("--equip: \"{}\" is not a start booster (one of {})", id, Joined(kStartBoosters));
            // A repeated booster is kept once, at its first place: "time,bombs,time" gives time,
            // bombs.
            if (std::find(setup.equip.begin(), setup.equip.end(), id) == setup.equip.end()) setup.equip.push_back(id);
        }
        if (setup.equip.empty()) return "--equip names no start booster";
        // A booster with none in stock cannot be equipped; only --inventory can say there are none.
        for (const auto& [item, count] : setup.inventory)
            if (count == 0 && std::find(setup.equip.begin(), setup.equip.end(), item) != setup.equip.end())
                return fmt::format("--equip: \"{}\" has none in stock (--inventory)", item);
    }
    return {};
}

// Without a main assistant or a local profile the inventory part is skipped, and only the equipped
// boosters are set.
void ApplyBoosterSetup(const GameSetup& setup) {
    if (Korvane::ProfileAssistant* pa = Korvane::ProfileAssistant::main; pa && pa->local_profile) {
        // A run starts as a player's first start does: with the starting inventory.
        pa->InventoryRefresh();
        // Written after the refresh so that the given counts replace the starting ones; items not
        // named keep theirs. Saving and refreshing the counters follow, so both work with the
        // final numbers.
        for (const auto& [item, count] : setup.inventory) pa->local_profile->inventory[item] = count;
        pa->SaveUserInventory();
        Korvane::ProfileAssistant::RefreshItemCounters();
    }
    // Replaces the whole bag, so an empty equip list also clears what was equipped before.
    Korvane::SUBoosterButton::bag = setup.equip;
}

}  // namespace sim
