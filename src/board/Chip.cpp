/*
 * Runs a piece from creation to removal: its fall, its worth for the move search, its clips and
 * its destruction. Initialize finds the kind's logic and starts ChipPhysics, which each frame
 * draws the piece towards the centre of its cell and lets the cell's gravity hand it on. The busy
 * and gravity flags feed two static lists shared by the pieces, so they must change through their
 * setters. Destruction sets destroying first, lets the logic play its part, then updates the
 * session's counts and destroys the object.
 */
#include "board/Chip.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <span>
#include <unordered_set>

#include "board/BoardAudio.h"
#include "board/ContentAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/IChipLogic.h"
#include "pieces/Jam.h"
#include "profile/ProjectParameters.h"
#include "session/ScoreBubble.h"
#include "session/SessionAssistant.h"

namespace Korvane {

using engine::Vector3;

std::vector<Chip*> Chip::busyList;
std::vector<Chip*> Chip::gravityBlockers;
std::function<engine::GameObject*(const std::string&)> Chip::getTargetItem;
std::function<void(engine::GameObject*)> Chip::onBossHit;

const std::array<glm::vec4, 6> Chip::colors{{
    {0.75f, 0.3f, 0.3f, 1.f},
    {0.75f, 0.5f, 0.3f, 1.f},
    {0.75f, 0.75f, 0.3f, 1.f},
    {0.3f, 0.75f, 0.3f, 1.f},
    {0.3f, 0.5f, 0.75f, 1.f},
    {0.75f, 0.3f, 0.75f, 1.f},
}};

// In the same order as colors above: index 3 is green in both.
const std::array<std::string, 6> Chip::chipTypes{"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};

namespace {
const engine::ResetHook resetLists([] {
    Chip::busyList.clear();
    Chip::gravityBlockers.clear();
    Chip::getTargetItem = nullptr;
    Chip::onBossHit = nullptr;
});

bool IsZero(const Vector3& v) { return v.x == 0.f && v.y == 0.f && v.z == 0.f; }

}  // namespace

Chip::Chip() { name = "Chip"; }

Chip::~Chip() {
    // A piece torn down without OnDestroy (world teardown) must not stay listed.
    std::erase(busyList, this);
    std::erase(gravityBlockers, this);
}

// Runs once; a later call returns at once, so a logic component added after the first call is not
// picked up. Without one, the piece keeps the kind "None" but still falls.
void Chip::Initialize() {
    if (initialized) return;
    initialized = true;
    logic = GetComponent<IChipLogic>();
    spr = GetComponent<engine::SpriteRenderer>();
    meshrend = GetComponent<engine::MeshRenderer>();
    if (logic)
        chipType = logic->GetChipType();
    else
        engine::Log::Warning("piece '{}' has no kind component", gameObject ? gameObject->name : name);
    StartCoroutine(ChipPhysics());
}

void Chip::Start() { Initialize(); }

void Chip::OnDestroy() {
    // These assignments go through the setters and take the piece off both static lists; a
    // destroyed piece left there would keep the board from settling or hold the generators.
    busy = false;
    gravity = true;
    if (Slot* s = slot.get()) s->WakeAround();
}

void Chip::SetBusy(bool value) {
    // Leaving early when nothing changes keeps a piece from being listed twice and spares the
    // cells around a needless wake.
    if (busy.value == value) return;
    busy.value = value;
    if (value)
        busyList.push_back(this);
    else
        std::erase(busyList, this);
    if (Slot* s = slot.get()) s->WakeAround();
}

void Chip::SetGravity(bool value) {
    if (gravity.value == value) return;
    gravity.value = value;
    // The list runs opposite to the flag: a piece is on it while its gravity is off.
    if (!value)
        gravityBlockers.push_back(this);
    else
        std::erase(gravityBlockers, this);
}

bool Chip::IsBombable() { return logic && logic->IsBombBreaker(); }

bool Chip::IsBossColor() const {
    const LevelProfile* level = LevelProfile::main.get();
    const SessionAssistant* session = SessionAssistant::main;
    if (!level || !session || !HasFlag(level->target, FieldTarget::Boss) || session->bossCountRemain <= 0)
        return false;
    // Only the first targetBossColorCount entries of colorMask are boss colours, and the minimum
    // keeps the loop inside the mask. With a count of 2 and a mask starting 3, 0, the pieces with
    // id 3 or 0 match.
    const int n = std::min(level->targetBossColorCount, static_cast<int>(session->colorMask.size()));
    for (int i = 0; i < n; ++i)
        if (session->colorMask[i] == id) return true;
    return false;
}

bool Chip::IsMatcheble() {
    if (!logic || !logic->IsMatchable()) return false;
    Slot* s = slot.get();
    if (s) {
        IBlock* b = s->block.get();
        if (b && b->IsBag()) return false;
    }
    if (IsUncolored() || destroying) return false;
    // With no piece busy the board has settled, so the position tests below can be skipped. While
    // something moves, the piece must rest at its centre and have no open, empty cell on a
    // straight side.
    if (busyList.empty()) return true;
    if (!IsZero(transform()->localPosition)) return false;
    if (!s) return true;
    for (Side side : Utils::straightSides) {
        Slot* n = (*s)[side];
        if (n && !n->block && !n->GetShadow() && !n->chip) return false;
    }
    return true;
}

std::vector<Chip*> Chip::GetDangeredChips(std::vector<Chip*> stack) {
    // A piece already in the stack hands it back unchanged, so two pieces that take each other
    // cannot call back and forth without end.
    if (std::find(stack.begin(), stack.end(), this) != stack.end()) return stack;
    if (!logic) return stack;
    return logic->GetDangeredChips(std::move(stack));
}

// The argument is not used; it only selects this overload, which asks the logic for the kind's own
// value. The one without a parameter rates the whole group the piece would take.
int Chip::GetPotencial(int) { return logic ? logic->GetPotencial() : 0; }

int Chip::GetPotencial() {
    const std::vector<Chip*> d = GetDangeredChips({});
    return PotencialOf(d.data(), d.size(), nullptr, nullptr);
}

int Chip::GetPotencialAt(Slot* cell) {
    // A group of one on the stack: the trial cell stands in for the piece's real one, and neither
    // the board nor the heap is touched.
    Chip* const self[1] = {this};
    return PotencialOf(self, 1, this, cell);
}

int Chip::PotencialOf(Chip* const* first, size_t count, const Chip* moved, Slot* movedTo) {
    const std::span<Chip* const> d(first, count);
    // The moved piece is read as standing in movedTo (a trial exchange not made on the board).
    auto cellOf = [&](const Chip* c) { return c == moved ? movedTo : c->slot.get(); };
    // Read once: the move search asks this for every piece of every group it tries.
    const FieldTarget target = LevelProfile::main ? LevelProfile::main->target : FieldTarget{};
    auto has = [target](FieldTarget t) { return HasFlag(target, t); };
    // The straight neighbours by coordinate (walls do not matter here), as straightSides orders them.
    static constexpr int2 kStraight[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    int p = 1;
    for (Chip* c : d) {
        p += GetPotencial(0);
        Slot* s = cellOf(c);
        if (!s) continue;
        // Counted per piece and side: one piece with two blocked neighbours adds 40, and a block
        // beside two pieces of the group counts for both.
        for (const int2 o : kStraight)
            if (Slot* n = Slot::GetSlot(s->coord.x + o.x, s->coord.y + o.y); n && n->block) p += 20;
    }
    // Adds 100 for a matching layer under a piece and 20 for each straight neighbour that has one:
    // a piece on such a layer with one more beside it gains 120. The flag picks which of the two
    // layers is counted.
    auto layerBonus = [&](bool glass) {
        for (Chip* c : d) {
            Slot* s = cellOf(c);
            if (!s) continue;
            auto has = [glass](Slot* cell) {
                IBiscuit* b = cell ? cell->biscuit.get() : nullptr;
                return b && b->IsGlass() == glass;
            };
            if (has(s)) p += 100;
            for (const int2 o : kStraight)
                if (has(Slot::GetSlot(s->coord.x + o.x, s->coord.y + o.y))) p += 20;
        }
    };
    if (has(FieldTarget::Biscuit)) layerBonus(false);
    if (has(FieldTarget::Glass)) layerBonus(true);
    // IsColored is tested first because it also keeps id within the range used as an index.
    if (has(FieldTarget::Color) && SessionAssistant::main)
        for (Chip* c : d)
            if (c->IsColored() && SessionAssistant::main->countOfEachTargetCount[c->id] > 0) p += 10;
    if (has(FieldTarget::SugarDrop)) {
        for (Chip* c : d) {
            Slot* start = cellOf(c);
            if (!start || c->chipType == "Sugar") continue;
            int a = 0;
            std::unordered_set<Slot*> seen{start};
            // Steps along fallingDirection and counts the Sugar pieces until a cell is missing,
            // empty, blocked or already visited. The visited set ends the walk if the directions
            // form a ring.
            for (Slot* cur = start;;) {
                const Side from = cur->slotGravity ? cur->slotGravity->fallingDirection : Side::Null;
                Slot* next = (*cur)[from];
                if (!next || !next->chip || next->block || !seen.insert(next).second) break;
                if (next->chip->chipType == "Sugar") ++a;
                cur = next;
            }
            if (a <= 0) continue;
            p += 100 * a;
            seen = {};
            // A second walk, along gravityDirection, looks for a cell marked sugarDropSlot. Two
            // Sugar pieces counted above give 200, and reaching such a cell makes it 300.
            for (Slot* cur = start; cur && seen.insert(cur).second;) {
                if (cur->sugarDropSlot) {
                    p += 100;
                    break;
                }
                cur = (*cur)[cur->slotGravity ? cur->slotGravity->gravityDirection : Side::Null];
            }
        }
    }
    // Cells without jam score, since destroying a coloured piece calls Jam::JamIt on its cell.
    if (has(FieldTarget::Jam))
        for (Chip* c : d)
            if (Slot* s = cellOf(c); s && !s->jam) p += 100;
    if (has(FieldTarget::Stone))
        for (Chip* c : d) p += c->IsStone() ? 100 : 0;
    if (has(FieldTarget::Bunny))
        for (Chip* c : d) p += c->IsBunny() ? 100 : 0;
    return p;
}

void Chip::DestroyChip() {
    if (!destroyable || destroying) return;
    if (Slot* s = slot.get()) {
        if (IBlock* b = s->block.get()) {
            // The crush may destroy the block, so a Ref is kept to find out afterwards. If the
            // block is still there and can hold a piece, it took the hit and the piece stays.
            engine::Ref<IBlock> hit(b);
            b->BlockCrush(true);
            if (hit && hit->CanItContainChip()) return;
        }
    }
    // Set before the routine starts, so a second call in the meantime returns at the top.
    destroying = true;
    StartCoroutine(DestroyChipRoutine());
}

engine::Routine Chip::DestroyChipRoutine() {
    // A jam type set beforehand is kept; otherwise it is taken from the cell now, before the
    // logic's routine runs.
    if (jamType.empty()) jamType = Jam::GetType(slot.get());
    if (IsColored()) Jam::JamIt(slot.get(), jamType);
    if (logic) co_await logic->Destroying();
    // If destroying was cleared during the wait, as Reset does, the piece lives on: no goal is
    // counted and the object stays.
    if (!destroying) co_return;
    SessionAssistant* session = SessionAssistant::main;
    const LevelProfile* level = LevelProfile::main.get();
    if (session) {
        if (IsColored()) {
            int& count = session->countOfEachTargetCount[id];
            if (count > 0) --count;
            // A boss-coloured piece is counted for the boss and not for the bunnies as well,
            // though its colour count above goes down either way. The counts stop at zero.
            if (IsBossColor()) {
                if (session->bossCountRemain > 0) --session->bossCountRemain;
            } else if (IsBunny() && level && level->bunnyPortion != 0.f) {
                if (session->bunnyCountRemain > 0) --session->bunnyCountRemain;
            }
        } else if (IsStone() && level && level->stonePortion != 0.f) {
            if (session->stoneCountRemain > 0) --session->stoneCountRemain;
        }
    }
    engine::Destroy(gameObject);
}

void Chip::HideChip(bool) {
    if (destroying) return;
    // Has to be set before the piece leaves its cell: ChipPhysics calls DestroyChip on a piece
    // without a cell unless this flag is up. The cell is free at once, while the shrinking goes
    // on, and no goal is counted.
    destroying = true;
    ParentRemove();
    StartCoroutine(HideChipRoutine());
}

engine::Routine Chip::HideChipRoutine() {
    co_await MinimizingRoutine();
    engine::Destroy(gameObject);
}

void Chip::Minimize() { StartCoroutine(MinimizingRoutine()); }

engine::Routine Chip::MinimizingRoutine() {
    engine::Transform* t = transform();
    while (t->localScale.x > 0.f) {
        const Vector3 s = t->localScale;
        const float len = glm::length(s);
        const float step = 6.f * engine::Time::smoothDeltaTime;
        // Shrinks along the scale vector, so the proportions hold, and snaps to zero when one step
        // would overshoot. From a scale of 1 on each axis the length is about 1.73, which takes
        // roughly 0.29 seconds at 6 per second.
        t->localScale = (len <= step || len == 0.f) ? Vector3(0.f) : s - s / len * step;
        co_await engine::NextFrame();
    }
}

void Chip::ParentRemove() {
    Slot* s = slot.get();
    if (!s) return;
    s->chip = nullptr;
    slot = nullptr;
}

int Chip::RoundScore(float points) { return static_cast<int>(std::lrint(points)); }

void Chip::SetScore(float s) {
    SessionAssistant* session = SessionAssistant::main;
    if (!session) return;
    // bombsCount takes the unrounded value; the score and the bubble share the rounded points, so
    // the number shown is the number added.
    session->bombsCount += s;
    const int points = RoundScore(static_cast<float>(SessionAssistant::scoreC) * s);
    session->score += points;
    // The floating number at the piece, in the piece's colour (an uncoloured piece's stays plain).
    ScoreBubble::Bubbling(points, gameObject, id);
}

void Chip::Flashing(int eventCount) {
    Play(ani_hint, true);
    SetSortingLayer("Chips", 20);
    StartCoroutine(FlashingRoutine(eventCount));
}

engine::Routine Chip::FlashingRoutine(int eventCount) {
    // Plays until the session's eventCount moves away from the number passed in, so callers must
    // pass the current one; an older number stops the hint at once.
    while (SessionAssistant::main && SessionAssistant::main->eventCount == eventCount)
        co_await engine::NextFrame();
    Stop();
}

void Chip::Swap(Chip* chip, Side side) {
    if (!chip || !SessionAssistant::main) return;
    Slot* s = chip->slot.get();
    if (!s) return;
    Slot* n = (*s)[side];
    if (!n) return;
    // Unlike the overload below, this does not test whether the neighbouring cell holds a piece
    // before passing it on.
    SessionAssistant::main->SwapByPlayer(chip, n->chip, false, false);
}

void Chip::Swap(Chip* chipfrom, Chip* toChip) {
    if (!chipfrom || !toChip || !SessionAssistant::main) return;
    SessionAssistant::main->SwapByPlayer(chipfrom, toChip, false, false);
}

void Chip::Reset() {
    transform()->localScale = Vector3(1.f);
    destroying = false;
    movementID = 0;
    transform()->localEulerAngles = Vector3(0.f);
}

void Chip::OnDrop() { Play(ani_drop); }

void Chip::OnHit() { BoardShot("ChipDrop"); }

// Clips run on the template's clip table: a clip plays for its length; a looping one keeps
// playing until another replaces it.
void Chip::Play(const std::string& clip, bool loop) {
    current_clip = clip;
    const float length = ClipLength(clip);
    // The picture shows the clip too: the renderer reads it there.
    engine::SpriteRenderer* picture = spr ? spr : GetComponent<engine::SpriteRenderer>();
    // A length of 0 can mean a missing clip or a listed one without length, so the table is
    // searched again. Only a missing clip clears the track.
    if (length <= 0.f && std::none_of(clips_serialized.begin(), clips_serialized.end(),
                                      [&](const Clip& c) { return c.name == clip; })) {
        playingClip.clear();
        if (picture) picture->clip = {clip, length, 0.0, false, false};
        return;
    }
    playingClip = clip;
    playLoop = loop;
    playEnd = engine::Time::time + length;
    if (picture) picture->clip = {clip, length, playEnd, loop, true};
}

void Chip::Stop() {
    // Stopping does not leave the track empty: the basic clip is played once in place of the old
    // one.
    current_clip = ani_basic;
    Play(ani_basic, false);
}

void Chip::SetSkin(const std::string& name) { skin = name; }

bool Chip::IsPlaying(const std::string& clip) const {
    if (clip.empty() || clip != playingClip) return false;
    return playLoop || engine::Time::time < playEnd;
}

bool Chip::IsPlaying() const { return !current_clip.empty() && IsPlaying(current_clip); }

float Chip::ClipLength(const std::string& clip) const {
    for (const Clip& c : clips_serialized)
        if (c.name == clip) return c.length;
    return 0.f;
}

void Chip::SetSortingLayer(const std::string& layer, int order) {
    sortingLayer = layer;
    sortingOrder = order;
    // The renderers are known from Initialize on; before that only the two fields change.
    for (engine::Renderer* r :
         {static_cast<engine::Renderer*>(spr), static_cast<engine::Renderer*>(meshrend)})
        if (r) {
            r->sortingLayerName = layer;
            r->sortingOrder = order;
        }
}

engine::Routine Chip::ChipPhysics() {
    // The creator puts the piece into its cell after creating it.
    co_await engine::NextFrame();
    engine::Transform* t = transform();
    const ProjectParameters* params = ProjectParameters::main;
    const float acceleration = params ? params->chip_acceleration : 20.f;
    const float maxVelocity = params ? params->chip_max_velocity : 17.f;
    bool moved = false;
    for (;;) {
        const float dt = engine::Time::smoothDeltaTime;
        // The piece's own last step left it busy, so this gate is skipped after a move; otherwise
        // it would wait on its own flag. When it has not moved, busy was set elsewhere, as by a
        // teleport, and the fall holds until it is cleared.
        if (!moved) {
            if (velocity > 0.f) {
                // Loses a share of the speed each frame: at a dt of 0.02 that is 6 percent. The
                // minimum keeps a long frame from turning the speed negative.
                velocity -= velocity * std::min(1.f, 3.f * dt);
                // Die away for good instead of crawling through tiny values for minutes.
                if (velocity < 0.01f) velocity = 0.f;
            }
            const SessionAssistant* session = SessionAssistant::main;
            if (!session || !session->isPlaying || busy || destroying) {
                co_await engine::NextFrame();
                continue;
            }
            if (!slot) {
                if (!destroying) DestroyChip();
                co_return;
            }
        }
        // A move in the last frame left the piece busy; it stays busy unless it rests now.
        moved = false;
        Vector3 lp = t->localPosition;
        // The local position is the offset from the cell's centre, so zero means that the piece
        // has arrived.
        if (IsZero(lp)) {
            busy = false;
            if (velocity == 0.f) {
                // At rest for good: nothing to do until the piece is moved off its centre or
                // loses its cell, so it sleeps on that test instead of running every frame.
                co_await engine::Until([this, t] { return !slot.get() || !IsZero(t->localPosition); });
            } else {
                co_await engine::NextFrame();
            }
            continue;
        }
        if (!dropping) {
            dropping = true;
            OnDrop();
        }
        busy = true;
        if (destroying) {
            co_await engine::NextFrame();
            continue;
        }
        velocity = std::min(velocity + acceleration * dt, maxVelocity);
        // The world position before this step, taken only when the piece reaches its cell (the
        // only time it is read): the parent's matrix walks the whole chain up.
        const Vector3 before = lp;
        const float step = velocity * dt;
        // An axis closer than one step snaps to the centre instead of passing it: at speed 10 and
        // a dt of 0.02 the step is 0.2, so an offset of 0.15 becomes 0.
        if (std::abs(lp.x) < step) lp.x = 0.f;
        if (std::abs(lp.y) < step) lp.y = 0.f;
        t->localPosition = lp;
        if (glm::length(lp) < 2.f * dt) {
            const engine::Transform* p = t->parent();
            lastPosition = p ? Vector3(p->localToWorldMatrix() * glm::vec4(before, 1.f)) : before;
            // The cell may pass the piece on here, which changes the local position. If it is
            // still zero afterwards, the piece has landed.
            if (Slot* s = slot.get(); s && s->slotGravity) s->slotGravity->GravityReaction();
            if (IsZero(t->localPosition)) {
                busy = false;
                dropping = false;
                if (SessionAssistant::main) movementID = SessionAssistant::main->GetMovementID();
                // Half the speed is kept on landing, 17 becoming 8.5, so a fall that resumes soon
                // does not start from rest; the damping above wears it down meanwhile.
                velocity *= 0.5f;
                OnHit();
                co_await engine::NextFrame();
                continue;
            }
            // Handed on: measured from the new cell now, the fall goes on from where it was.
            t->SetPosition(lastPosition);
            lp = t->localPosition;
        }
        // Each axis points back to zero. With both in play the factor keeps a diagonal move at the
        // same speed: for a step of 0.2, each axis changes by about 0.14.
        Vector3 d{lp.x < 0.f ? 1.f : (lp.x > 0.f ? -1.f : 0.f), lp.y < 0.f ? 1.f : (lp.y > 0.f ? -1.f : 0.f),
                  0.f};
        if (d.x != 0.f && d.y != 0.f) d *= 0.70710678f;
        t->localPosition = lp + d * step;
        moved = true;
        co_await engine::NextFrame();
    }
}

}  // namespace Korvane
