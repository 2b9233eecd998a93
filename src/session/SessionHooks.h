#pragma once
// What the session asks of controllers that are not in the game yet: the touch cursor, the
// camera, the rating prompt, the map's popups, server sync, episode loading, the tutorial page,
// the duel opponent and the spreading obstacles. Each controller sets its hook when it wakes;
// until then the session uses the default written next to each. Cleared with the world.
#include <functional>
#include <string>

#include "engine/Routine.h"

namespace Korvane {

class LevelProfile;

struct SessionHooks {
    // Clears the touch cursor. Default: nothing.
    static std::function<void()> initCursor;
    // Starts the framing of the board. Default: nothing.
    static std::function<void()> showField;
    // Offers the rating prompt; true when it showed itself. Default: false.
    static std::function<bool()> showRateIt;
    // Starts the level map's popup sequence. Default: nothing.
    static std::function<void()> levelMapPopup;
    // The server synchronisation has finished. Default: true.
    static std::function<bool()> isSyncDone;
    // Loads the stage holding the level (the board sets it); the handle is awaited. Default: none.
    static std::function<engine::Coroutine(int level)> loadEpisodeOf;
    // A tutorial is running. Default: false.
    static std::function<bool()> tutorialRunning;
    // Takes off the level's tutorial before it starts when the player has seen it. Default: nothing.
    static std::function<void(LevelProfile& level)> filterTutorial;
    // The player's current level text for tracking events. Default: "level_" and the loaded
    // level's number in four digits ("level_0001" with no level loaded).
    static std::function<std::string()> currentLevelString;
    // Starts the duel opponent on a duel level. Default: nothing.
    static std::function<void()> startDuel;
    // Plays a rewarded video at the placement (AdsAssistantS::Placement); the handle is awaited,
    // then rewardVideoRewarded tells whether it was watched to the end. Default: no video is
    // ever available, so nothing is rewarded.
    static std::function<engine::Coroutine(int placement)> showRewardVideo;
    static std::function<bool()> rewardVideoRewarded;
    // Hands a text to the platform's sharing (the desktop copies it to the clipboard); true when
    // it was shared. Default: no sharing (false).
    static std::function<bool(const std::string& subject, const std::string& text)> share;

    // One spreading obstacle kind: how many there are, its last-crush value and growth seed
    // (shared with the obstacles, which write them when hit), and its growth step.
    struct Hazard {
        std::function<int()> count;       // default: 0 (no such obstacle)
        std::function<int&()> lastCrush;  // default: a value of the hook's own
        std::function<int&()> seed;       // default: a value of the hook's own
        std::function<void()> grow;       // default: nothing
        int ownLastCrush = 0;
        int ownSeed = 0;

        int Count() const { return count ? count() : 0; }
        int& LastCrush() { return lastCrush ? lastCrush() : ownLastCrush; }
        int& Seed() { return seed ? seed() : ownSeed; }
        void Grow() {
            if (grow) grow();
        }
    };
    static Hazard weeds;
    static Hazard glass;

    static std::string CurrentLevelString();
    static void Clear();
};

}  // namespace Korvane
