#pragma once
// The level catalogue (level number -> profile) and the scene object that adds an authored
// profile to it.
#include <functional>
#include <map>
#include <memory>

#include "board/LevelProfile.h"
#include "engine/Component.h"

namespace Korvane {

class Level : public engine::Component {
  public:
    // Every profile the running game knows, by level number. Cleared when a world is torn down.
    static std::map<int, std::shared_ptr<LevelProfile>> all;
    // Key of the time-limited tournament level.
    static constexpr int tournamentLevel = 0;

    // Seam until the board exists: the board's controller sets this to its StartLevel() in its
    // Awake; it is cleared with the world.
    static std::function<void()> startLevelHook;

    // False while a panel animation runs or when key is not in the catalogue (main unchanged).
    // Otherwise makes that profile LevelProfile::main; with startGame the level is started and
    // true returned, without it false is returned.
    static bool LoadLevel(int key, bool startGame);

    Level() = default;
    explicit Level(std::shared_ptr<LevelProfile> profile) : profile(std::move(profile)) {}

    // The profile authored on this object.
    std::shared_ptr<LevelProfile> profile;

    // Numbers the profile by the object's place among its siblings (0 for a timed level), adds it
    // to the catalogue unless that number is taken, then removes the object; the profile stays.
    void Awake() override;
};

}  // namespace Korvane
