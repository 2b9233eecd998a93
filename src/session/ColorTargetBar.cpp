/*
 * Shows what is left to collect of each colour. Awake finds the parts of every item, OnEnable
 * decides whether the loaded level has a colour target, and Refresh then copies the session's
 * counts into the items; it does nothing while that decision is negative.
 */
#include "session/ColorTargetBar.h"

#include <string>

#include "board/LevelProfile.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"

namespace Korvane {

ColorTargetBar* ColorTargetBar::main = nullptr;
std::vector<engine::Ref<engine::GameObject>> ColorTargetBar::staticItems;

namespace {
const engine::ResetHook clearBar([] {
    ColorTargetBar::main = nullptr;
    ColorTargetBar::staticItems.clear();
});
}  // namespace

ColorTargetBar::ColorTargetBar() { name = "ColorTargetBar"; }

ColorTargetBar::~ColorTargetBar() {
    // Another bar may have taken over main by now, and it must stay registered.
    if (main == this) main = nullptr;
}

void ColorTargetBar::Awake() {
    main = this;
    counters.clear();
    checks.clear();
    for (auto& item : items) {
        engine::GameObject* go = item.get();
        engine::Transform* text = go ? go->transform->Find("Text") : nullptr;
        engine::Transform* check = go ? go->transform->Find("check") : nullptr;
        // An entry is added even when the part is missing, so counters and checks keep the same
        // indices as items.
        counters.emplace_back(text ? text->gameObject->GetComponent<engine::Text>() : nullptr);
        checks.emplace_back(check ? check->gameObject : nullptr);
    }
}

void ColorTargetBar::OnDestroy() {
    if (main == this) main = nullptr;
}

void ColorTargetBar::OnEnable() {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level) {
        for (auto& item : items)
            if (engine::GameObject* go = item.get()) go->SetActive(false);
        active = false;
        return;
    }
    active = HasFlag(level->target, FieldTarget::Color);
}

void ColorTargetBar::Refresh() {
    if (!active || !SessionAssistant::main) return;
    staticItems = items;
    // Stops at the shorter of the two lists.
    for (size_t i = 0; i < items.size() && i < SessionAssistant::main->countOfEachTargetCount.size(); ++i) {
        z = SessionAssistant::main->countOfEachTargetCount[i];
        if (i < counters.size())
            if (engine::Text* t = counters[i].get()) t->text = std::to_string(z);
        // A count of 3 shows the item with its number, 0 adds the check, and a negative count
        // hides the item.
        if (engine::GameObject* go = items[i].get()) go->SetActive(z >= 0);
        if (i < checks.size())
            if (engine::GameObject* c = checks[i].get()) c->SetActive(z == 0);
    }
}

}  // namespace Korvane
