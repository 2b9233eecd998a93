/*
 * Answers potential, chain and destruction queries from the type text alone. Awake stores the
 * session's event count, and Destroying compares it with the current one to decide whether the
 * piece may go.
 */
#include "scene/PlaceholderSpecial.h"

#include <algorithm>
#include <cmath>

#include "board/Chip.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"

namespace Korvane::scene {

PlaceholderSpecial::PlaceholderSpecial(std::string t) : type(std::move(t)) { name = type; }

void PlaceholderSpecial::Awake() { birth = SessionAssistant::main ? SessionAssistant::main->eventCount : 0; }

int PlaceholderSpecial::GetPotencial() {
    const LevelProfile* level = LevelProfile::main.get();
    const int colors = level && level->colorCount > 0 ? level->colorCount : 1;
    const int cells = static_cast<int>(Slot::all.size());
    if (type == "SimpleBomb") return 7;
    if (type == "CrossBomb" || type == "HLineBomb" || type == "VLineBomb")
        return level ? level->width + level->height - 1 : 1;
    // With 81 slots and 6 colours, 13.5 is rounded to 14 here, while the integer division for
    // UltraColorBomb gives 13.
    if (type == "ColorBomb")
        return static_cast<int>(std::lrint(static_cast<float>(cells) / static_cast<float>(colors)));
    if (type == "UltraColorBomb") return cells / colors;
    if (type == "Ladybird") return 5;
    return 1;
}

// The search keeps a piece from being listed twice when chains meet.
std::vector<Chip*> PlaceholderSpecial::GetDangeredChips(std::vector<Chip*> stack) {
    Chip* c = chip();
    if (c && std::find(stack.begin(), stack.end(), c) == stack.end()) stack.push_back(c);
    return stack;
}

engine::Routine PlaceholderSpecial::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    // Clearing the flag keeps the piece on the board, so a later event can destroy it.
    if (SessionAssistant::main && birth == SessionAssistant::main->eventCount) {
        c->destroying = false;
        co_return;
    }
    c->busy = true;
    c->Play(Chip::ani_death);
    while (c->IsPlaying(Chip::ani_death)) co_await engine::NextFrame();
    c->ParentRemove();
    c->busy = false;
    engine::Destroy(gameObject);
}

}  // namespace Korvane::scene
