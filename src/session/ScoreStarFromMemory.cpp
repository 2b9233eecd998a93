/*
 * Shows or hides the objects of Stars on enable; a level or stored count that changes while they
 * are shown needs a call to Refresh.
 */
#include "session/ScoreStarFromMemory.h"

#include <algorithm>

#include "engine/World.h"

namespace Korvane {

std::function<int(int)> ScoreStarFromMemory::getStars;

namespace {
const engine::ResetHook clearStars([] { ScoreStarFromMemory::getStars = nullptr; });
}  // namespace

ScoreStarFromMemory::ScoreStarFromMemory() { name = "ScoreStarFromMemory"; }

void ScoreStarFromMemory::OnEnable() { Refresh(); }

// A stored 5 counts as 3 and a negative value as 0.
int ScoreStarFromMemory::HowManyStars(int level) { return getStars ? std::clamp(getStars(level), 0, 3) : 0; }

void ScoreStarFromMemory::Refresh() {
    const int n = HowManyStars();
    for (size_t i = 0; i < Stars.size(); ++i)
        if (engine::GameObject* s = Stars[i].get()) s->SetActive(static_cast<int>(i) < n);
}

}  // namespace Korvane
