/*
 * Maps child objects to languages by name, both when switching and when drawing the check marks.
 * SetLanguage parses the name, has the localization component load that language, then updates the
 * counters and marks.
 */
#include "services/LanguageToggle.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "profile/ItemCounter.h"
#include "services/LocalizationAssistant.h"

namespace Korvane {

LanguageToggle::LanguageToggle() { name = "LanguageToggle"; }

void LanguageToggle::OnEnable() { RefreshChecks(); }

void LanguageToggle::SetLanguage(engine::GameObject* child) {
    LocalizationAssistant* loc = LocalizationAssistant::main;
    if (!child || !loc) return;
    const auto language = LocalizationAssistant::ParseLanguage(child->name);
    if (!language) {
        engine::Log::Error("languages: the switch {} names no language", child->name);
        return;
    }
    loc->LearnLanguage(*language);
    // Must follow LearnLanguage, so that the counters are refreshed with the new phrases in place.
    ItemCounter::RefreshAll();
    RefreshChecks();
}

void LanguageToggle::RefreshChecks() {
    const LocalizationAssistant* loc = LocalizationAssistant::main;
    if (!loc) return;
    // The comparison is exact, so a child's name must equal the engine's language name; children
    // without a "checked" object are passed over.
    const std::string current = engine::Application::LanguageName(loc->current_language);
    for (engine::Transform* t : transform()->children())
        if (engine::Transform* checked = t->Find("checked"))
            checked->gameObject->SetActive(t->gameObject->name == current);
}

}  // namespace Korvane
