/*
 * Flies a destroyed piece to another cell and strikes there. Destroying lifts it from its cell,
 * has FindTarget choose and reserve a target, moves it along a curve frame by frame, hits the
 * landing cell and plays the death clip. Ladybirds share the static targetStack so that those in
 * the air choose different cells; an entry has to be released on landing, on a new choice or on
 * removal. LadybirdsMix makes new ladybirds, may give them a seed to plant, and sends them off
 * through the same destruction path.
 */
#include "pieces/Ladybird.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/EasingFunctions.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/BombFx.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "profile/ProjectParameters.h"
#include "session/SessionAssistant.h"

namespace Korvane {

using engine::Vector3;

std::vector<engine::Ref<Slot>> Ladybird::targetStack;

namespace {
const engine::ResetHook resetTargets([] { Ladybird::targetStack.clear(); });

bool HasTarget(FieldTarget t) { return LevelProfile::main && HasFlag(LevelProfile::main->target, t); }

// The curved flight of one take-off; restarted from where the ladybird is on a re-target.
struct Flight {
    Vector3 start{0.f};
    Vector3 bulge{0.f};
    float progress = 0.f;
    float speed = 0.f;

    void Setup(const Vector3& from, const Vector3& to) {
        start = from;
        progress = 0.f;
        const float distance = glm::length(to - from);
        // Speed is progress per second. A distance of 7 with a draw of 3.5 gives 0.5, a flight of
        // two seconds; the lower bound avoids dividing by zero when start and target coincide.
        speed = engine::Random::Range(3.f, 4.f) / std::max(distance, 1e-4f);
        const Vector3 dir = distance > 0.f ? (to - from) / distance : Vector3(0.f);
        // A vector at right angles to the flight: direction (1, 0) gives (0, 1), so over 10 units
        // it is 1 to 2 units long. The next line turns it to the other side half the time.
        bulge = Vector3(-dir.y, dir.x, 0.f) * distance * engine::Random::Range(0.1f, 0.2f);
        if (engine::Random::value() > 0.5f) bulge = -bulge;
    }

    Vector3 At(const Vector3& to) const {
        const float k = EasingFunctions::easeInOutQuad(std::min(progress, 1.f));
        // The sine is near zero at both ends, so the curve leaves from start and comes in at the
        // target. Halfway the whole bulge is added to the end point, and the easing factor of 0.5
        // lets half of it show.
        const Vector3 end = to + bulge * std::sin(progress * 3.14159265f);
        return start + (end - start) * k;
    }
};

// Where a ladybird in flight is headed.
struct Trip {
    int2 aim;
    bool retarget = false;  // a carried bomb's cell turned special: choose again
    Flight flight;
};

// Chooses again when the trip asks for it, flying on from where the ladybird is; false when no
// cell is left to fly to.
bool Steer(Ladybird& bird, Trip& trip) {
    Slot* now = bird.target.get();
    // A target that has vanished also answers true: the loop in Destroying then ends by its own
    // condition, and the strike still falls on the remembered aim.
    if (!now || !trip.retarget || !Ladybird::CanRemoveByLadyMix(now->chip)) return true;
    // The old cell is given up before the new choice, since FindTarget adds an entry of its own
    // and overwriting target would leave the old one reserved.
    Ladybird::Release(now);
    bird.target = bird.FindTarget();
    if (!bird.target) return false;
    trip.aim = bird.target->coord;
    // If the new cell is itself special, it was a last resort and is kept; otherwise the next
    // frame would choose again.
    trip.retarget = !Ladybird::CanRemoveByLadyMix(bird.target->chip);
    trip.flight.Setup(bird.transform()->position(), bird.target->transform()->position());
    return true;
}

}  // namespace

bool Ladybird::IsReserved(const Slot* s) {
    return s && std::any_of(targetStack.begin(), targetStack.end(),
                            [s](const engine::Ref<Slot>& r) { return r.get() == s; });
}

// Dead entries go whatever is passed, so a null argument only clears those out.
void Ladybird::Release(const Slot* s) {
    // Cells that went with the board go too.
    std::erase_if(targetStack, [s](const engine::Ref<Slot>& r) { return !r || r.Raw() == s; });
}

void Ladybird::Awake() {
    birth = BombFx::EventCount();
    BoardShot("LadybirdCreate");
}

void Ladybird::OnDestroy() {
    // A ladybird removed in flight (the level ended) gives its cell back.
    if (Slot* t = target.get(); t && IsReserved(t))
        Release(t);
    else if (target.Raw())
        Release(nullptr);  // a cell gone with the board: drop what is dead
    target = nullptr;
}

std::vector<Chip*> Ladybird::GetDangeredChips(std::vector<Chip*> stack) {
    Chip* c = chip();
    // Lists this piece alone, and once; the cell it will hit is not chosen until Destroying runs.
    if (c && std::find(stack.begin(), stack.end(), c) == stack.end()) stack.push_back(c);
    return stack;
}

// Null gives false, so an emptied cell does not count as special and causes no new choice.
bool Ladybird::CanRemoveByLadyMix(const Chip* p) {
    return p && p->chipType != "SimpleChip" && p->chipType != "BunnyChip";
}

// Tries three groups in turn, each only when the one before gave nothing: cells that serve an open
// level goal, plain pieces with the highest GetPotencial, then other occupied cells. The result is
// already reserved, so the caller must release it.
Slot* Ladybird::FindTarget() {
    SessionAssistant* session = SessionAssistant::main;
    auto reserve = [](Slot* s) {
        targetStack.emplace_back(s);
        return s;
    };

    // A ladybird with a seed skips the goal cells and goes straight to plain pieces.
    if (seed.empty() && session) {
        std::vector<Slot*> goals;
        const bool blocks = (HasTarget(FieldTarget::Block) && session->blockCountTotal != 0) ||
                            (HasTarget(FieldTarget::Chocolate) && session->chocolateCountTotal != 0);
        if (blocks)
            for (const auto& [coord, s] : Slot::all)
                if (IBlock* b = s->block.get(); b && b->CanRemoveBy() && !IsReserved(s)) goals.push_back(s);
        if (HasTarget(FieldTarget::Biscuit) && session->biscuitCountTotal != 0)
            for (const auto& [coord, s] : Slot::all)
                if (IBiscuit* b = s->biscuit.get(); b && !b->IsGlass() && !IsReserved(s)) goals.push_back(s);
        if (HasTarget(FieldTarget::Glass) && session->glassCountTotal != 0)
            for (const auto& [coord, s] : Slot::all)
                if (IBiscuit* b = s->biscuit.get(); b && b->IsGlass() && !IsReserved(s)) goals.push_back(s);
        // A cell may be listed more than once, for instance with a block above a biscuit when both
        // are goals, and is then more likely to be drawn.
        if (!goals.empty()) return reserve(Utils::GetRandom(goals));
    }

    std::vector<Slot*> best;
    int bestValue = 0;
    for (const auto& [coord, s] : Slot::all) {
        Chip* p = s->chip;
        if (!p || p->busy || p->chipType != "SimpleChip" || !p->destroyable || p->destroying) continue;
        // A seed is not taken to a cell under a block.
        if (IsReserved(s) || (!seed.empty() && s->block)) continue;
        const int value = p->GetPotencial();
        // Keeps the cells that share the highest value: with values 1, 3, 2, 3 the list restarts
        // at the first 3 and ends with two cells. The empty test admits the first piece whatever
        // its value.
        if (best.empty() || value > bestValue) {
            best.clear();
            bestValue = value;
        }
        if (value == bestValue) best.push_back(s);
    }
    if (!best.empty()) return reserve(Utils::GetRandom(best));

    std::vector<Slot*> any;
    const Slot* own = startCell.get();
    for (const auto& [coord, s] : Slot::all)
        if (s->chip && s != own && !IsReserved(s)) any.push_back(s);
    // Null here means no flight and no strike; Destroying goes on to the landing steps and the
    // death clip.
    if (any.empty()) return nullptr;
    return reserve(Utils::GetRandom(any));
}

bool Ladybird::Crush(int2 coord) {
    if (FieldAssistant::main) {
        FieldAssistant::main->BlockCrush(coord, false, false);
        FieldAssistant::main->BiscuitCrush(coord);
    }
    // The cell is looked up only now, since the block and biscuit hits may have changed what it
    // holds.
    if (Slot* s = Slot::GetSlot(coord))
        if (Chip* p = s->chip) {
            p->SetScore(0.3f);
            // The piece takes the ladybird's jam kind, which carries the jam on to the landing
            // cell.
            if (Chip* c = chip()) p->jamType = c->jamType;
            p->DestroyChip();
        }
    return BombFx::OnBoard(coord);
}

void Ladybird::TakeOff(Chip* c) {
    c->busy = true;
    c->gravity = false;
    BoardShot("LadybirdCreate");
    SetSortingLayer("Foreground", 0);
    if (Slot* s = c->slot.get()) {
        // Noted before ParentRemove takes the piece out of its cell; FindTarget needs it to leave
        // this cell out of its last group.
        startCell = s;
        if (FieldAssistant::main) {
            FieldAssistant::main->BlockCrush(s->coord, false, false);
            FieldAssistant::main->BiscuitCrush(s->coord);
        }
    }
    // From here the cell is free for gravity.
    c->ParentRemove();
    c->gravity = true;
}

void Ladybird::PlantSeed(int2 aim) {
    Chip* made = FieldAssistant::main ? FieldAssistant::main->AddPowerup(aim, seed) : nullptr;
    if (made) {
        made->busy = true;
        if (Slot* s = Slot::GetSlot(aim)) s->chip = made;
    }
}

void Ladybird::Land(Chip* c) {
    c->busy = false;
    BombFx::EventCounter();
    // Also when the cell went during the flight: its entry must not stay behind.
    if (target.Raw()) Release(target.Raw());
    target = nullptr;
}

engine::Routine Ladybird::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    if (BombFx::BornThisEvent(birth)) {
        // A ladybird made in this same event survives the hit; the flag is cleared so that a later
        // one can destroy it.
        c->destroying = false;
        co_return;
    }
    TakeOff(c);
    co_await engine::NextFrame();

    engine::Transform* t = transform();
    if (!target) target = FindTarget();
    c->Play(Chip::ani_wing, true);
    BoardShot("LadybirdCrush");

    if (Slot* first = target.get()) {
        // A carried bomb re-targets when its cell turns special on the way; a cell that was
        // special when chosen (the last resort) is kept, or the flight would never end.
        Trip trip{first->coord, !seed.empty() && !CanRemoveByLadyMix(first->chip), {}};
        trip.flight.Setup(t->position(), first->transform()->position());
        bool lost = false;
        while (trip.flight.progress < 1.f && target) {
            trip.flight.progress += engine::Time::deltaTime * trip.flight.speed;
            // The target's position is read each frame, so the flight still arrives if the cell
            // moves.
            t->SetPosition(trip.flight.At(target->transform()->position()));
            co_await engine::NextFrame();
            if (!Steer(*this, trip)) {
                lost = true;
                break;
            }
        }

        // Lost means that Steer found no cell to fly to, so nothing is hit.
        if (!lost) {
            // Opens a new event, so a block last hit in the event before does not refuse this
            // strike.
            BombFx::EventCounter();
            if (seed.empty()) {
                Crush(trip.aim);
            } else {
                PlantSeed(trip.aim);
                // Past the new piece's birth guard: it goes off in this strike.
                BombFx::EventCounter();
                co_await engine::NextFrame();
                Crush(trip.aim);
            }
        }
    }

    Land(c);
    co_await engine::Seconds(0.1);
    c->Play(Chip::ani_death);
    while (c->IsPlaying(Chip::ani_death)) co_await engine::NextFrame();
    engine::Destroy(gameObject);
}

engine::SpriteRenderer* Ladybird::Wings() const {
    engine::Transform* wings = transform()->Find("wings");
    return wings ? wings->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void Ladybird::SetSortingLayer(const std::string& layer, int order) {
    if (Chip* c = chip()) c->SetSortingLayer(layer, order);
    if (engine::SpriteRenderer* r = Wings()) {
        r->sortingLayerName = layer;
        // Wings go one step above the body: with order 0 for the piece they get 1.
        r->sortingOrder = order + 1;
    }
}

void Ladybird::ApplySkin(const std::string& skin) {
    if (Chip* c = chip()) c->SetSkin(skin);
    engine::SpriteRenderer* r = Wings();
    if (!r) return;
    const bool marked = skin == "wing_vertical" || skin == "wing_horizontal" || skin == "wing_rhombus";
    // "wing_rhombus" becomes the sprite "ladybird_wing_rhombus"; a skin outside these three
    // empties the name.
    r->sprite = marked ? "ladybird_" + skin : std::string();
}

void Ladybird::LadybirdsMix(Chip* secondary) { StartCoroutine(LadybirdsMixRoutine(secondary)); }

engine::Routine Ladybird::LadybirdsMixRoutine(Chip* secondary) {
    Chip* c = chip();
    if (!c) co_return;
    // Kind and colour are copied before the first wait, because the other piece may be gone a
    // frame later.
    const std::string secondaryType = secondary ? secondary->chipType : std::string();
    const int secondaryId = secondary ? secondary->id : c->id;
    c->busy = true;
    c->destroyable = false;
    co_await engine::NextFrame();

    // Two ladybirds release four without a seed; another partner gives one, which carries that
    // partner's kind.
    const int count = secondaryType == "Ladybird" ? 4 : 1;
    Slot* cell = BombFx::ParentCell(c);
    // Jam on the cell takes the place of the kind the piece carried.
    if (cell && cell->jam) c->jamType = cell->jam->type;

    std::string skin;
    if (secondaryType == "VLineBomb") skin = "wing_vertical";
    if (secondaryType == "HLineBomb") skin = "wing_horizontal";
    if (secondaryType == "SimpleBomb") skin = "wing_rhombus";
    const float scale = ProjectParameters::main ? ProjectParameters::main->item_scale : 1.f;
    const Vector3 at = cell ? cell->transform()->position() : transform()->position();

    std::vector<engine::Ref<Chip>> released;
    ContentAssistant* content = ContentAssistant::main;
    for (int i = 0; i < count && content; ++i) {
        const int id = engine::Random::value() > 0.5f ? c->id : secondaryId;
        // The id is held within 0 to 5 to stay inside the names table; an id of 9 would use entry
        // 5.
        Chip* bird = content->GetItem<Chip>("Ladybird" + Chip::chipTypes[std::clamp(id, 0, 5)]);
        if (!bird) continue;
        bird->destroyable = false;
        engine::Transform* bt = bird->transform();
        if (cell) bt->SetParent(cell->transform(), true);
        bt->SetPosition(at);
        bt->localScale = Vector3(scale);
        if (Ladybird* l = bird->GetComponent<Ladybird>()) l->SetSortingLayer("Foreground", 0);
        Ladybird* logic = bird->GetComponent<Ladybird>();
        if (logic && !skin.empty()) logic->ApplySkin(skin);
        bird->jamType = c->jamType;
        // Set before DestroyChip is called, since Destroying reads the seed when it chooses a
        // target and again when it lands.
        if (logic && secondaryType != "Ladybird") logic->seed = secondaryType;
        released.emplace_back(bird);
    }

    c->Minimize();
    // If Awake stamped the new ladybirds with count 7, moving on to 8 means BornThisEvent no
    // longer holds them back in Destroying.
    BombFx::EventCounter();

    // Made before the count moved on, so the birth guard lets them go at once.
    for (const engine::Ref<Chip>& ref : released)
        if (Chip* bird = ref.get()) {
            bird->destroyable = true;
            bird->jamType = c->jamType;
            bird->DestroyChip();
        }

    c->busy = false;
    c->HideChip();
}

}  // namespace Korvane
