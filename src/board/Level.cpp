/*
 * Fills the level catalogue from scene objects and picks the level to play from it. Each Level
 * files its profile in Awake and then destroys its object; LoadLevel later finds the profile by
 * number and hands over to the board through startLevelHook.
 */
#include "board/Level.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "session/CPanel.h"

namespace Korvane {

std::map<int, std::shared_ptr<LevelProfile>> Level::all;
std::function<void()> Level::startLevelHook;

namespace {
const engine::ResetHook resetCatalogue([] {
    Level::all.clear();
    Level::startLevelHook = nullptr;
});
}

bool Level::LoadLevel(int key, bool startGame) {
    if (CPanel::uiAnimation > 0) return false;
    const auto it = all.find(key);
    if (it == all.end()) return false;
    // The choice takes effect even without startGame, although false is returned then.
    LevelProfile::main = it->second;
    if (!startGame) return false;
    if (startLevelHook)
        startLevelHook();
    else
        engine::Log::Warning("level {} chosen but there is no board to start it on", key);
    return true;
}

void Level::Awake() {
    if (!profile) {
        engine::Log::Warning("level object '{}' carries no profile", gameObject ? gameObject->name : name);
    } else {
        profile->level =
            profile->limitation == Limitation::Time ? tournamentLevel : transform()->GetSiblingIndex() + 1;
        // try_emplace keeps an entry that is already there, so the first profile with a number
        // wins.
        all.try_emplace(profile->level, profile);
    }
    // There is no editor to keep the object for: it has done its work.
    engine::Destroy(gameObject);
}

}  // namespace Korvane
