#pragma once
// The board's controller: starts a level (loading page, board build, session start), builds and
// removes the board, and makes every piece through its creation operations.
#include <memory>
#include <nlohmann/json.hpp>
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

  private:
    Chip* MakePiece(const std::string& templateName, const std::string& objectName, int2 coord,
                    const engine::Vector3& position, float scale);
    int MaskedColor(int logical) const;

    engine::Coroutine levelRoutine;
    bool startingLevel = false;
};

}  // namespace Korvane
