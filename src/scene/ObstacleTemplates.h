#pragma once
// The templates of the obstacles and layers ("Block", "Weed", "Chocolate", "Bag", "KeyBox",
// "Candle", "Thorn", "Biscuit", "Glass", "Jam A", "Jam B"), the lollipop a key box releases and
// the bag's burst ("fx_blocker_ice"). Their looks come from data/scene/obstacles.json.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "scene/Templates.h"

namespace Korvane::scene {

// A burst of particles: splinters of a crate, crumbs, shards of a bag.
struct BurstLook {
    std::string sprite;
    int count = 0;  // 0: no burst
    float lifeMin = 0.4f, lifeMax = 0.8f;
    float speedMin = 1.f, speedMax = 2.f;
    float sizeMin = 0.1f, sizeMax = 0.2f;
    float gravity = 0.f;
    float radius = 0.1f;
    engine::Color colorMin = engine::Color::white();
    engine::Color colorMax = engine::Color::white();
};

// A picture of its own: the candle's flame.
struct PartLook {
    std::string sprite;
    float scale = 1.f;
    float x = 0.f, y = 0.f;
};

struct ObstacleLook {
    std::string sprite;
    std::string layer = "SlotFront";
    int order = 0;
    // Of the picture, within the obstacle object (which the board scales by its kind).
    float scale = 1.f;
    float x = 0.f, y = 0.f;
    // Drawn at the centre of its cell wherever the board puts the object (layers are placed off
    // centre by the board builder).
    bool centred = false;
    // One picture per level: the crate's strengths, the biscuit's stacked layers.
    std::vector<std::string> levels;
    // Clip name -> length in seconds and motion ("pop", "shake", ...).
    std::map<std::string, std::pair<float, std::string>> animations;
    std::map<std::string, PartLook> parts;
    BurstLook burst;
};

class ObstacleLooks {
  public:
    // A missing or damaged file is logged; the obstacles then work but look plain.
    bool LoadFromFile(const std::string& path);
    // Entries that do not read are logged and skipped, the rest is kept.
    void LoadFromJson(const nlohmann::json& doc);
    const ObstacleLook& Get(const std::string& name) const;
    bool Has(const std::string& name) const { return looks.count(name) != 0; }

  private:
    std::map<std::string, ObstacleLook> looks;
    ObstacleLook plain;
};

// Registers every template above, reading the looks from sceneDir + "/obstacles.json", and hands
// the weeds' and the glass's counters and growth to the session's spreading routines.
void AddObstacleTemplates(TemplateList& list, const std::string& sceneDir);
void AddObstacleTemplates(TemplateList& list, const ObstacleLooks& looks);

}  // namespace Korvane::scene
