#include "profile/LevelStartPopup.h"

#include <fmt/format.h>

#include <utility>

#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "profile/StageList.h"
#include "services/LocalizationAssistant.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"

namespace Korvane {

LevelStartPopup* LevelStartPopup::main = nullptr;

namespace {

const engine::ResetHook resetMain([] { LevelStartPopup::main = nullptr; });

// Goals in the order the window lists them.
const std::pair<FieldTarget, const char*> kGoals[] = {
    {FieldTarget::Score, "Score"},
    {FieldTarget::Color, "Color"},
    {FieldTarget::SugarDrop, "SugarDrop"},
    {FieldTarget::Block, "Block"},
    {FieldTarget::Biscuit, "Biscuit"},
    {FieldTarget::Jam, "Jam"},
    {FieldTarget::Chocolate, "Chocolate"},
    {FieldTarget::Stone, "Stone"},
    {FieldTarget::Bunny, "Bunny"},
    {FieldTarget::Candle, "Candle"},
    {FieldTarget::Bag, "Bag"},
    {FieldTarget::Weed, "Weed"},
    {FieldTarget::Lollipop, "Lollipop"},
    {FieldTarget::Glass, "Glass"},
    {FieldTarget::Duel, "Duel"},
    {FieldTarget::Boss, "Boss"},
};

// A format from the scene data with a count and a name; a damaged one is shown as it stands.
// Formats and names are phrase keys (a text that is no key is shown as it stands).
std::string Format(const std::string& key, int count, const std::string& name) {
    const std::string f = LocalizationAssistant::Get(key);
    try {
        return fmt::format(fmt::runtime(f), count, name.empty() ? name : LocalizationAssistant::Get(name));
    } catch (const fmt::format_error&) {
        engine::Log::Error("map: the goal text \"{}\" does not format; shown as it is", f);
        return f;
    }
}

}  // namespace

LevelStartPopup::LevelStartPopup() { main = this; }

LevelStartPopup::~LevelStartPopup() {
    if (main == this) main = nullptr;
}

std::vector<std::string> LevelStartPopup::GoalLines(const LevelProfile& p) const {
    std::vector<std::string> lines;
    for (const auto& [bit, name] : kGoals) {
        if (!HasFlag(p.target, bit) || bit == FieldTarget::None) continue;
        auto it = goalFormats.find(name);
        const std::string f = it != goalFormats.end() ? it->second : std::string(name);
        switch (bit) {
            case FieldTarget::Score:
                lines.push_back(Format(f, p.firstStarScore, {}));
                break;
            case FieldTarget::Color: {
                // Slot i of the level is the piece colour the level's rotation gives it.
                const auto& counts = *p.countOfEachTargetCount;
                for (size_t i = 0; i < counts.size(); ++i) {
                    if (counts[i] <= 0) continue;
                    const size_t colour =
                        static_cast<size_t>(((p.level + static_cast<int>(i) - 1) % 6 + 6) % 6);
                    lines.push_back(Format(
                        f, counts[i], colour < colourNames.size() ? colourNames[colour] : std::string()));
                }
                break;
            }
            case FieldTarget::SugarDrop:
                lines.push_back(Format(f, p.targetSugarDropsCount, {}));
                break;
            case FieldTarget::Bunny:
                lines.push_back(Format(f, p.targetBunnyCount, {}));
                break;
            case FieldTarget::Lollipop:
                lines.push_back(Format(f, p.targetLollipopCount, {}));
                break;
            case FieldTarget::Stone:
                lines.push_back(Format(f, p.targetStoneCount, {}));
                break;
            default:
                // Counted on the board when the level starts: the window names the goal only.
                lines.push_back(Format(f, 0, {}));
                break;
        }
    }
    return lines;
}

void LevelStartPopup::Fill(const LevelProfile& p) {
    level = p.level;
    if (engine::Text* t = title.get()) t->text = Format(titleFormat, p.level, {});
    if (engine::Text* t = goals.get()) {
        std::string text;
        for (const std::string& line : GoalLines(p)) text += (text.empty() ? "" : "\n") + line;
        t->text = text;
    }
    if (engine::Text* t = limit.get())
        t->text = Format(p.limitation == Limitation::Time ? timeFormat : movesFormat, p.limit, {});
    const int got = StageList::GetStars(p.level);
    if (engine::GameObject* s = stars.get()) {
        int i = 1;
        for (engine::Transform* star : s->transform->children()) star->gameObject->SetActive(got >= i++);
    }
    int score = 0;
    if (ProfileAssistant::main && ProfileAssistant::main->local_profile)
        score = ProfileAssistant::main->local_profile->GetScore(p.level);
    if (engine::Text* t = best.get())
        t->text = score > 0 ? Format(bestFormat, score, {}) : LocalizationAssistant::Get(noBestText);
}

bool LevelStartPopup::Open(int level) {
    LevelStartPopup* popup = main;
    UIAssistant* ui = UIAssistant::main;
    if (!popup || !ui || !ui->FindPage(pageName)) return false;
    // On the list or the board's assistant, which outlive the window while it is hidden.
    engine::Component* runner = StageList::main && StageList::main->isActiveAndEnabled()
                                    ? static_cast<engine::Component*>(StageList::main)
                                    : static_cast<engine::Component*>(FieldAssistant::main);
    if (!runner) return false;
    runner->StartCoroutine(popup->OpenRoutine(level));
    return true;
}

engine::Routine LevelStartPopup::OpenRoutine(int wanted) {
    engine::Ref<LevelStartPopup> self(this);
    // The goals are in the level's episode: its stage is loaded first (as play would).
    engine::Coroutine loading = StageList::LoadStage(StageList::GetStage(wanted), true);
    co_await loading;
    auto it = Level::all.find(wanted);
    if (it == Level::all.end() || !it->second) {
        engine::Log::Warning("map: level {} is not among the loaded levels; no start window", wanted);
        co_return;
    }
    co_await engine::Until([] { return CPanel::uiAnimation == 0; });
    LevelStartPopup* me = self.get();
    if (!me || !UIAssistant::main) co_return;
    me->Fill(*it->second);
    UIAssistant::main->ShowPage(pageName);
}

void LevelStartPopup::Play() {
    if (CPanel::uiAnimation > 0 || level <= 0) return;
    ProfileAssistant* profile = ProfileAssistant::main;
    if (profile && !profile->CanStartLevel()) {
        // No life left: the lives page opens over the window, which stays for when one is back.
        profile->OfferLives();
        return;
    }
    StageList::PlayLevel(level);
}

void LevelStartPopup::Close() {
    if (CPanel::uiAnimation > 0 || !UIAssistant::main) return;
    UIAssistant::main->ShowPage("LevelList");
}

}  // namespace Korvane
