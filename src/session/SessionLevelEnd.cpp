// The end of a level: the burst of the remaining moves, the win record and the lose page.
// The profile's part (progress, best score, achievements) is added by the profile code.
#include <cmath>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/Random.h"
#include "pieces/IBomb.h"
#include "pieces/Jam.h"
#include "profile/ProjectParameters.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/SessionSupport.h"

namespace Korvane {

using namespace SessionSupport;

namespace {
constexpr float kSecondsPerBomb = 3.f;  // one line bomb per started 3 seconds left

int LevelLimit() { return LevelProfile::main ? LevelProfile::main->limit : 0; }
}  // namespace

engine::Routine SessionAssistant::BurnLastMovesToPowerups() {
    remainMoves = movesCount;
    int bombs = 0;
    if (sessionLimitation == Limitation::Time) {
        bombs = static_cast<int>(std::ceil(timeLeft / kSecondsPerBomb));
    } else {
        bombs = movesCount;
        isBurstTime = true;
    }

    co_await CollapseAllPowerups();

    std::vector<engine::Ref<Chip>> placed;
    for (int i = 0; i < bombs; ++i) {
        movesCount -= 1;
        timeLeft = std::max(0.f, timeLeft - kSecondsPerBomb);
        const char* kind = engine::Random::Range(0, 2) == 1 ? "VLineBomb" : "HLineBomb";
        Chip* bomb = FieldAssistant::main ? FieldAssistant::main->AddPowerup(kind) : nullptr;
        if (bomb) {
            placed.emplace_back(bomb);
            bomb->SetScore(10.f);
        }
        co_await engine::Seconds(0.1);
    }

    for (auto& bomb : placed) {
        if (!bomb || bomb->destroying) continue;
        ++eventCount;
        bomb->jamType = Jam::GetType(bomb->slot.get());
        bomb->DestroyChip();
        co_await engine::Seconds(0.3);
    }

    co_await Utils::WaitFor([this] { return CanIWait(); }, 0.3f);
    co_await CollapseAllPowerups();
    isBurstTime = false;
}

engine::Routine SessionAssistant::CollapseAllPowerups() {
    co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
    while (true) {
        const std::vector<Chip*> found = FindPowerups();
        if (found.empty()) {
            co_await Utils::WaitFor([this] { return CanIWait(); }, 0.15f);
            co_return;
        }
        std::vector<engine::Ref<Chip>> waiting;
        for (Chip* c : found)
            if (!c->destroying) waiting.emplace_back(c);
        if (!waiting.empty()) {
            ++eventCount;
            for (auto& c : waiting) {
                if (!c) continue;
                c->jamType = Jam::GetType(c->slot.get());
                c->DestroyChip();
                // A piece that refused (born in this event) gets a moment before the next one.
                if (c && !c->destroying) co_await engine::Seconds(1);
            }
        }
        co_await Utils::WaitFor([this] { return CanIWait(); }, 0.16f);
    }
}

std::vector<Chip*> SessionAssistant::FindPowerups() const {
    std::vector<Chip*> out;
    // Every special piece under the board, also those that have left their cell.
    if (engine::GameObject* folder = Slot::folder.get()) {
        for (IBomb* bomb : folder->GetComponentsInChildren<IBomb>(false))
            if (Chip* c = bomb->GetComponent<Chip>()) out.push_back(c);
        return out;
    }
    for (const auto& [coord, slot] : Slot::all) {
        Chip* c = slot ? slot->chip.get() : nullptr;
        if (c && dynamic_cast<IBomb*>(c->GetLogic())) out.push_back(c);
    }
    return out;
}

void SessionAssistant::CompleteWin(bool bUserSkip) {
    StopAllCoroutines();
    if (bUserSkip) {
        const double factor = ProjectParameters::main ? ProjectParameters::main->score_remain_moves : 1.1;
        score += static_cast<int>(std::nearbyint(factor * (remainMoves * 100.0 * 10.0)));
    }
    RemoveField();
    StartCoroutine(sessionLimitation == Limitation::Time ? YouWinTime() : YouWinMoves());
}

engine::Routine SessionAssistant::YouWinMoves() {
    Shot("YouWin");
    Shot("YouWinFire");
    isPlaying = false;
    co_await engine::Until([] { return CPanel::uiAnimation == 0; });
    ShowPage("YouWin");
    LogEvent(LevelEventName("i_scene_win_"), SessionHooks::CurrentLevelString(), "get", 0, LevelLimit(),
             remainMoves);
}

engine::Routine SessionAssistant::YouWinTime() {
    Shot("YouWin");
    Shot("YouWinVoice");
    Shot("YouWinFire");
    isPlaying = false;
    co_await engine::Until([] { return CPanel::uiAnimation == 0; });
    ShowPage("YouWin");
}

void SessionAssistant::ShowLosePopup() {
    Shot("YouLose");
    Shot("YouLoseVoice");
    isPlaying = false;
    ShowPage("YouLose");
    LogEvent(LevelEventName("i_scene_lose_"), SessionHooks::CurrentLevelString(), "get", 0, LevelLimit(), 0);
}

}  // namespace Korvane
