/*
 * Holds the phrase table of the current language and pushes changes out to the interface. Awake
 * chooses an offered language and passes it to LearnLanguage, which replaces the table, sets the
 * fallback font and then refreshes bound texts, live labels and listeners in that order. Lookups
 * go through the static main, so without a registered component they return the key. LoadSceneFile
 * only sets fields, so it has to run before Awake to influence the first choice.
 */
#include "services/LocalizationAssistant.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/FileRead.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "services/VessaLabel.h"

namespace Korvane {

LocalizationAssistant* LocalizationAssistant::main = nullptr;
engine::Event<> LocalizationAssistant::onLanguageChanged;

namespace {
// Static state outlives any single component, so the reset drops the pointer, the listeners and
// the fallback fonts together.
const engine::ResetHook clearMain([] {
    LocalizationAssistant::main = nullptr;
    LocalizationAssistant::onLanguageChanged.RemoveAllListeners();
    engine::Text::SetFallbackFonts({});
});
}  // namespace

std::vector<LocalizationAssistant::Bound>& LocalizationAssistant::BoundTexts() {
    // Created at first use, together with the hook that empties it on a reset.
    static std::vector<Bound> bound;
    static const engine::ResetHook clear([] { bound.clear(); });
    return bound;
}

LocalizationAssistant::LocalizationAssistant() { name = "LocalizationAssistant"; }

LocalizationAssistant::~LocalizationAssistant() {
    if (main == this) main = nullptr;
}

void LocalizationAssistant::Awake() {
    main = this;
    engine::SystemLanguage candidate =
        use_system_language_by_default ? engine::Application::systemLanguage() : default_language;
    // This stores the language wanted; LearnLanguage below overwrites it with the one really
    // shown.
    engine::PlayerPrefs::SetString("Language", engine::Application::LanguageName(candidate));
    auto offered = [this](engine::SystemLanguage l) {
        return std::find(languages.begin(), languages.end(), l) != languages.end();
    };
    const engine::SystemLanguage wanted = candidate;
    // If German is wanted and only Korean and French are offered, English fails as well and
    // Korean, the first, is taken. With an empty list English stands.
    if (!offered(candidate)) candidate = engine::SystemLanguage::English;
    if (!offered(candidate) && !languages.empty()) candidate = languages.front();
    if (candidate != wanted)
        engine::Log::Info("phrases: no {} texts; showing {}", engine::Application::LanguageName(wanted),
                          engine::Application::LanguageName(candidate));
    LearnLanguage(candidate);
}

std::string& LocalizationAssistant::operator[](const std::string& key) {
    auto it = phrases.find(key);
    // The added entry makes the returned reference valid for a missing key too. Don't keep the
    // reference across a change of language, which replaces the whole map.
    if (it == phrases.end()) it = phrases.emplace(key, key).first;
    return it->second;
}

std::string LocalizationAssistant::Get(const std::string& key) { return main ? (*main)[key] : key; }

void LocalizationAssistant::LearnLanguage(engine::SystemLanguage language) {
    current_language = language;
    const std::string languageName = engine::Application::LanguageName(language);
    engine::PlayerPrefs::SetString("Language", languageName);
    // Entries added for missing keys vanish with the old table, so they are looked up afresh in
    // the new language.
    phrases = Load(language);
    std::vector<std::string> fonts;
    // The first match wins: a font named "Chinese" would serve a language called
    // "ChineseSimplified". An empty name is skipped because it would be found in every language
    // name.
    for (const FontAsset& f : language_assets)
        if (!f.name.empty() && languageName.find(f.name) != std::string::npos) {
            fonts.push_back(f.family);
            break;
        }
    // Set even when nothing matched, so the previous language's font does not linger.
    engine::Text::SetFallbackFonts(std::move(fonts));
    // Labels read phrases through main, so an instance that is not main loads its table without
    // touching the interface. Listeners come last and find the bound texts already updated.
    if (main == this) {
        RefreshBound();
        VessaLabel::RefreshAllLabels();
        onLanguageChanged.Invoke();
    }
}

std::map<std::string, std::string> LocalizationAssistant::Load(engine::SystemLanguage language) {
    std::map<std::string, std::string> out;
    const std::string path = "Languages/" + engine::Application::LanguageName(language);
    const auto text = engine::Resources::Load(path);
    // Failures return an empty map instead of throwing; operator[] then supplies each key as its
    // own text.
    if (!text || text->empty()) {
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

std::optional<engine::SystemLanguage> LocalizationAssistant::ParseLanguage(std::string_view name) {
    // Tries the enum values in order and stops before Unknown, which is therefore never returned.
    for (int i = 0; i < static_cast<int>(engine::SystemLanguage::Unknown); ++i) {
        const auto l = static_cast<engine::SystemLanguage>(i);
        if (engine::Application::LanguageName(l) == name) return l;
    }
    return std::nullopt;
}

void LocalizationAssistant::Bind(engine::Text* text, const std::string& key) {
    if (!text) return;
    text->text = Get(key);
    auto& bound = BoundTexts();
    // Dead texts go as new ones come, so the list stays the size of the interface.
    std::erase_if(bound, [](const Bound& b) { return !b.text; });
    // Keeps the text as written, so RefreshBound can tell whether other code has changed it since.
    bound.push_back({engine::Ref<engine::Text>(text), key, text->text});
}

void LocalizationAssistant::RefreshBound() {
    for (Bound& b : BoundTexts()) {
        engine::Text* t = b.text.get();
        // Skips destroyed texts and those that no longer show the phrase last written. If a bound
        // text showed "Play" and code set it to "Level 5", it stays "Level 5".
        if (!t || t->text != b.shown) continue;
        t->text = (*this)[b.key];
        // Without this update the next change of language would take the text for one written by
        // other code.
        b.shown = t->text;
    }
}

void LocalizationAssistant::LoadSceneFile(const std::string& path) {
    std::string error;
    // The read is limited in size; on failure the fields keep their values.
    const auto text = engine::ReadFileCapped(path, engine::kMaxSceneFileBytes, error);
    if (!text) {
        engine::Log::Error("languages: cannot read {}: {}; English only", path, error);
        return;
    }
    const auto doc = engine::ParseJson(*text);
    if (!doc.is_object()) {
        engine::Log::Error("languages: {} is not a JSON object; English only", path);
        return;
    }
    if (auto it = doc.find("languages"); it != doc.end() && it->is_array()) {
        std::vector<engine::SystemLanguage> list;
        for (const auto& v : *it) {
            const auto l = v.is_string() ? ParseLanguage(v.get<std::string>()) : std::nullopt;
            // Keeps the first occurrence, so each language is listed once and the file's order is
            // the order offered.
            if (l && std::find(list.begin(), list.end(), *l) == list.end())
                list.push_back(*l);
            else
                engine::Log::Error("languages: {}: {} is not a language; left out", path, v.dump());
        }
        // A list with no usable entry leaves the earlier languages in place.
        if (!list.empty()) languages = std::move(list);
    }
    if (auto it = doc.find("default"); it != doc.end()) {
        const auto l = it->is_string() ? ParseLanguage(it->get<std::string>()) : std::nullopt;
        if (l)
            default_language = *l;
        else
            engine::Log::Error("languages: {}: default {} is not a language; English", path, it->dump());
    }
    // A value that is not a boolean is ignored without a log entry.
    if (auto it = doc.find("use_system"); it != doc.end() && it->is_boolean())
        use_system_language_by_default = it->get<bool>();
    // Fonts are appended in file order, which matters because LearnLanguage takes the first match.
    // Entries lacking a name or a family are dropped.
    if (auto it = doc.find("fonts"); it != doc.end() && it->is_array())
        for (const auto& f : *it)
            if (f.is_object() && f.value("name", "") != "" && f.value("family", "") != "")
                language_assets.push_back({f.value("name", ""), f.value("family", "")});
}

}  // namespace Korvane
