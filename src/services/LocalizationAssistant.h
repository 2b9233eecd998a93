#pragma once
// The phrases of the interface in the current language, loaded from the text resource
// "Languages/<language>". A key the table lacks is shown as itself.
//
// Switching the language reloads the table, points the text back end's fallback font at the
// language's font and refreshes every label on show: the live labels and the plain texts bound
// to a phrase when their page was built.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace Korvane {

class LocalizationAssistant : public engine::Component {
  public:
    // A font of the scene: used for the languages whose name contains `name`.
    struct FontAsset {
        std::string name;    // "Korean"
        std::string family;  // the font family the system knows it by
    };

    static LocalizationAssistant* main;
    // After every change of language: for texts a component writes itself.
    static engine::Event<> onLanguageChanged;

    std::vector<engine::SystemLanguage> languages{engine::SystemLanguage::English};
    engine::SystemLanguage current_language = engine::SystemLanguage::English;
    engine::SystemLanguage default_language = engine::SystemLanguage::English;
    bool use_system_language_by_default = true;
    std::vector<FontAsset> language_assets;
    std::map<std::string, std::string> phrases;

    LocalizationAssistant();
    ~LocalizationAssistant() override;

    // Picks the language (the device's when offered, else English, else the first offered) and
    // loads it.
    void Awake() override;

    // The phrase; a missing key is added with itself as its text.
    std::string& operator[](const std::string& key);
    // The same through main; without one, the key itself.
    static std::string Get(const std::string& key);

    void LearnLanguage(engine::SystemLanguage language);
    // The phrase map of a language's resource; empty when it is missing or damaged (logged).
    static std::map<std::string, std::string> Load(engine::SystemLanguage language);

    // The language of an engine name ("Korean"); nothing for a name the engine does not know.
    static std::optional<engine::SystemLanguage> ParseLanguage(std::string_view name);

    // Shows the phrase of key in text now and again after every change of language, as long as
    // the text still shows the phrase (code that wrote its own text keeps it).
    static void Bind(engine::Text* text, const std::string& key);

    // Reads languages, default_language, use_system_language_by_default and language_assets from
    // a scene file ({"languages": ["English", ...], "default": "English", "use_system": true,
    // "fonts": [{"name": "Korean", "family": "NanumGothic"}]}); a damaged file keeps the defaults.
    void LoadSceneFile(const std::string& path);

  private:
    struct Bound {
        engine::Ref<engine::Text> text;
        std::string key;
        std::string shown;
    };
    static std::vector<Bound>& BoundTexts();
    void RefreshBound();
};

}  // namespace Korvane
