#pragma once
// Builds the audio object from data/scene/sounds.json: two sources (music, effects), the
// AudioAssistant, its music tracks and its effects, each with the names of its clips.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane::scene {

// Damaged entries are logged and skipped; without usable data the game is silent.
engine::GameObject* BuildAudio(const nlohmann::json& doc, engine::Transform* parent = nullptr);
// The same from a file; a missing or unreadable file is logged and builds a silent audio object.
engine::GameObject* BuildAudioFromFile(const std::string& path, engine::Transform* parent = nullptr);
std::string DefaultSoundsPath();

}  // namespace Korvane::scene
