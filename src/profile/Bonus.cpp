/*
 * Handles a tap on a chest: it passes the reward on, picks one of two pages by the player's level,
 * writes the reward text into that page if it has a place for it, then shows it.
 */
#include "profile/Bonus.h"

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "profile/StageList.h"
#include "services/LocalizationAssistant.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"

namespace Korvane {

std::function<void(const std::string&, int, RewardType, int)> Bonus::setReward;

namespace {
engine::ResetHook resetBonus([] { Bonus::setReward = nullptr; });
}

void Bonus::OnPointerClick(engine::PointerEventData&) { Open(); }

std::string Bonus::Describe(const MapReward& r, bool reached) {
    const std::string what =
        "+" + std::to_string(r.count) + " " + LocalizationAssistant::Get("item_" + r.itemid + "_name");
    if (reached) return what;
    std::string locked = LocalizationAssistant::Get("map_reward_locked");
    // Puts the level in place of the first {0}, three characters long; a text without it stays as
    // it is.
    if (const size_t at = locked.find("{0}"); at != std::string::npos)
        locked.replace(at, 3, std::to_string(r.level));
    return what + "\n" + locked;
}

std::string Bonus::Open() {
    UIAssistant* ui = UIAssistant::main;
    // While a page is moving the tap does nothing and returns an empty name.
    if (!ui || CPanel::uiAnimation > 0) return {};
    if (setReward) setReward(reward.itemid, reward.count, reward.type, reward.level);
    // Reaching the level is enough: a reward of level 10 opens at current level 10.
    const bool reached = StageList::CurrentLevel() >= reward.level;
    const std::string page = reached ? "Reward" : "NeedMoreClear";
    if (CPanel* panel = ui->FindPanel(page))
        if (engine::Transform* t = panel->gameObject->transform->Find("Window/Reward"))
            if (auto* text = t->gameObject->GetComponent<engine::Text>())
                text->text = Describe(reward, reached);
    ui->ShowPage(page);
    return page;
}

}  // namespace Korvane
