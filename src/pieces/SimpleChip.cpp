/*
 * Runs the end of an ordinary piece. Destroying shows the crack and flash, waits, lowers the
 * field's chip count and then takes one of three ways out. A wanted or boss colour comes before a
 * target cell, and a target cell before bursting in place. The target is read only after the
 * delay, so it has to be set by then. The chip stays busy until its way out has ended.
 */
#include "pieces/SimpleChip.h"

#include <algorithm>
#include <cctype>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "pieces/CrackingFruit.h"
#include "pieces/PieceFlight.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProjectParameters.h"
#include "session/SessionAssistant.h"

namespace Korvane {

// Writes through the stored pointer into _target, the field that Destroying reads.
SimpleChip::TargetProperty& SimpleChip::TargetProperty::operator=(Slot* s) {
    *field = s;
    return *this;
}

std::vector<Chip*> SimpleChip::GetDangeredChips(std::vector<Chip*> stack) {
    Chip* c = chip();
    if (c && std::find(stack.begin(), stack.end(), c) == stack.end()) stack.push_back(c);
    return stack;
}

engine::Routine SimpleChip::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    c->busy = true;

    // The fruit crack in the piece's colour, and a burst flash on the piece.
    if (c->IsColored()) {
        // A type named "Blue" would give "blue" for the colour and "rock_blue" for the rock.
        std::string colour = Chip::chipTypes[c->id];
        std::transform(colour.begin(), colour.end(), colour.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        CrackingFruit::Bubbling(colour, "rock_" + colour, transform()->position());
    }
    if (ContentAssistant* content = ContentAssistant::main)
        if (engine::GameObject* fx = content->GetItem("fx_flash_04_gold", transform()->position())) {
            if (Slot::folder) fx->transform->SetParent(Slot::folder->transform, true);
            const float s = ProjectParameters::main ? ProjectParameters::main->fx_puzzle_scale : 1.f;
            fx->transform->localScale = engine::Vector3(s);
            engine::Destroy(fx, 1.f);
        }
    BoardShot("ChipCrush");

    SessionAssistant* session = SessionAssistant::main;
    co_await engine::Seconds(session ? session->GetDelayTime(0.1f) : 0.1f);

    if (FieldAssistant::main && FieldAssistant::main->field)
        FieldAssistant::main->field->DecChipsCount(c->id);

    // IsColored is tested first, so the id serves as an index here only for coloured pieces.
    const bool wanted = c->IsColored() && session && session->countOfEachTargetCount[c->id] > 0;
    const bool boss = c->IsBossColor();
    if (wanted || boss) {
        // Detached before the flight to the goal; the other two branches detach only once their
        // flight or death clip is over. With no goal item the piece goes without either.
        c->ParentRemove();
        // Boss wins when both conditions hold. Otherwise the piece is wanted, hence coloured, and
        // its id can index chipTypes.
        const std::string key = boss ? "Boss" : Chip::chipTypes[c->id];
        engine::Ref<engine::GameObject> item = Chip::getTargetItem ? Chip::getTargetItem(key) : nullptr;
        if (item) {
            c->SetSortingLayer("UI", 10);
            c->Play(Chip::ani_collect);
            co_await PieceFlight::Move(transform(), item->transform->position(),
                                       engine::Random::Range(0.5f, 1.f));
            // Tested again because the item may have been destroyed during the flight, which
            // clears the Ref.
            if (item) {
                transform()->SetPosition(item->transform->position());
                BoardShot("MissionGet");
                if (boss && Chip::onBossHit) Chip::onBossHit(item.get());
            }
        }
    } else if (Slot* t = _target.get()) {
        co_await PieceFlight::Move(transform(), t->transform()->position(), 0.3f);
        c->ParentRemove();
    } else {
        c->Play(Chip::ani_death);
        while (c->IsPlaying(Chip::ani_death)) co_await engine::NextFrame();
        c->ParentRemove();
    }
    c->busy = false;
    if (AchievementsAssistant* a = AchievementsAssistant::main)
        a->RegisterEvent(AchievementType::collect_macaron, 1);
    engine::Destroy(gameObject);
}

}  // namespace Korvane
