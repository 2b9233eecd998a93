#pragma once
// Reward records shared by the parameter tables and the timed rewards.
#include <cstdint>
#include <string>
#include <vector>

#include "board/EnumCommon.h"

namespace Korvane {

enum class RewardType : int32_t { Daily = 0, Free = 1, Level = 2, Tournament = 3 };

template <>
struct EnumNames<RewardType> {
    static constexpr bool flags = false;
    static constexpr std::array<EnumEntry<RewardType>, 4> entries{{
        {"Daily", RewardType::Daily},
        {"Free", RewardType::Free},
        {"Level", RewardType::Level},
        {"Tournament", RewardType::Tournament},
    }};
};

// An amount of one inventory item.
struct PieceReward {
    std::string id;
    int count = 0;

    bool operator==(const PieceReward&) const = default;
};

// Several items given together (one day of the weekly calendar).
struct BundleReward {
    std::vector<PieceReward> bundle;

    bool operator==(const BundleReward&) const = default;
};

// A reward waiting to be claimed, or bound to a level of the map.
struct MapReward {
    int level = 0;
    std::string itemid;
    int count = 0;
    RewardType type = RewardType::Daily;

    bool operator==(const MapReward&) const = default;
};

}  // namespace Korvane
