/*
 * Lets the player end the level's closing show with one click, which wins the level through the
 * session.
 */
#include "session/BurnLastMoves.h"

#include "engine/Button.h"
#include "session/SessionAssistant.h"

namespace Korvane {

BurnLastMoves::BurnLastMoves() { name = "BurnLastMoves"; }

void BurnLastMoves::Start() {
    engine::Button* b = GetComponent<engine::Button>();
    // The flag keeps a repeated Start from adding a second listener.
    if (!b || listening) return;
    listening = true;
    b->onClick.AddListener([this] { OnClick(); });
}

void BurnLastMoves::OnEnable() {
    if (engine::Button* b = GetComponent<engine::Button>()) b->interactable = true;
}

void BurnLastMoves::OnClick() {
    engine::Button* b = GetComponent<engine::Button>();
    if (b && !b->interactable) return;
    // Disabled before the win is completed, so another click returns above until OnEnable re-arms
    // it.
    if (b) b->interactable = false;
    if (SessionAssistant::main) SessionAssistant::main->CompleteWin(true);
}

}  // namespace Korvane
