/*
 * Keeps a label in step with the profile's amount of one item. The inventory event and OnEnable
 * lead to Refresh, which writes the number at once or, for coins, may set up a count that Update
 * advances each frame. Both write through Show, so shown matches the label even mid-count and can
 * serve as the start of the next count.
 */
#include "profile/ItemCounter.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "profile/ProfileAssistant.h"

namespace Korvane {

namespace {
// In-out circular ease: slow start, fast middle, slow end.
float EaseInOutCirc(float t) {
    if (t < 0.5f) return 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t));
    const float u = -2.f * t + 2.f;
    return 0.5f * (std::sqrt(1.f - u * u) + 1.f);
}

const UserProfile* Profile() {
    return ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
}
}  // namespace

void ItemCounter::RefreshAll() { ProfileAssistant::RefreshItemCounters(); }

void ItemCounter::Awake() {
    if (!label) label = GetComponent<engine::Text>();
    // The listener captures this, so OnDestroy has to remove it.
    listener = ProfileAssistant::onItemsChanged.AddListener([this] {
        if (isActiveAndEnabled()) Refresh();
    });
}

void ItemCounter::OnDestroy() { ProfileAssistant::onItemsChanged.RemoveListener(listener); }

void ItemCounter::OnEnable() {
    // The first refresh after enabling never counts.
    shownOnce = false;
    counting = false;
    Refresh();
}

void ItemCounter::Show(int value) {
    shown = value;
    if (engine::Text* t = label.get()) t->text = std::to_string(value);
}

void ItemCounter::Refresh() {
    const UserProfile* p = Profile();
    if (!p) {
        counting = false;
        Show(0);
        return;
    }
    const int amount = p->Item(itemID);
    if (itemID == "coins" && shownOnce && isActiveAndEnabled()) {
        // A refresh during a count restarts the three seconds from the number on display: going
        // from 100 to 200, a change to 300 seen at 150 runs from 150 to 300.
        if (amount != shown || counting) {
            from = shown;
            to = amount;
            elapsed = 0.f;
            counting = from != to;
            if (!counting) Show(amount);
        }
    } else {
        counting = false;
        Show(amount);
    }
    if (isActiveAndEnabled()) shownOnce = true;
}

void ItemCounter::Update() {
    if (!counting) return;
    // Interface time: the count runs on over a paused game.
    elapsed += engine::Time::unscaledDeltaTime;
    const float t = std::min(1.f, elapsed / kCountSeconds);
    // From 100 to 200, t = 0.25 eases to about 0.067 and shows 107; t = 1 eases to exactly 1, so
    // the count ends on the target.
    Show(from + static_cast<int>(std::lround((to - from) * EaseInOutCirc(t))));
    if (t >= 1.f) counting = false;
}

}  // namespace Korvane
