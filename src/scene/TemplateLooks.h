#pragma once
// How each template looks: sprite, scale, clip lengths, read from data/scene/templates.json.
// Entries with "colored" make one template per piece colour; "{color}" in the sprite name
// becomes the lower-case colour name.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "board/Chip.h"

namespace Korvane::scene {

struct TemplateLook {
    std::string sprite;
    // Sorting layer and order of the sprite; empty layer: the renderer's default.
    std::string layer;
    int order = 0;
    float scale = 1.f;
    bool colored = false;
    int id = Chip::uncoloredId;
    std::vector<Chip::Clip> clips;
    // Child objects by name, each with its own sprite (a sugar drop's cage and butterfly).
    std::map<std::string, std::string> children;
};

class TemplateLooks {
  public:
    // A missing or damaged file is logged; every template then looks plain (no sprite, scale 1).
    bool LoadFromFile(const std::string& path);
    void LoadFromJson(const nlohmann::json& doc);

    // The look of a template by its base name; a plain look when the data has none.
    const TemplateLook& Get(const std::string& name) const;
    bool Has(const std::string& name) const { return looks.count(name) != 0; }

    // The sprite of a coloured template for one colour.
    static std::string SpriteFor(const TemplateLook& look, int colorId);

  private:
    std::map<std::string, TemplateLook> looks;
    TemplateLook plain;
};

}  // namespace Korvane::scene
