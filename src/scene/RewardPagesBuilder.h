#pragma once
// The pages of the timed rewards and the services, from data/scene/reward_pages.json: the claim
// screens "Reward" and "RewardBox", the daily spin, the weekly calendar, the rate page, the quit
// page, the map's settings page with the service links, the two new switches of the board's
// settings and the map's reward and settings buttons. The looks are interface nodes as the other
// pages use them; this builder adds the behaviour by the paths the data names.
//
//   {"panels": [...], "pages": [...], "prefabs": {...}, "itemSprites": {"coins": "item_coins", ...},
//    "Reward": {"nodes": [...], "count": "...", "items": "...", "claim": "...", "double": "..."},
//    "Spin": {"nodes": [...], "wheel": "...", "stop": "...", "wait": "...", "radius": 250, ...},
//    "WeekReward": {"nodes": [...], "days": "...", "day": {...}, "claim": "...", "next": "..."},
//    "RateIt": {...}, "Quitthegame": {...}, "MapSettings": {...}, "Settings": {...},
//    "LevelList": {"nodes": [...], "spin": "...", "hourly": {...}, "week": {...}, ...}}
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// The panels and pages only: before the interface looks, so they get their motions too.
void BuildRewardPanels(const nlohmann::json& doc, engine::GameObject* uiRoot = nullptr);
// The contents: after the board's pages and the map are built.
void BuildRewardPages(const nlohmann::json& doc, engine::GameObject* uiRoot = nullptr);

void BuildRewardPanelsFromFile(const std::string& path, engine::GameObject* uiRoot = nullptr);
void BuildRewardPagesFromFile(const std::string& path, engine::GameObject* uiRoot = nullptr);

}  // namespace Korvane::scene
