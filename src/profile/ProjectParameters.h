#pragma once
// Every tunable number of the game in one record. Defaults are below; data/scene/parameters.json
// replaces some of them when the scene is built, and the remote configuration a few more.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "board/DateTime.h"
#include "engine/Component.h"
#include "profile/PieceReward.h"

namespace Korvane {

class ProjectParameters : public engine::Component {
  public:
    // The single instance, set on construction (before any reader runs), cleared on destruction.
    static ProjectParameters* main;

    ProjectParameters();
    ~ProjectParameters() override;

    int server_time_out = 5;
    int count_interstitial = 2;
    int block_interstitial_level = 2;
    int on_move_video = 3;
    int on_move_extra = 0;
    int wait_time_reward_ads = 30;
    int cap_time_pause_ads = 60;
    float chip_acceleration = 20.f;
    float chip_max_velocity = 17.f;
    float swap_duration = 0.2f;
    float findsolution_duration = 0.2f;
    float findhint_duration = 5.f;
    int hourlyreward_hour = 4;
    int dailyreward_hour = 12;
    int bombs_max = 50;
    int lifes_limit = 5;
    float slot_offset = 0.7f;
    float music_volume_max = 0.7f;
    float sfx_volume_max = 0.4f;
    std::string ios_AppID;
    std::string cognitoIdentityPoolId;
    float chip_scale = 0.89f;
    float item_scale = 1.1f;
    float stone_scale = 0.82f;
    float bunny_scale = 0.82f;
    float biscuit_scale = 0.82f;
    float jam_scale = 0.6f;
    float sugardrop_scale = 0.45f;
    float weed_scale = 1.f;
    float block_scale = 0.82f;
    float chocolate_scale = 1.21f;
    float thorn_scale = 0.8f;
    float bag_scale = 0.6f;
    float candle_scale = 0.72f;
    float keybox_scale = 0.72f;
    float keybox_key_scale = 0.7f;
    float fx_puzzle_scale = 0.3f;
    float fx_ice_crash_scale = 0.5f;
    float fx_rock_crash_scale = 0.3f;
    float fruit_crash_scale = 0.6f;
    float score_remain_moves = 1.1f;
    std::vector<PieceReward> dailyRewards;
    std::vector<PieceReward> hourlyRewards;
    std::vector<BundleReward> weekRewards;
    std::vector<PieceReward> tournamentRewards;
    int tournament_timeleft = 60;
    std::optional<DateTime> tournament_endDate;

    // Overrides from a JSON object of field name -> value. An unknown key, or a value of the wrong
    // type, is logged and leaves the field as it was. Returns the number of fields set.
    int LoadFromJson(const nlohmann::json& values);
    // The same from a file (data/scene/parameters.json). A missing or damaged file is logged and
    // changes nothing; returns false then.
    bool LoadFromFile(const std::string& path);

    // Sets one field from text, as the simulator's --param NAME=VALUE does. False (logged) when
    // there is no such field or the text does not fit its type.
    bool SetFromText(std::string_view name, std::string_view value);

    // Every field by name, in the form LoadFromJson reads.
    nlohmann::json ToJson() const;
};

}  // namespace Korvane
