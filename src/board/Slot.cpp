/*
 * Keeps the live board as a map of cells and manages the links, walls and piece of each cell.
 * Slot::Initialize registers the cells, links them and sets their falling directions; SetWall then
 * cuts links again. Pieces change cells through SetChip, which keeps the pointers between cell and
 * piece matched and wakes the gravity around them, so that SlotGravity looks for the next move.
 */
#include "board/Slot.h"

#include <algorithm>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/SlotGravity.h"
#include "board/SlotTeleport.h"
#include "board/Utils.h"
#include "engine/World.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "session/ScoreBubble.h"
#include "session/SessionAssistant.h"

namespace Korvane {

SlotMap Slot::all;
engine::Ref<engine::GameObject> Slot::folder;

namespace {
const engine::ResetHook resetSlots([] {
    Slot::all.clear();
    Slot::folder = nullptr;
});

// Any number outside 1 to 8 becomes 0, the Null entry, so a stray side such as 9 reads as no
// neighbour instead of running past the arrays.
int SideIndex(Side s) {
    const auto i = static_cast<int>(s);
    return (i >= 1 && i <= 8) ? i : 0;
}
}  // namespace

// --- SlotMap ----------------------------------------------------------------------------------

Slot* SlotMap::GetOutside(int2 c) const {
    if (outside.empty()) return nullptr;
    const auto it = outside.find(c);
    return it == outside.end() ? nullptr : it->second;
}

// order serves iteration, grid and outside serve lookups, so they must change together. Key (5, 2)
// sits in grid at 2 * 32 + 5 = 69; a negative key goes to outside.
bool SlotMap::TryAdd(int2 c, Slot* s) {
    if (!s || ContainsKey(c)) return false;
    order.emplace_back(c, s);
    if (InGrid(c))
        grid[c.y * kGrid + c.x] = s;
    else
        outside.emplace(c, s);
    return true;
}

void SlotMap::Remove(int2 c, const Slot* s) {
    // The cell must match as well as the key, so a cell that TryAdd refused cannot remove the one
    // holding its coordinate.
    if (Get(c) != s || !s) return;
    std::erase_if(order, [&](const value_type& e) { return e.first == c; });
    if (InGrid(c))
        grid[c.y * kGrid + c.x] = nullptr;
    else
        outside.erase(c);
}

void SlotMap::clear() {
    order.clear();
    grid.fill(nullptr);
    outside.clear();
}

// --- Slot -------------------------------------------------------------------------------------

Slot::ChipProperty& Slot::ChipProperty::operator=(Chip* v) {
    owner->SetChip(v);
    return *this;
}

Slot::Slot() { name = "Slot"; }
Slot::~Slot() = default;

void Slot::Awake() {
    if (!slotGravity) slotGravity = GetComponent<SlotGravity>();
    if (!slotTeleport) slotTeleport = GetComponent<SlotTeleport>();
}

void Slot::OnDestroy() {
    all.Remove(coord, this);
    // Neighbours that outlive this cell must not keep a link to it.
    for (int i = 1; i <= 8; ++i)
        if (Slot* n = nearSlot[i])
            for (Slot*& back : n->nearSlot)
                if (back == this) back = nullptr;
}

Slot* Slot::operator[](Side side) const { return nearSlot[SideIndex(side)]; }

void Slot::Initialize() {
    if (Slot::folder)
        for (Slot* s : Slot::folder->GetComponentsInChildren<Slot>(true)) all.TryAdd(s->coord, s);
    for (const auto& [c, s] : all) {
        // Links and walls are rebuilt from nothing, so walls set before this call are lost and
        // SetWall has to follow it.
        s->nearSlot.fill(nullptr);
        for (Side side : Utils::allSides) s->nearSlot[SideIndex(side)] = all.Get(c + side);
        s->wallMask.fill(false);
    }
    for (const auto& [c, s] : all) {
        SlotGravity* g = s->slotGravity;
        if (g) {
            if (Slot* n = (*s)[g->gravityDirection]; n && n->slotGravity)
                n->slotGravity->fallingDirection = Utils::MirrorSide(g->gravityDirection);
        }
        if (SlotTeleport* t = s->slotTeleport.get()) t->Initialize();
    }
    WakeAll();
}

void Slot::CutLink(Side side) {
    const int i = SideIndex(side);
    if (Slot* n = nearSlot[i]) n->nearSlot[SideIndex(Utils::MirrorSide(side))] = nullptr;
    nearSlot[i] = nullptr;
}

void Slot::SetWall(Side side) {
    wallMask[SideIndex(side)] = true;
    for (Side s : Utils::straightSides)
        if (wallMask[SideIndex(s)]) CutLink(s);
    // A diagonal goes once both of its straight sides are walled on this cell: Top and Right
    // together cut TopRight, Top alone leaves it.
    for (Side d : Utils::slantedSides)
        if (wallMask[SideIndex(Utils::SideHorizontal(d))] && wallMask[SideIndex(Utils::SideVertical(d))])
            CutLink(d);
    WakeAround();
}

bool Slot::GetShadow() const { return slotGravity && slotGravity->shadow; }

void Slot::SetChip(Chip* v) {
    Chip* current = chip.value.get();
    if (!v) {
        if (current) current->slot = nullptr;
        chip.value = nullptr;
        WakeAround();
        return;
    }
    Slot* previous = v->slot.get();
    if (current) current->slot = nullptr;
    chip.value = v;
    v->transform()->SetParent(transform(), true);
    // The old cell lets go before v->slot is set, because its SetChip(nullptr) clears the slot of
    // the piece it held, which is v. An old cell that already holds another piece is left alone.
    if (previous && previous != this && previous->chip.value.get() == v) previous->SetChip(nullptr);
    v->slot = this;
    WakeAround();
}

void Slot::SetScore(float s) {
    SessionAssistant* session = SessionAssistant::main;
    if (!session) return;
    const int points = Chip::RoundScore(static_cast<float>(SessionAssistant::scoreC) * s);
    session->score += points;
    // The cell's points float up as a plain number (a cell has no colour).
    if (ScoreBubble* bubble = ScoreBubble::Bubbling(points, gameObject))
        if (folder) bubble->transform()->SetParent(folder->transform, true);
}

// A change here can open a straight fall or a diagonal slide for a neighbour on any side, so all
// eight are woken.
void Slot::WakeAround() {
    if (slotGravity) slotGravity->Wake();
    for (int i = 1; i <= 8; ++i)
        if (Slot* n = nearSlot[i]; n && n->slotGravity) n->slotGravity->Wake();
}

void Slot::WakeAll() {
    for (const auto& [c, s] : all)
        if (s->slotGravity) s->slotGravity->Wake();
}

}  // namespace Korvane
