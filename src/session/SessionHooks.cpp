/*
 * Storage for the static hooks that the session calls and other controllers fill. An empty
 * std::function throws when called, so CurrentLevelString tests its hook first and falls back to
 * the loaded level.
 */
#include "session/SessionHooks.h"

#include <fmt/format.h>

#include "board/LevelProfile.h"
#include "engine/World.h"

namespace Korvane {

std::function<void()> SessionHooks::initCursor;
std::function<void()> SessionHooks::showField;
std::function<bool()> SessionHooks::showRateIt;
std::function<void()> SessionHooks::levelMapPopup;
std::function<bool()> SessionHooks::isSyncDone;
std::function<engine::Coroutine(int)> SessionHooks::loadEpisodeOf;
std::function<bool()> SessionHooks::tutorialRunning;
std::function<void(LevelProfile&)> SessionHooks::filterTutorial;
std::function<std::string()> SessionHooks::currentLevelString;
std::function<void()> SessionHooks::startDuel;
std::function<engine::Coroutine(int)> SessionHooks::showRewardVideo;
std::function<bool()> SessionHooks::rewardVideoRewarded;
std::function<bool(const std::string&, const std::string&)> SessionHooks::share;
SessionHooks::Hazard SessionHooks::weeds;
SessionHooks::Hazard SessionHooks::glass;

namespace {
// Constructed during static initialisation, so Clear is registered without anyone calling for it.
const engine::ResetHook clearHooks([] { SessionHooks::Clear(); });
}  // namespace

std::string SessionHooks::CurrentLevelString() {
    if (currentLevelString) return currentLevelString();
    const int level = LevelProfile::main ? LevelProfile::main->level : 1;
    // Pads but never cuts: 27 gives "level_0027", 12345 gives "level_12345".
    return fmt::format("level_{:04d}", level);
}

// A hook added to the struct needs its line here too, or its callable outlives the world it was
// set in.
void SessionHooks::Clear() {
    initCursor = nullptr;
    showField = nullptr;
    showRateIt = nullptr;
    levelMapPopup = nullptr;
    isSyncDone = nullptr;
    loadEpisodeOf = nullptr;
    tutorialRunning = nullptr;
    filterTutorial = nullptr;
    currentLevelString = nullptr;
    startDuel = nullptr;
    showRewardVideo = nullptr;
    rewardVideoRewarded = nullptr;
    share = nullptr;
    // A fresh Hazard also puts ownLastCrush and ownSeed back to 0, which emptying its four
    // callables alone would not.
    weeds = Hazard{};
    glass = Hazard{};
}

}  // namespace Korvane
