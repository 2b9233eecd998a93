#pragma once
// The store and the adverts in one call, for the scene builder: the stand-in purchase service,
// the store assistant, the stand-in advertising network and the store's pages
// (data/scene/store.json, ads.json, store_pages.json).
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// Adds them under root. Call it after the interface and its looks are built: the pages go into
// their panels. Headless runs (tests, the simulator) have nobody to close an advert, so there
// the advertising network is built but not handed to the adverts; a test hands it over itself.
void AddStore(engine::GameObject* root, const std::string& sceneDir);

}  // namespace Korvane::scene
