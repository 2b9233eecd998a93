// The driver's booster steps and dump keys.
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "pieces/BoosterButton.h"
#include "pieces/SUBoosterButton.h"
#include "profile/ProfileAssistant.h"
#include "script/Driver.h"
#include "session/SessionAssistant.h"
#include "session/UIAssistant.h"

namespace sim {

using nlohmann::ordered_json;
using namespace Korvane;

namespace {

// Gives an empty list when there is no interface, so both callers can loop over the result without
// a null check of their own.
std::vector<BoosterButton*> BarButtons() {
    UIAssistant* ui = UIAssistant::main;
    if (!ui) return {};
    return ui->gameObject->GetComponentsInChildren<BoosterButton>(true);
}

}  // namespace

std::vector<std::string> Driver::BarBoosters() {
    std::vector<std::string> ids;
    for (BoosterButton* b : BarButtons()) ids.push_back(b->boosterItemId);
    return ids;
}

// Looks the button up by its item id, then refuses in turn if it is missing, hidden or locked;
// each refusal fills why. Nothing is clicked until all three checks have passed.
bool Driver::Booster(const std::string& id, std::string& why) {
    BoosterButton* button = nullptr;
    // The loop does not stop at a match, so if two buttons carry the same id the last one is used.
    for (BoosterButton* b : BarButtons())
        if (b->boosterItemId == id) button = b;
    if (!button) {
        why = fmt::format("the booster bar has no \"{}\"", id);
        return false;
    }
    if (!button->gameObject->activeInHierarchy()) {
        why = fmt::format("the \"{}\" button is not shown now", id);
        return false;
    }
    engine::Button* b = button->bnt.get();
    if (!b || !b->IsInteractable()) {
        why = fmt::format("the \"{}\" button is locked (from level {})", id, button->limit_level);
        return false;
    }
    // The click itself reports nothing, so its effect is read from the page name one frame later.
    // "Field" before and after means the booster was not taken up; a change from "Field" to
    // another page counts as success.
    const std::string before = UIAssistant::main ? UIAssistant::main->CurrentPage : std::string();
    b->onClick.Invoke();
    Frame();
    const std::string after = UIAssistant::main ? UIAssistant::main->CurrentPage : std::string();
    if (after == before && after == "Field") {
        why = "the board takes no booster now (pieces moving, or no input taken)";
        return false;
    }
    return true;
}

// The second half of a booster step: it needs the "BoosterUse" page to be open, and true means
// that the use was requested and one frame run.
bool Driver::Confirm(std::string& why) {
    if (!UIAssistant::main || UIAssistant::main->CurrentPage != "BoosterUse") {
        why = "the booster use page is not shown";
        return false;
    }
    BoosterUse::UseItem();
    Frame();
    return true;
}

void Driver::DumpBoosters(ordered_json& d) {
    const ProfileAssistant* pa = ProfileAssistant::main;
    if (pa && pa->local_profile) {
        ordered_json inv = ordered_json::object();
        for (const auto& [item, count] : pa->local_profile->inventory) inv[item] = count;
        d["inventory"] = std::move(inv);
    } else {
        // Null means there is no profile to read, whereas an empty object means a profile that
        // holds no items.
        d["inventory"] = nullptr;
    }
    const SessionAssistant* s = SessionAssistant::main;
    d["useBooster"] = s ? ordered_json(static_cast<int>(s->useBooster)) : ordered_json(nullptr);
    d["bag"] = SUBoosterButton::bag;
}

}  // namespace sim
