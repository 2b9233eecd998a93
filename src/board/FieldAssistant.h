#pragma once
// The board's controller: starts a level (loading page, board build, session start), builds and
// removes the board, and makes every piece through its creation operations.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "board/Field.h"
#include "board/LevelProfile.h"
#include "board/int2.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace Korvane {

class Chip;

class FieldAssistant : public engine::Component {
  public:
    // One level object of a level text. A damaged level (numbers that do not parse, "slot",
    // "wallh" or "wallv" not an array of objects) gives null and one log line.
    static std::shared_ptr<LevelProfile> JsonToLevelProfile(const nlohmann::ordered_json& level);

    static FieldAssistant* main;

    FieldAssistant();
    ~FieldAssistant() override;

    // The board model of the level being played; replaced at every level start.
    std::unique_ptr<Field> field;

    // Publishes main and becomes the level start of Level::LoadLevel.
    void Awake() override;

    void StartLevel();
    engine::Routine StartLevelRoutine();
    engine::Routine CreateField();
    void RemoveField();
    void StartFieldRoutine(const std::string& page);
    engine::Routine FieldRoutine(std::string page);

    Chip* GetNewSimpleChip(int2 coord, const engine::Vector3& position, int id);
    Chip* GetNewBunnyChip(int2 coord, const engine::Vector3& position, int id);
    Chip* GetSugarChip(int2 coord, const engine::Vector3& position);
    Chip* GetNewStone(int2 coord, const engine::Vector3& position, int level);
    Chip* GetNewBomb(int2 coord, const std::string& powerup, const engine::Vector3& position, int id);
    Chip* GetNewSimpleGeneratorChip(int2 coord, const engine::Vector3& position, int preGId);
    Chip* GetNewBuddyGeneratorChip(int2 coord, const engine::Vector3& position, int preGId);

    Chip* AddPowerup(int2 coord, const std::string& powerup);
    Chip* AddPowerup(const std::string& powerup);

    void BiscuitCrush(int2 coord);
    void BlockCrush(int2 coord, bool radius, bool force);

    // True while the level-start routine runs (loading page up to the session start).
    bool IsStartingLevel() const { return startingLevel; }

    // --- episodes: level files, their versions and their download (EpisodeLoader.cpp) ---------
    static constexpr int countEpisodePerStage = 2;
    static constexpr int countLevelsPerEpisode = 15;
    // Base address of the content server (a setting, "/" at the end optional). Episodes are
    // fetched from <base>games/zentrafoil/episode/ep_NNNN_vVV.ep. Back to the default with the world.
    static std::string contentBaseAddress;
    static const char* const defaultContentBaseAddress;
    // Seconds a download may take before it counts as failed.
    static constexpr double downloadTimeOut = 20.0;

    using OnDonwloadComplete = std::function<void(bool)>;

    // Episode key -> current version, from ep_version.json and the remote configuration.
    std::map<std::string, int> episodever;
    // The stage whose levels are in the catalogue; -1 before the first load.
    int currentStage = -1;
    // The last load ran out of episodes.
    bool lastStage = false;
    // Episodes handled by the running load.
    int countLoadedEpisodes = 0;
    // Levels the version map announces (entries x 15), for the level map's list: it reads this when
    // it is set up and is told of changes through onTotalLevels.
    int totalLevels = 0;
    std::function<void(int)> onTotalLevels;

    // Reads the version map on the first frame.
    void Start() override;

    void LoadLocalEpiversion();
    void UpdateEpisodeVer(const std::string& data);
    static std::string GetEpisodeVersionPath();
    static std::string GetEpisodePDPath(int ep);
    // "ep_0003" for episode 3.
    static std::string EpisodeKey(int ep);
    // Download address of an episode version: ep_0003_v02.ep below the content base address.
    static std::string EpisodeUrl(int ep, int version);
    // The stored episode text, else the built-in one, else empty. A stored file that reads as no
    // episode is passed over (and kept) in favour of the built-in text.
    std::string LoadEpisodeFromLocal(int ep);
    engine::Routine DownLoadEpisode(int ep, int version, OnDonwloadComplete callback);
    static int GetStage(int level);
    // Starts loading a stage (after any load still running) and hands back the handle to wait on.
    engine::Coroutine LoadEpisode(int stage, bool showLoading);
    engine::Routine OnLoadEpisode(int stage, bool showLoading, engine::Coroutine previous);

  private:
    Chip* MakePiece(const std::string& templateName, const std::string& objectName, int2 coord,
                    const engine::Vector3& position, float scale);
    int MaskedColor(int logical) const;

    engine::Coroutine levelRoutine;
    bool startingLevel = false;

    // Episodes: the load under way, and the version of each episode fetched in this run, so the
    // same announced version is never fetched twice.
    engine::Coroutine episodeLoad;
    std::map<std::string, int> fetchedVersion;
};

}  // namespace Korvane
