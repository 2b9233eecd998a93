#pragma once
// The phrases of the interface in the current language, loaded from the text resource
// "Languages/<language>". A key the table lacks is shown as itself.
//
// For now only the start-up choice and the lookups exist; switching fonts by language and the
// language controls come later.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"

namespace Korvane {

class LocalizationAssistant : public engine::Component {
  public:
    static LocalizationAssistant* main;

    std::vector<engine::SystemLanguage> languages{engine::SystemLanguage::English};
    engine::SystemLanguage current_language = engine::SystemLanguage::English;
    engine::SystemLanguage default_language = engine::SystemLanguage::English;
    bool use_system_language_by_default = true;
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
};

}  // namespace Korvane
