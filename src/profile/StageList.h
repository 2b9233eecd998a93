#pragma once
// The level map: a scrolling list of rows of level buttons, with one promotion row just above
// the player's row. It sets the list up when the map opens and scrolls it to the player.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "profile/PieceReward.h"
#include "profile/RecyclingListView.h"

namespace Korvane {

class StageList : public engine::Component {
  public:
    static StageList* main;
    static constexpr int levelsPerEpisodeStage = 30;
    // A tester's switch (--unlock-all): every level of the map can be started; progress is kept as it is.
    static bool unlockAll;

    int totalLevels = 1000;
    int levelsPerStage = 4;
    int totalStages = 0;
    int crossAdIndex = 0;
    bool initialized = false;

    engine::Ref<RecyclingListView> listView;
    // Reward chests by the level they belong to.
    std::vector<MapReward> bonuses;
    // Row templates: "Stage" rows carry a Stage with levelsPerStage level buttons.
    std::function<engine::GameObject*(engine::Transform* parent)> stageTemplate;
    std::function<engine::GameObject*(engine::Transform* parent)> innerAdTemplate;

    // Loads a stage of levels and hands back the handle to wait on. Unset, the board's episode
    // loader does it; tests put their own levels in here.
    static std::function<engine::Coroutine(int stage, bool showLoading)> loadEpisode;

    StageList();
    ~StageList() override;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Rows for a number of levels: the level rows and the promotion row.
    static int TotalStages(int totalLevels, int levelsPerStage);
    // The row just above the row of the current level.
    static int CrossAdIndex(int currentLevel, int levelsPerStage);
    // Stage number shown by a row: -1 for the promotion row and indices outside the list.
    int StageOfRow(int index) const;
    // "Stage", "InnerAd" or empty (no row).
    std::string RowKind(int index) const;

    // Levels are grouped 30 to an episode stage.
    static int GetStage(int level);
    // The player's progress, from the profile (level 1 and no stars without one).
    static int CurrentLevel();
    static int GetStars(int level);

    // What a level button and the play button do: load the level's stage, then start the level.
    static engine::Routine PlayLevelRoutine(int level);
    static engine::Coroutine LoadStage(int stage, bool showLoading);
    // The same started on the map (or on whatever runs when the map is gone).
    static void PlayLevel(int level);

    // The chest of that level was claimed (in this run or an earlier one).
    static bool ChestClaimed(int level);

    // Sets the list up again for a new number of levels.
    void SetTotalLevels(int total);

  private:
    void Setup();
    bool listensToEpisodes = false;
    engine::GameObject* MakeRow(const std::string& kind, engine::Transform* parent);
    void RefreshRow(int index, engine::GameObject* row);
};

}  // namespace Korvane
