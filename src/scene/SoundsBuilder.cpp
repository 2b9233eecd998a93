/*
 * Turns JSON sound data into one "Audio" object holding two sources and an AudioAssistant with its
 * two sound lists. The file version parses first and then hands over whatever came out, even a
 * null or discarded value, so damaged data still reaches object creation. BuildAudio's own type
 * check then decides whether the lists are filled.
 */
#include "scene/SoundsBuilder.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "services/AudioAssistant.h"

#ifndef ZF_DEFAULT_DATA_DIR
#define ZF_DEFAULT_DATA_DIR "data"
#endif

namespace Korvane::scene {

using nlohmann::json;

namespace {

// A missing key gives an empty list without a log line; a key that holds something other than a
// list is logged.
std::vector<AudioAssistant::Sound> ReadEntries(const json& doc, const char* key) {
    std::vector<AudioAssistant::Sound> out;
    auto it = doc.find(key);
    if (it == doc.end()) return out;
    if (!it->is_array()) {
        engine::Log::Error("sounds: \"{}\" is not a list; none loaded", key);
        return out;
    }
    for (const auto& e : *it) {
        auto name = e.is_object() ? e.find("name") : e.end();
        // The object test comes first, so the name iterator is compared and read only for real
        // objects.
        if (!e.is_object() || name == e.end() || !name->is_string() || name->get<std::string>().empty()) {
            engine::Log::Error("sounds: an entry of \"{}\" without a name; skipped", key);
            continue;
        }
        AudioAssistant::Sound s;
        s.name = name->get<std::string>();
        if (auto c = e.find("clips"); c != e.end() && c->is_array()) {
            for (const auto& clip : *c) {
                // A bad clip drops only itself: ["a", 5, ""] gives one clip and two log lines.
                if (clip.is_string() && !clip.get<std::string>().empty())
                    s.clips.push_back(engine::AudioClip::Load(clip.get<std::string>()));
                else
                    engine::Log::Error("sounds: \"{}\" lists a clip that is not a name; skipped", s.name);
            }
        } else {
            engine::Log::Error("sounds: \"{}\" has no list of clips; it stays silent", s.name);
        }
        // An entry left without clips is still added, so its name stays in the list.
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

std::string DefaultSoundsPath() { return std::string(ZF_DEFAULT_DATA_DIR) + "/scene/sounds.json"; }

engine::GameObject* BuildAudio(const json& doc, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Audio", parent);
    if (!go) return nullptr;
    // The sources are added and named before the AudioAssistant, so both are already on the object
    // when it arrives.
    for (const char* n : {"Music", "SFX"}) {
        auto* src = go->AddComponent<engine::AudioSource>();
        src->name = n;
        src->playOnAwake = false;
    }
    auto* audio = go->AddComponent<AudioAssistant>();
    if (!doc.is_object()) {
        engine::Log::Error("sounds: the sound data is not an object; the game is silent");
        return go;
    }
    audio->tracks = ReadEntries(doc, "tracks");
    audio->sounds = ReadEntries(doc, "sounds");
    return go;
}

engine::GameObject* BuildAudioFromFile(const std::string& path, engine::Transform* parent) {
    std::ifstream in(path);
    // Stays null when the file cannot be opened, which fails BuildAudio's object check and logs a
    // second line there.
    json doc;
    if (!in) {
        engine::Log::Error("sounds: cannot read {}; the game is silent", path);
    } else {
        doc = engine::ParseJson(in);
        if (doc.is_discarded()) engine::Log::Error("sounds: {} is not valid JSON; the game is silent", path);
    }
    return BuildAudio(doc, parent);
}

}  // namespace Korvane::scene
