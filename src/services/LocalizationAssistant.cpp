#include "services/LocalizationAssistant.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace Korvane {

LocalizationAssistant* LocalizationAssistant::main = nullptr;

namespace {
const engine::ResetHook clearMain([] { LocalizationAssistant::main = nullptr; });
}  // namespace

LocalizationAssistant::LocalizationAssistant() { name = "LocalizationAssistant"; }

LocalizationAssistant::~LocalizationAssistant() {
    if (main == this) main = nullptr;
}

void LocalizationAssistant::Awake() {
    main = this;
    engine::SystemLanguage candidate =
        use_system_language_by_default ? engine::Application::systemLanguage() : default_language;
    auto offered = [this](engine::SystemLanguage l) {
        return std::find(languages.begin(), languages.end(), l) != languages.end();
    };
    const engine::SystemLanguage wanted = candidate;
    if (!offered(candidate)) candidate = engine::SystemLanguage::English;
    if (!offered(candidate) && !languages.empty()) candidate = languages.front();
    if (candidate != wanted)
        engine::Log::Info("phrases: no {} texts yet; showing {}", engine::Application::LanguageName(wanted),
                          engine::Application::LanguageName(candidate));
    LearnLanguage(candidate);
}

std::string& LocalizationAssistant::operator[](const std::string& key) {
    auto it = phrases.find(key);
    if (it == phrases.end()) it = phrases.emplace(key, key).first;
    return it->second;
}

std::string LocalizationAssistant::Get(const std::string& key) { return main ? (*main)[key] : key; }

void LocalizationAssistant::LearnLanguage(engine::SystemLanguage language) {
    current_language = language;
    phrases = Load(language);
}

std::map<std::string, std::string> LocalizationAssistant::Load(engine::SystemLanguage language) {
    std::map<std::string, std::string> out;
    const std::string path = "Languages/" + engine::Application::LanguageName(language);
    const auto text = engine::Resources::Load(path);
    if (!text) {
        engine::Log::Warning("phrases: no resource {}; every text shows its key", path);
        return out;
    }
    const auto doc = engine::ParseJson(*text);
    if (!doc.is_object()) {
        engine::Log::Error("phrases: {} is not a JSON object; every text shows its key", path);
        return out;
    }
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string())
            out[key] = value.get<std::string>();
        else
            engine::Log::Warning("phrases: {}: \"{}\" is not text; skipped", path, key);
    }
    return out;
}

}  // namespace Korvane
