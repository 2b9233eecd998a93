/*
 * Shows what is left of one goal and keeps a shared table of the objects that collected pieces fly
 * to. On enable a counter either switches itself off, when the level lacks its goal, or refreshes
 * its label and registers under its object's name. Update then repeats the refresh at intervals of
 * delay, reading the numbers that SessionAssistant holds. The pieces reach the table through the
 * callback set in Awake.
 */
#include "session/TargetMission.h"

#include <algorithm>
#include <string>

#include "board/Chip.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"

namespace Korvane {

std::map<std::string, engine::Ref<engine::GameObject>> TargetMission::targetTrans;

namespace {
const engine::ResetHook clearTargets([] { TargetMission::targetTrans.clear(); });
}  // namespace

TargetMission::TargetMission() { name = "TargetMission"; }

engine::GameObject* TargetMission::GetTargetItem(const std::string& name) {
    auto it = targetTrans.find("Target" + name);
    return it == targetTrans.end() ? nullptr : it->second.get();
}

// The callback captures nothing, so it does not matter which counter sets it last.
void TargetMission::Awake() {
    // The pieces ask the panel where to fly.
    Chip::getTargetItem = [](const std::string& key) { return TargetMission::GetTargetItem(key); };
}

bool TargetMission::IsActiveForLevel() const {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level) return false;
    // A colour counter also needs an amount above 0 when asked, so the session's colour amounts
    // must be filled in before the panel is enabled.
    if (target == FieldTarget::Color) {
        const SessionAssistant* session = SessionAssistant::main;
        return HasFlag(level->target, FieldTarget::Color) && session && id >= 0 &&
               id < SessionAssistant::colorsCount && session->countOfEachTargetCount[id] > 0;
    }
    return target != FieldTarget::None && HasFlag(level->target, target);
}

void TargetMission::OnEnable() {
    // Returning here also keeps an unused counter out of targetTrans.
    if (!IsActiveForLevel()) {
        gameObject->SetActive(false);
        return;
    }
    UpdateLabel();
    lastTime = static_cast<float>(engine::Time::unscaledTime);
    if (!update) return;
    // The boss counter's flights go to its "Ai" child.
    engine::GameObject* item = gameObject;
    if (target == FieldTarget::Boss)
        if (engine::Transform* ai = transform()->Find("Ai")) item = ai->gameObject;
    // The key is the object's own name, so GetTargetItem("X") finds it only if it is called
    // "TargetX"; a later counter of the same name takes the entry over.
    targetTrans[gameObject->name] = item;
}

void TargetMission::Update() {
    if (!update) return;
    const float now = static_cast<float>(engine::Time::unscaledTime);
    // Unscaled time keeps the label refreshing while the game's time is slowed or stopped.
    if (now - lastTime < delay) return;
    lastTime = now;
    UpdateLabel();
}

int TargetMission::Count() const {
    SessionAssistant* s = SessionAssistant::main;
    const LevelProfile* level = LevelProfile::main.get();
    if (!s) return 0;
    int n = 0;
    switch (target) {
        case FieldTarget::Biscuit:
            n = s->biscuitCountTotal;
            break;
        case FieldTarget::Block:
            n = s->blockCountTotal;
            break;
        case FieldTarget::Chocolate:
            n = s->chocolateCountTotal;
            break;
        case FieldTarget::Glass:
            n = s->glassCountTotal;
            break;
        case FieldTarget::Bag:
            n = s->bagCountTotal;
            break;
        case FieldTarget::Weed:
            n = s->weedCountTotal;
            break;
        case FieldTarget::Lollipop:
            n = s->lollipopCountTotal;
            break;
        case FieldTarget::Candle:
            n = s->cakeCountTotal;
            break;
        case FieldTarget::Color:
            n = id >= 0 && id < SessionAssistant::colorsCount ? s->countOfEachTargetCount[id] : 0;
            break;
        case FieldTarget::SugarDrop:
            // The session counts sugar drops upwards: 5 wanted and 3 collected leave 2. At 5
            // collected the rest is 0 and creation stops.
            n = (level ? level->targetSugarDropsCount : 0) - s->targetSugarDropsCount;
            if (n <= 0) s->creatingSugarDropsCount = 0;
            break;
        case FieldTarget::Jam:
            n = s->jamCountRemain;
            break;
        case FieldTarget::Stone:
            n = s->stoneCountRemain;
            break;
        case FieldTarget::Boss:
            n = s->bossCountRemain;
            break;
        case FieldTarget::Bunny:
            n = s->bunnyCountRemain;
            break;
        default:
            n = 0;
            break;
    }
    // Collecting past the goal gives a negative rest, such as 5 - 6 = -1, which is shown as 0.
    return std::max(0, n);
}

// Score shows progress as "score/first star" and never a check mark; the other goals swap the
// number for the check box at 0.
void TargetMission::UpdateLabel() {
    engine::Text* label = text.get();
    if (target == FieldTarget::Duel) return;  // the duel panel shows its own counts
    if (target == FieldTarget::Score) {
        const SessionAssistant* s = SessionAssistant::main;
        const LevelProfile* level = LevelProfile::main.get();
        if (label)
            label->text =
                std::to_string(s ? s->score : 0) + "/" + std::to_string(level ? level->firstStarScore : 0);
        if (checkBox) checkBox->SetActive(false);
        return;
    }
    const int n = Count();
    if (label) {
        label->text = std::to_string(n);
        // A label on the counter's own object stays on, since hiding it would switch off the whole
        // counter.
        if (label->gameObject != gameObject) label->gameObject->SetActive(n != 0);
    }
    if (checkBox) checkBox->SetActive(n == 0);
}

}  // namespace Korvane
