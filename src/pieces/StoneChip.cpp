/*
 * Scores the stone, starts its sound and rock effect, and destroys the object a frame later,
 * holding the chip busy in between.
 */
#include "pieces/StoneChip.h"

#include <algorithm>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/LevelProfile.h"
#include "engine/World.h"
#include "pieces/CrashBubble.h"
#include "session/SessionAssistant.h"

namespace Korvane {

StoneChip::StoneChip() { name = "StoneChip"; }

int StoneChip::GetPotencial() {
    // The value is 5 while stones are a target of the level and some remain, otherwise 1, as for a
    // simple piece. A missing level or session also gives 1.
    const bool open = LevelProfile::main && HasFlag(LevelProfile::main->target, FieldTarget::Stone) &&
                      SessionAssistant::main && SessionAssistant::main->stoneCountRemain > 0;
    return open ? 5 : 1;
}

std::vector<Chip*> StoneChip::GetDangeredChips(std::vector<Chip*> stack) {
    Chip* c = chip();
    if (c && std::find(stack.begin(), stack.end(), c) == stack.end()) stack.push_back(c);
    return stack;
}

engine::Routine StoneChip::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    c->busy = true;
    c->SetScore(1.f);
    BoardShot("StoneCrush");
    CrashBubble::Bubbling("rock_basic", transform()->position());
    co_await engine::NextFrame();
    c->busy = false;
    engine::Destroy(gameObject);
}

}  // namespace Korvane
