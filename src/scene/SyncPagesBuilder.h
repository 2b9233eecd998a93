#pragma once
// The contents of the "Terms" and "Update" pages, from data/scene/sync_pages.json:
//   {"Terms": {"nodes": [...], "accept": "Window/Accept", "terms": "...", "privacy": "...",
//              "wrap": ["Window/Body"]},
//    "Update": {"nodes": [...], "download": "Window/Download", "close": "Window/Later"}}
// The looks are interface nodes as on the map; this builder wires the controls by their paths.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane::scene {

void BuildSyncPages(const nlohmann::json& doc, engine::GameObject* uiRoot = nullptr);
void BuildSyncPagesFromFile(const std::string& path, engine::GameObject* uiRoot = nullptr);

// The terms page's accept: the loading panel, the profile accepts the server's terms, the adverts
// get the player's consent, and the title again.
void AcceptTerms();

}  // namespace Korvane::scene
