/*
 * Turns the entries of a JSON object into look records kept by name, and answers a look-up with
 * the stored record or a plain one. The file way in hands its parsed object to the JSON way in, so
 * both go through the same checks. SpriteFor stands apart from the stored records: it works from
 * the look it is given, at the moment an object is built.
 */
#include "scene/TemplateLooks.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "scene/SceneFile.h"

namespace Korvane::scene {

bool TemplateLooks::LoadFromFile(const std::string& path) {
    const auto doc = ReadSceneObject(path, "templates", "templates look plain");
    if (!doc) return false;
    LoadFromJson(*doc);
    return true;
}

// Loads add up: names missing from this document stay as they were, while a name in both is
// replaced whole, because the new look starts from the defaults.
void TemplateLooks::LoadFromJson(const nlohmann::json& doc) {
    if (!doc.is_object()) return;
    for (const auto& [name, v] : doc.items()) {
        if (!v.is_object()) {
            engine::Log::Warning("templates: entry '{}' is not an object; skipped", name);
            continue;
        }
        TemplateLook look;
        look.sprite = v.value("sprite", std::string());
        if (v.contains("layer") && v["layer"].is_string()) look.layer = v["layer"].get<std::string>();
        if (v.contains("order") && v["order"].is_number_integer()) look.order = v["order"].get<int>();
        if (v.contains("scale") && v["scale"].is_number()) look.scale = v["scale"].get<float>();
        look.colored = v.value("colored", false);
        if (v.contains("id") && v["id"].is_number_integer()) look.id = v["id"].get<int>();
        if (v.contains("clips") && v["clips"].is_object()) {
            // A length of 0 is accepted; a negative one or a non-number drops that clip and leaves
            // the rest of the look intact.
            for (const auto& [clip, len] : v["clips"].items()) {
                if (len.is_number() && len.get<float>() >= 0.f)
                    look.clips.push_back({clip, len.get<float>()});
                else
                    engine::Log::Warning("templates: clip '{}' of '{}' has no length; skipped", clip, name);
            }
        }
        // A child whose sprite is not text is still kept, with an empty sprite name, so the object
        // is made without a picture.
        if (v.contains("children") && v["children"].is_object())
            for (const auto& [child, sprite] : v["children"].items())
                look.children[child] = sprite.is_string() ? sprite.get<std::string>() : std::string();
        looks[name] = std::move(look);
    }
}

const TemplateLook& TemplateLooks::Get(const std::string& name) const {
    const auto it = looks.find(name);
    return it == looks.end() ? plain : it->second;
}

// With colorId -1 the placeholder simply vanishes: "chip_{color}" becomes "chip_". The 7 below is
// the length of "{color}", and one occurrence is replaced.
std::string TemplateLooks::SpriteFor(const TemplateLook& look, int colorId) {
    std::string s = look.sprite;
    const auto at = s.find("{color}");
    if (at == std::string::npos) return s;
    std::string color = (colorId >= 0 && colorId < 6) ? Chip::chipTypes[colorId] : std::string();
    std::transform(color.begin(), color.end(), color.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    s.replace(at, 7, color);
    return s;
}

}  // namespace Korvane::scene
