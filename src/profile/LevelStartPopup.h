#pragma once
// The window a level button of the map opens: the level's goals, the stars and best score the
// player has on it, a play button and a close button. Play starts the level through the game's
// level start (which asks for a life first); close goes back to the map.
#include <map>
#include <string>
#include <vector>

#include "board/LevelProfile.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Text.h"

namespace Korvane {

class LevelStartPopup : public engine::Component {
  public:
    static LevelStartPopup* main;
    static constexpr const char* pageName = "LevelStart";

    // The level shown (0: none yet).
    int level = 0;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> goals;
    engine::Ref<engine::Text> best;
    // The level's limit: its moves or its seconds.
    engine::Ref<engine::Text> limit;
    // Star display: child i - 1 is star i.
    engine::Ref<engine::GameObject> stars;

    // Texts from the scene data: "{0}" is the level, the score or the count.
    std::string titleFormat = "Level {0}";
    std::string bestFormat = "Best score: {0}";
    std::string noBestText = "Not won yet";
    std::string movesFormat = "In {0} moves";
    std::string timeFormat = "In {0} seconds";
    // Goal line formats by goal name ("Score", "Color", "Block", ...); "{0}" is the count where
    // the level gives one, "{1}" the colour's name for colour goals.
    std::map<std::string, std::string> goalFormats;
    // Names of the six piece colours, for colour goals.
    std::vector<std::string> colourNames = {"red", "orange", "yellow", "green", "blue", "purple"};

    // The window is built hidden; it is known from its creation on, not from its first showing.
    LevelStartPopup();
    ~LevelStartPopup() override;

    // Opens the window for a level of the map: loads the level's stage when needed, then shows the
    // page. False when the scene has no such window (the caller starts the level at once).
    static bool Open(int level);
    // The level's goals, one line each, as the window shows them.
    std::vector<std::string> GoalLines(const LevelProfile& profile) const;
    // Fills the window from the level and the player's profile.
    void Fill(const LevelProfile& profile);

    // The window's buttons.
    void Play();
    void Close();

  private:
    engine::Routine OpenRoutine(int level);
};

}  // namespace Korvane
