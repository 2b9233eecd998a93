/*
 * Fills the game's tunable values by name from JSON and writes them out again. One table ties the
 * names to member pointers; loading, setting a single value and exporting all go through it, so a
 * new parameter needs its row there. Each value passes a check for its type before it is assigned.
 * One that does not fit is logged and leaves its member as it was, so a bad entry does not spoil
 * the others. The object made last is the one reached through main.
 */
#include "profile/ProjectParameters.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "engine/FileRead.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Korvane {

using json = nlohmann::json;

ProjectParameters* ProjectParameters::main = nullptr;

namespace {

const engine::ResetHook resetMain([] { ProjectParameters::main = nullptr; });

using P = ProjectParameters;
using Field = std::variant<int P::*, float P::*, std::string P::*, std::vector<PieceReward> P::*,
                           std::vector<BundleReward> P::*, std::optional<DateTime> P::*>;

// Pairs a JSON key with the member it fills. TypeText and SetFromText go by the number of the
// alternative in Field, so reordering those alternatives means changing the numbers there as well.
struct Entry {
    std::string_view name;
    Field field;
};

// Every field by its name, in declaration order.
const Entry kFields[] = {
    {"server_time_out", &P::server_time_out},
    {"count_interstitial", &P::count_interstitial},
    {"block_interstitial_level", &P::block_interstitial_level},
    {"on_move_video", &P::on_move_video},
    {"on_move_extra", &P::on_move_extra},
    {"wait_time_reward_ads", &P::wait_time_reward_ads},
    {"cap_time_pause_ads", &P::cap_time_pause_ads},
    {"chip_acceleration", &P::chip_acceleration},
    {"chip_max_velocity", &P::chip_max_velocity},
    {"swap_duration", &P::swap_duration},
    {"findsolution_duration", &P::findsolution_duration},
    {"findhint_duration", &P::findhint_duration},
    {"hourlyreward_hour", &P::hourlyreward_hour},
    {"dailyreward_hour", &P::dailyreward_hour},
    {"bombs_max", &P::bombs_max},
    {"lifes_limit", &P::lifes_limit},
    {"slot_offset", &P::slot_offset},
    {"music_volume_max", &P::music_volume_max},
    {"sfx_volume_max", &P::sfx_volume_max},
    {"ios_AppID", &P::ios_AppID},
    {"cognitoIdentityPoolId", &P::cognitoIdentityPoolId},
    {"chip_scale", &P::chip_scale},
    {"item_scale", &P::item_scale},
    {"stone_scale", &P::stone_scale},
    {"bunny_scale", &P::bunny_scale},
    {"biscuit_scale", &P::biscuit_scale},
    {"jam_scale", &P::jam_scale},
    {"sugardrop_scale", &P::sugardrop_scale},
    {"weed_scale", &P::weed_scale},
    {"block_scale", &P::block_scale},
    {"chocolate_scale", &P::chocolate_scale},
    {"thorn_scale", &P::thorn_scale},
    {"bag_scale", &P::bag_scale},
    {"candle_scale", &P::candle_scale},
    {"keybox_scale", &P::keybox_scale},
    {"keybox_key_scale", &P::keybox_key_scale},
    {"fx_puzzle_scale", &P::fx_puzzle_scale},
    {"fx_ice_crash_scale", &P::fx_ice_crash_scale},
    {"fx_rock_crash_scale", &P::fx_rock_crash_scale},
    {"fruit_crash_scale", &P::fruit_crash_scale},
    {"score_remain_moves", &P::score_remain_moves},
    {"dailyRewards", &P::dailyRewards},
    {"hourlyRewards", &P::hourlyRewards},
    {"weekRewards", &P::weekRewards},
    {"tournamentRewards", &P::tournamentRewards},
    {"tournament_timeleft", &P::tournament_timeleft},
    {"tournament_endDate", &P::tournament_endDate},
};

// Integers: JSON integers in range, or a float holding a whole number.
std::optional<int> AsInt(const json& v) {
    if (v.is_number_integer()) {
        // A very large unsigned value is capped at 2^62 before the cast, because a straight cast
        // could wrap into range: 2^64 - 1 would turn into -1. Capped, it is still far too big and
        // fails the test below.
        const int64_t n = v.is_number_unsigned()
                              ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), uint64_t(1) << 62))
                              : v.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 5.0 is taken as 5 and 5.5 is refused. The size test keeps the cast inside the range of
        // int, where it is defined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    return std::nullopt;
}

// JSON integers pass too, so 2 serves as well as 2.0. The range is tested while the value is still
// a double, since narrowing one that float cannot hold is undefined.
std::optional<float> AsFloat(const json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

// Both keys must be there, and other keys are ignored. The count follows AsInt, so 3.0 is read as
// 3; its sign is not tested.
std::optional<PieceReward> AsPieceReward(const json& v) {
    if (!v.is_object()) return std::nullopt;
    const auto id = v.find("id");
    const auto count = v.find("count");
    if (id == v.end() || !id->is_string() || count == v.end()) return std::nullopt;
    const auto n = AsInt(*count);
    if (!n) return std::nullopt;
    return PieceReward{id->get<std::string>(), *n};
}

// All or nothing: one bad element refuses the whole list, so a half-read list does not replace the
// old one. An empty array is a valid list and empties the member.
std::optional<std::vector<PieceReward>> AsPieceList(const json& v) {
    if (!v.is_array()) return std::nullopt;
    std::vector<PieceReward> out;
    for (const auto& e : v) {
        auto r = AsPieceReward(e);
        if (!r) return std::nullopt;
        out.push_back(std::move(*r));
    }
    return out;
}

std::optional<std::vector<BundleReward>> AsBundleList(const json& v) {
    if (!v.is_array()) return std::nullopt;
    std::vector<BundleReward> out;
    for (const auto& e : v) {
        // The object test comes first because the key lookup after it is meant for objects.
        if (!e.is_object() || !e.contains("bundle")) return std::nullopt;
        auto items = AsPieceList(e["bundle"]);
        if (!items) return std::nullopt;
        out.push_back(BundleReward{std::move(*items)});
    }
    return out;
}

// "2025-01-31 18:00:00" (local time), or null for unset.
std::optional<std::optional<DateTime>> AsDateTime(const json& v) {
    // There are two layers here: an empty outer value means the input does not fit, while a filled
    // outer value with an empty inner one means the date is to be unset.
    if (v.is_null()) return std::optional<DateTime>{};
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    DateTime d;
    int consumed = 0;
    // The final %n stores how many characters were read and is not counted among the six results.
    // Comparing it with the length refuses trailing text: "2025-01-31 18:00:00Z" gives six numbers
    // but only 19 of its 20 characters are read.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &d.year, &d.month, &d.day, &d.hour, &d.minute,
                    &d.second, &consumed) != 6 ||
        consumed != static_cast<int>(s.size()))
        return std::nullopt;
    // The lower bounds are needed because %2d also reads a sign, so an hour written "-5" arrives
    // here as -5.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 ||
        d.second > 59 || d.hour < 0 || d.minute < 0 || d.second < 0)
        return std::nullopt;
    return std::optional<DateTime>{d};
}

// Words the expected type for the warnings. The cases follow the order of the alternatives in
// Field.
const char* TypeText(const Field& f) {
    switch (f.index()) {
        case 0:
            return "an integer";
        case 1:
            return "a number";
        case 2:
            return "a text";
        case 3:
            return "a list of {\"id\", \"count\"} objects";
        case 4:
            return "a list of {\"bundle\": [...]} objects";
        default:
            return "a date-time text \"YYYY-MM-DD hh:mm:ss\" or null";
    }
}

// Assigns when the value fits the field's type.
bool Assign(P& p, const Field& f, const json& v) {
    // The member's type picks one branch at compile time. Each branch assigns and then yields true
    // through the comma operator; when the conversion fails, control falls to the final false with
    // the member untouched.
    return std::visit(
        [&](auto member) -> bool {
            using M = std::remove_reference_t<decltype(p.*member)>;
            if constexpr (std::is_same_v<M, int>) {
                if (auto n = AsInt(v)) return p.*member = *n, true;
            } else if constexpr (std::is_same_v<M, float>) {
                if (auto n = AsFloat(v)) return p.*member = *n, true;
            } else if constexpr (std::is_same_v<M, std::string>) {
                // A number is not turned into text here, which is why SetFromText wraps its input
                // as a string first.
                if (v.is_string()) return p.*member = v.get<std::string>(), true;
            } else if constexpr (std::is_same_v<M, std::vector<PieceReward>>) {
                if (auto l = AsPieceList(v)) return p.*member = std::move(*l), true;
            } else if constexpr (std::is_same_v<M, std::vector<BundleReward>>) {
                if (auto l = AsBundleList(v)) return p.*member = std::move(*l), true;
            } else {
                // The inner value may be empty, and assigning it clears the date.
                if (auto d = AsDateTime(v)) return p.*member = *d, true;
            }
            return false;
        },
        f);
}

// Gives a pointer into the static table, or null for an unknown name. The match is exact,
// including case.
const Entry* FindField(std::string_view name) {
    for (const auto& e : kFields)
        if (e.name == name) return &e;
    return nullptr;
}

// Writes the same shape that AsPieceList reads.
json PieceListJson(const std::vector<PieceReward>& list) {
    json out = json::array();
    for (const auto& r : list) out.push_back({{"id", r.id}, {"count", r.count}});
    return out;
}

}  // namespace

json ProjectParameters::ToJson() const {
    json out = json::object();
    for (const auto& e : kFields) {
        // As in Assign, the member's type chooses the branch. Reward lists need building by hand,
        // while numbers and texts convert to JSON directly.
        std::visit(
            [&](auto member) {
                using M = std::remove_cvref_t<decltype(this->*member)>;
                const auto& value = this->*member;
                if constexpr (std::is_same_v<M, std::vector<PieceReward>>) {
                    out[std::string(e.name)] = PieceListJson(value);
                } else if constexpr (std::is_same_v<M, std::vector<BundleReward>>) {
                    json list = json::array();
                    for (const auto& b : value) list.push_back({{"bundle", PieceListJson(b.bundle)}});
                    out[std::string(e.name)] = std::move(list);
                } else if constexpr (std::is_same_v<M, std::optional<DateTime>>) {
                    // An unset date goes out as null, which AsDateTime reads back as unset.
                    out[std::string(e.name)] = value ? json(value->ToString()) : json(nullptr);
                } else {
                    out[std::string(e.name)] = value;
                }
            },
            e.field);
    }
    return out;
}

ProjectParameters::ProjectParameters() {
    if (main) engine::Log::Warning("a second ProjectParameters was created; it replaces the first");
    main = this;
}

ProjectParameters::~ProjectParameters() {
    // Destroying a replaced object leaves the newer one in place. Destroying the current one
    // leaves main null; it does not go back to an earlier object.
    if (main == this) main = nullptr;
}

// Returns how many values were set. Members whose keys are absent keep their value, so a second
// object can be loaded on top of the first and change only what it names.
int ProjectParameters::LoadFromJson(const json& values) {
    if (!values.is_object()) {
        engine::Log::Warning("project parameters: expected a JSON object, got {}; defaults kept",
                             values.type_name());
        return 0;
    }
    int set = 0;
    for (const auto& [key, v] : values.items()) {
        const Entry* e = FindField(key);
        if (!e) {
            engine::Log::Warning("project parameters: unknown key \"{}\" ignored", key);
            continue;
        }
        if (!Assign(*this, e->field, v)) {
            engine::Log::Warning("project parameters: \"{}\" must be {}, got {}; value kept", key,
                                 TypeText(e->field), v.type_name());
            continue;
        }
        ++set;
    }
    return set;
}

bool ProjectParameters::LoadFromFile(const std::string& path) {
    std::string error;
    const auto file = engine::ReadFileCapped(path, engine::kMaxSceneFileBytes, error);
    if (!file) {
        engine::Log::Warning("project parameters: cannot read {} ({}); defaults kept", path, error);
        return false;
    }
    const std::string& text = *file;
    const json values = engine::ParseJson(text);
    if (values.is_discarded()) {
        engine::Log::Warning("project parameters: {} is not a JSON text; defaults kept", path);
        return false;
    }
    LoadFromJson(values);
    // True means the file held an object, not that every entry was accepted. For another JSON
    // value LoadFromJson has already logged the warning.
    return values.is_object();
}

bool ProjectParameters::SetFromText(std::string_view name, std::string_view value) {
    const Entry* e = FindField(name);
    if (!e) {
        engine::Log::Warning("project parameters: unknown key \"{}\" ignored", name);
        return false;
    }
    // Text fields take the text as it stands; the others read it as JSON (numbers, lists).
    json v = engine::ParseJson(value);
    // A text field given 123 stores those three characters, and quotes typed around a text stay
    // part of it. A bare date is not valid JSON, so it is wrapped as a string for AsDateTime; null
    // does parse, and so unsets the date.
    if (e->field.index() == 2 || (e->field.index() == 5 && v.is_discarded())) v = std::string(value);
    // Input that is not JSON, such as abc for an integer, stops here before Assign is tried.
    if (v.is_discarded() || !Assign(*this, e->field, v)) {
        engine::Log::Warning("project parameters: \"{}\" must be {}, got \"{}\"; value kept", name,
                             TypeText(e->field), value);
        return false;
    }
    return true;
}

}  // namespace Korvane
