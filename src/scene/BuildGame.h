#pragma once
// Builds the game's scene: every assistant, the template store and the scene data, the same for
// the window, the tests and the simulator.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Korvane {
class ProjectParameters;
class SessionAssistant;
class FieldAssistant;
class ContentAssistant;
class AnimationAssistant;
}  // namespace Korvane

namespace Korvane::scene {

// The parts of the scene beyond the board, the session and the interface they play in. The window
// and the simulator build them all; a test builds only those it is about, since each costs set-up.
struct GameParts {
    bool profile = true;  // the profile and the achievements, and the profile's pages
    bool hud = true;
    bool tutorials = true;
    bool map = true;       // the services, the game's entry, the map and its top bar
    bool boosters = true;  // the booster pages
    bool store = true;

    // The board, the session, the pages and the sounds only.
    static GameParts BoardAndSession() { return {false, false, false, false, false, false}; }
};

struct GameOptions {
    // Folder holding scene/ (parameters, catalogue, templates) and resources/.
    std::string dataDir = ZF_DEFAULT_DATA_DIR;
    // Seeds the random generator when set, so a run can be repeated exactly.
    std::optional<uint64_t> seed;
    GameParts parts;
};

// The assistants BuildGame made (all also reachable through their `main`).
struct Game {
    engine::GameObject* root = nullptr;
    ProjectParameters* parameters = nullptr;
    SessionAssistant* session = nullptr;
    FieldAssistant* field = nullptr;
    ContentAssistant* content = nullptr;
    AnimationAssistant* animation = nullptr;
};

Game BuildGame(engine::World& world, const GameOptions& options = {});

}  // namespace Korvane::scene
