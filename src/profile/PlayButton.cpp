/*
 * Keeps a button, its sprite and its label in step with the level the stage list reports as
 * current, and starts that level on a click. Enabling, a language change and a click all go
 * through Refresh, which works everything out again.
 */
#include "profile/PlayButton.h"

#include <string>

#include "profile/StageList.h"
#include "services/LocalizationAssistant.h"

namespace Korvane {

void PlayButton::Awake() {
    // Its label is written here, so a new language rewrites it.
    languageListener = LocalizationAssistant::onLanguageChanged.AddListener([this] {
        if (isActiveAndEnabled()) Refresh();
    });
}

void PlayButton::OnDestroy() { LocalizationAssistant::onLanguageChanged.RemoveListener(languageListener); }

void PlayButton::OnEnable() {
    // The handler is added once, since OnEnable can run many times and a second one would start
    // the level twice per click.
    if (!listening)
        if (engine::Button* b = bnt.get()) {
            engine::Ref<PlayButton> self(this);
            b->onClick.AddListener([self] {
                if (PlayButton* me = self.get()) me->OnClick();
            });
            listening = true;
        }
    Refresh();
}

void PlayButton::Refresh() {
    level = StageList::CurrentLevel();
    const int total = StageList::main ? StageList::main->totalLevels : 1000;
    // With 200 levels in total, a current level of 201 means all are won.
    const bool finished = level > total;
    if (engine::Image* img = bntImg.get()) img->sprite = buttons[finished ? 1 : 0];
    if (engine::Button* b = bnt.get()) b->interactable = !finished;
    if (engine::Text* t = label.get()) {
        std::string text = LocalizationAssistant::Get(labelFormat);
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(level));
        t->text = finished ? std::string() : text;
    }
}

void PlayButton::OnClick() {
    Refresh();
    // The refresh above may just have switched the button off.
    if (engine::Button* b = bnt.get(); b && !b->interactable) return;
    // On the list, which outlives a row scrolled away during the load.
    StageList::PlayLevel(level);
}

}  // namespace Korvane
