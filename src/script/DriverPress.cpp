// The "press PANEL/PATH" step: an interface button pressed as the player's pointer does, so that a
// script can walk the pages (the settings, the map, the stores) as well as the board.
#include <fmt/format.h>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "script/Driver.h"

namespace sim {

using namespace Korvane;

bool Driver::Press(const std::string& path, double limit, std::string& why) {
    UIAssistant* ui = UIAssistant::main;
    if (!ui) {
        why = "there is no interface";
        return false;
    }
    const auto slash = path.find('/');
    const std::string panelName = path.substr(0, slash);
    CPanel* panel = ui->FindPanel(panelName);
    if (!panel) {
        why = fmt::format("there is no panel \"{}\"", panelName);
        return false;
    }
    engine::Transform* t = slash == std::string::npos ? panel->transform() : panel->transform()->Find(path.substr(slash + 1));
    engine::GameObject* go = t ? t->gameObject : nullptr;
    if (!go || !go->GetComponent<engine::Button>()) {
        why = fmt::format("\"{}\" is no button", path);
        return false;
    }
    // A page still opening takes no press yet: wait for it, as a player's eye does.
    const long maxFrames = static_cast<long>(limit * fps);
    for (long i = 0; i < maxFrames && !(go->activeInHierarchy() && CPanel::uiAnimation == 0); ++i) Frame();
    if (!go->activeInHierarchy() || CPanel::uiAnimation != 0) {
        why = fmt::format("\"{}\" is not shown (page {})", path, ui->CurrentPage);
        return false;
    }
    engine::RectTransform* rt = engine::RectTransform::Of(go);
    if (!rt) {
        why = fmt::format("\"{}\" has no place on the screen", path);
        return false;
    }
    const engine::Rect r = rt->ScreenRect();
    const engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    engine::Input::FeedMouseMove(at);
    engine::Input::FeedMouseButton(0, true, at);
    Frame();
    engine::Input::FeedMouseButton(0, false, at);
    Frame();
    return true;
}

}  // namespace sim
