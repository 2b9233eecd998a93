#include "profile/LevelButton.h"

#include <string>

#include "board/Level.h"
#include "engine/GameObject.h"
#include "profile/LevelStartPopup.h"
#include "profile/StageList.h"

namespace Korvane {

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

void LevelButton::Awake() {
    // Hard levels are marked by the level data, not by the map.
    Show(isHard, false);
}

void LevelButton::OnEnable() {
    if (!listening) {
        if (engine::Button* b = bnt.get()) {
            engine::Ref<LevelButton> self(this);
            b->onClick.AddListener([self] {
                if (LevelButton* me = self.get()) me->OnClick();
            });
            listening = true;
            Show(isHard, false);
        }
    }
    Initialize(false);
}

bool LevelButton::IsLocked() const { return !StageList::unlockAll && StageList::CurrentLevel() < level; }

void LevelButton::Initialize(bool force) {
    if (isInitialize && !force) return;
    isInitialize = true;
    const int got = StageList::GetStars(level);
    if (engine::GameObject* s = stars.get()) {
        int i = 1;
        for (engine::Transform* star : s->transform->children()) star->gameObject->SetActive(got >= i++);
    }
    if (engine::Text* t = level_number.get()) t->text = std::to_string(level);
    const int current = StageList::CurrentLevel();
    const bool locked = IsLocked();
    Show(imgLocked, locked);
    Show(Frame, locked);
    if (engine::Button* b = bnt.get()) b->interactable = !locked;
    Show(imgCurrent, !locked && level == current);
    // The badge follows the level data of the loaded stage; levels of other stages show none.
    const auto it = Level::all.find(level);
    Show(isHard, it != Level::all.end() && it->second && it->second->difficult == Difficults::Hard);
}

void LevelButton::OnClick() {
    if (IsLocked()) return;
    // The start window first, when the scene has one; else straight in. Either runs on the list,
    // which outlives a row scrolled away during the load.
    if (!LevelStartPopup::Open(level)) StageList::PlayLevel(level);
}

}  // namespace Korvane
