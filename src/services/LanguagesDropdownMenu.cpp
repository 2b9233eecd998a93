/*
 * Builds its options and row labels in Awake from the localization component's languages, then
 * shows the chosen one as the caption. A row, its option and its language share one index, and
 * value holds the chosen index. A pick comes in through OnValueChanged, which switches the
 * language and rewrites the caption.
 */
#include "services/LanguagesDropdownMenu.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "profile/ItemCounter.h"
#include "services/LocalizationAssistant.h"

namespace Korvane {

namespace {
// A language as the player reads it: its own name, in its own words.
std::string Shown(const std::string& language) { return LocalizationAssistant::Get("language_" + language); }
}  // namespace

LanguagesDropdownMenu::LanguagesDropdownMenu() { name = "LanguagesDropdownMenu"; }

void LanguagesDropdownMenu::Awake() { Fill(); }

void LanguagesDropdownMenu::OnEnable() {
    ShowCaption();
    SetListShown(false);
}

void LanguagesDropdownMenu::Fill() {
    options.clear();
    // Index 0 stands when the current language is not among those offered.
    value = 0;
    const LocalizationAssistant* loc = LocalizationAssistant::main;
    if (!loc) return;
    for (size_t i = 0; i < loc->languages.size(); ++i) {
        options.push_back(engine::Application::LanguageName(loc->languages[i]));
        if (loc->languages[i] == loc->current_language) value = static_cast<int>(i);
    }
    if (engine::GameObject* l = list.get()) {
        // Rows are not created here: the list must already have enough children. With 5 rows and 3
        // languages the last 2 are hidden; with 2 rows the third language has no row.
        if (l->transform->childCount() < static_cast<int>(options.size()))
            engine::Log::Error("languages: the menu has {} rows for {} languages; the last are left out",
                               l->transform->childCount(), options.size());
        int i = 0;
        for (engine::Transform* row : l->transform->children()) {
            const bool used = i < static_cast<int>(options.size());
            row->gameObject->SetActive(used);
            if (used)
                if (auto* t = row->gameObject->GetComponentInChildren<engine::Text>(true))
                    t->text = Shown(options[i]);
            ++i;
        }
    }
    ShowCaption();
}

void LanguagesDropdownMenu::SetListShown(bool shown) {
    if (engine::GameObject* l = list.get()) l->SetActive(shown);
}

void LanguagesDropdownMenu::ToggleList() {
    if (engine::GameObject* l = list.get()) SetListShown(!l->activeSelf());
}

void LanguagesDropdownMenu::OnValueChanged(int index) {
    LocalizationAssistant* loc = LocalizationAssistant::main;
    // Closing comes before the checks, so an index out of range still closes the list but changes
    // nothing else.
    SetListShown(false);
    if (!loc || index < 0 || index >= static_cast<int>(loc->languages.size())) return;
    value = index;
    loc->LearnLanguage(loc->languages[index]);
    ItemCounter::RefreshAll();
    ShowCaption();
}

void LanguagesDropdownMenu::ShowCaption() {
    // With no options, as when there was no localization component to fill from, the caption is
    // empty instead of reading past the end.
    if (engine::Text* t = caption.get())
        t->text = value < static_cast<int>(options.size()) ? Shown(options[value]) : std::string();
}

}  // namespace Korvane
