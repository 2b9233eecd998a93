#include "services/AndroidBackButton.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "session/CPanel.h"

namespace Korvane {

AndroidBackButton::AndroidBackButton() { name = "AndroidBackButton"; }

void AndroidBackButton::Update() {
    // A click that switches the page starts a panel animation, which keeps the other back buttons
    // of the same key press from answering too.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) || CPanel::uiAnimation > 0) return;
    engine::Button* b = GetComponent<engine::Button>();
    if (!b || !b->isActiveAndEnabled() || !b->interactable) return;
    b->onClick.Invoke();
}

}  // namespace Korvane
