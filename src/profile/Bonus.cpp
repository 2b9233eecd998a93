#include "profile/Bonus.h"

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "profile/StageList.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"

namespace Korvane {

std::function<void(const std::string&, int, RewardType, int)> Bonus::setReward;

namespace {
engine::ResetHook resetBonus([] { Bonus::setReward = nullptr; });
}

void Bonus::OnPointerClick(engine::PointerEventData&) { Open(); }

std::string Bonus::Describe(const MapReward& r, bool reached) {
    const std::string what = "+" + std::to_string(r.count) + " " + r.itemid;
    return reached ? what : what + "\nClear level " + std::to_string(r.level) + " to open";
}

std::string Bonus::Open() {
    UIAssistant* ui = UIAssistant::main;
    if (!ui || CPanel::uiAnimation > 0) return {};
    if (setReward) setReward(reward.itemid, reward.count, reward.type, reward.level);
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
