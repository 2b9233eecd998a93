/*
 * Drives a scrolling list of level rows with one promotion row among them. Setup runs when the
 * component is enabled; it hooks the row callbacks into the list view when the level count is new,
 * then places the promotion row by the player's progress and rebuilds the rows. The callbacks read
 * totalStages and crossAdIndex, so both must be set before the view is initialized. The static
 * functions start levels: PlayLevel runs a routine that waits for LoadStage and then starts the
 * level.
 */
#include "profile/StageList.h"

#include <algorithm>

#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/Bonus.h"
#include "profile/BonusTab.h"
#include "profile/ProfileAssistant.h"
#include "profile/Stage.h"
#include "session/SessionHooks.h"

namespace Korvane {

StageList* StageList::main = nullptr;
std::function<engine::Coroutine(int, bool)> StageList::loadEpisode;
bool StageList::unlockAll = false;

namespace {
engine::ResetHook resetStageList([] {
    StageList::loadEpisode = nullptr;
    StageList::unlockAll = false;
});
}  // namespace

StageList::StageList() { main = this; }

// Only the current instance clears the pointer, so a map destroyed after a newer one was built
// does not take the newer one's place away.
StageList::~StageList() {
    if (main == this) main = nullptr;
}

void StageList::Awake() {
    main = this;
    // "Next" on the win page after the last level of a stage loads the next stage, as the map does.
    SessionHooks::loadEpisodeOf = [](int level) { return LoadStage(GetStage(level), true); };
}

void StageList::OnDestroy() {
    // The session hook is shared by all instances, so an instance that is no longer the main one
    // must leave it in place.
    if (main != this) return;
    main = nullptr;
    SessionHooks::loadEpisodeOf = nullptr;
}

int StageList::TotalStages(int total, int perStage) {
    if (perStage <= 0 || total <= 0) return 1;
    // Level rows rounded up, and the promotion row. (The plain "(total - 1) / perStage + 2 when a
    // remainder is left, else + 1" drops the last level row when total - 1 is a multiple of
    // perStage, as with 9 levels in rows of 4; rounding up gives the same count everywhere else.)
    return (total + perStage - 1) / perStage + 1;
}

int StageList::CrossAdIndex(int currentLevel, int perStage) {
    if (perStage <= 0) return 0;
    // Level 10 in rows of 4 gives 9 / 4 - 1 = 1; levels 1 to 8 all give 0, because the result is
    // held at the top of the list.
    return std::max(0, (currentLevel - 1) / perStage - 1);
}

int StageList::StageOfRow(int index) const {
    if (index < 0 || index >= totalStages || index == crossAdIndex) return -1;
    // Rows after the promotion row are shifted by one: with crossAdIndex 1, rows 0, 1, 2, 3 give
    // stages 0, -1, 1, 2.
    return index < crossAdIndex ? index : index - 1;
}

std::string StageList::RowKind(int index) const {
    if (index < 0 || index >= totalStages) return {};
    return index == crossAdIndex ? "InnerAd" : "Stage";
}

// Counts from zero: level 30 is still in stage 0 and level 31 opens stage 1. These stages are not
// the map's rows, which hold levelsPerStage levels.
int StageList::GetStage(int level) { return (level - 1) / levelsPerEpisodeStage; }

int StageList::CurrentLevel() {
    if (ProfileAssistant::main && ProfileAssistant::main->local_profile)
        return ProfileAssistant::main->local_profile->current_level;
    return 1;
}

int StageList::GetStars(int level) {
    if (ProfileAssistant::main && ProfileAssistant::main->local_profile)
        return ProfileAssistant::main->local_profile->GetStars(level);
    return 0;
}

engine::Routine StageList::PlayLevelRoutine(int level) {
    // The level is started only after the load has finished, because LoadLevel reports failure for
    // a level that is not loaded.
    engine::Coroutine loading = LoadStage(GetStage(level), true);
    co_await loading;
    if (!Level::LoadLevel(level, true))
        engine::Log::Debug("map: level {} did not start (a page animates or it is not loaded)", level);
}

engine::Coroutine StageList::LoadStage(int stage, bool showLoading) {
    if (loadEpisode) return loadEpisode(stage, showLoading);
    if (FieldAssistant::main) return FieldAssistant::main->LoadEpisode(stage, showLoading);
    return {};
}

void StageList::PlayLevel(int level) {
    // The routine needs a live component to run on, so the board's assistant takes over when the
    // map is gone or inactive; with neither, the call does nothing.
    if (main && main->isActiveAndEnabled())
        main->StartCoroutine(PlayLevelRoutine(level));
    else if (FieldAssistant::main)
        FieldAssistant::main->StartCoroutine(PlayLevelRoutine(level));
}

void StageList::SetTotalLevels(int total) {
    if (total <= 0 || total == totalLevels) return;
    totalLevels = total;
    // Clearing the flag makes Setup count the rows again. An inactive map keeps it cleared until
    // OnEnable runs Setup.
    initialized = false;
    if (isActiveAndEnabled()) Setup();
}

void StageList::OnEnable() { Setup(); }

void StageList::Setup() {
    RecyclingListView* view = listView.get();
    if (!view) view = gameObject->GetComponent<RecyclingListView>();
    if (!view) {
        engine::Log::Error("map: the stage list has no list view; the map stays empty");
        return;
    }
    listView = view;
    if (!initialized) {
        // The episodes announce how many levels there are.
        FieldAssistant* field = FieldAssistant::main;
        // A flag of its own, apart from initialized, keeps this to one time: a later Setup after
        // SetTotalLevels must not hook in again or read the count anew. The callback holds a Ref
        // and checks it, since the board may still announce a total after the map is gone.
        if (field && !listensToEpisodes) {
            listensToEpisodes = true;
            if (field->totalLevels > 0) totalLevels = field->totalLevels;
            engine::Ref<StageList> self(this);
            field->onTotalLevels = [self](int total) {
                if (StageList* me = self.get()) me->SetTotalLevels(total);
            };
        }
        totalStages = TotalStages(totalLevels, levelsPerStage);
        view->rowKind = [this](int i) { return RowKind(i); };
        view->makeRow = [this](const std::string& kind, engine::Transform* parent) {
            return MakeRow(kind, parent);
        };
        view->refreshRow = [this](int i, engine::GameObject* row) { RefreshRow(i, row); };
        initialized = true;
    }
    // Held inside the list in case the progress lies past the last level: 9 levels in rows of 4
    // make 4 rows, so level 100 gives 3 instead of 23.
    crossAdIndex = std::min(CrossAdIndex(CurrentLevel(), levelsPerStage), std::max(0, totalStages - 1));
    // Row kinds move with the promotion row and the buttons with the progress: every row anew.
    view->Initialize(totalStages);
    view->ScrollToRow(crossAdIndex);
}

engine::GameObject* StageList::MakeRow(const std::string& kind, engine::Transform* parent) {
    const auto& make = kind == "InnerAd" ? innerAdTemplate : stageTemplate;
    engine::GameObject* row = make ? make(parent) : nullptr;
    if (!row) engine::Log::Error("map: no \"{}\" row template", kind);
    return row;
}

bool StageList::ChestClaimed(int level) {
    const ProfileAssistant* pa = ProfileAssistant::main;
    if (!pa || !pa->local_profile) return false;
    const auto& got = pa->local_profile->got_rewards;
    auto it = got.find(BonusTab::claimedChestsKey);
    return it != got.end() && std::find(it->second.begin(), it->second.end(), level) != it->second.end();
}

void StageList::RefreshRow(int index, engine::GameObject* row) {
    const int stage = StageOfRow(index);
    if (stage < 0) return;
    Stage* s = row->GetComponent<Stage>();
    if (!s) return;
    // Set before Refresh, which hides buttons and the link by this total.
    s->totalLevels = totalLevels;
    s->Refresh(stage);
    if (Bonus* chest = s->chest.get()) {
        const int first = stage * levelsPerStage + 1,
                  last = std::min(first + levelsPerStage - 1, totalLevels);
        // The level range of the row is cut off at the total: stage 2 in rows of 4 covers 9 to 12,
        // or just 9 when there are 9 levels. If several unclaimed chests fall in the range, the
        // last one in the list is shown.
        const MapReward* found = nullptr;
        for (const MapReward& b : bonuses)
            if (b.level >= first && b.level <= last && !ChestClaimed(b.level)) found = &b;
        if (found) chest->reward = *found;
        chest->gameObject->SetActive(found != nullptr);
    }
}

}  // namespace Korvane
