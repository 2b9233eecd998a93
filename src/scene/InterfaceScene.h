#pragma once
// The interface and the services of the scene in one call, for the scene builder: tracking,
// adverts, audio (data/scene/sounds.json) and the pages (data/scene/pages.json).
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// Adds them under root. sceneDir is the folder holding sounds.json and pages.json. Call it
// after the parameters are loaded: the audio reads its volumes from them.
void AddInterfaceAndServices(engine::GameObject* root, const std::string& sceneDir);

}  // namespace Korvane::scene
