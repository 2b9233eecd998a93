/*
 * Turns the chosen level into a playable board and makes the pieces that are added during play. A
 * level start runs as a coroutine: loading page, session reset, CreateField, session start, then
 * the goal page and the field page. CreateField clones the level profile, builds the Field model
 * from it and calls the helpers of the unnamed namespace in a fixed order, since starting pieces
 * depend on blocks and walls depend on finished cells. Cells are found through Slot::all and sit
 * under Slot::folder, which RemoveField destroys as one. The GetNew functions go through
 * MakePiece, which puts the new piece into its cell.
 */
#include "board/FieldAssistant.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/Level.h"
#include "board/Pair.h"
#include "board/Slot.h"
#include "board/SlotGenerator.h"
#include "board/SlotGravity.h"
#include "board/SlotTeleport.h"
#include "board/Utils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "pieces/SUBoosterButton.h"
#include "pieces/SimpleChip.h"
#include "profile/ProjectParameters.h"
#include "services/AdsAssistantS.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

using engine::Vector3;

FieldAssistant* FieldAssistant::main = nullptr;

namespace {
const engine::ResetHook resetMain([] { FieldAssistant::main = nullptr; });

// Tunables of the scene; a board built without them uses unit scales and offsets.
float Param(float ProjectParameters::*field) {
    // The caller names the scale by member pointer, so the check for a missing ProjectParameters
    // is made here once instead of at each use.
    return ProjectParameters::main ? ProjectParameters::main->*field : 1.f;
}

void ShowPage(const std::string& name) {
    if (UIAssistant::main) UIAssistant::main->ShowPage(name);
}

// Ids outside 0 to 5 are pulled to the nearest end, so an id of 9 gives the name at index 5 and
// never reads past it.
std::string ColorName(int id) { return Chip::chipTypes[std::clamp(id, 0, 5)]; }

// Expects the content name without a colour suffix. The comparisons are exact, so a name with a
// colour appended would fall through to chip_scale.
float ChipScaleFor(const std::string& content) {
    using P = ProjectParameters;
    if (content == "UltraColorBomb" || content == "HLineBomb" || content == "VLineBomb" ||
        content == "SimpleBomb" || content == "Ladybird")
        return Param(&P::item_scale);
    if (content == "Sugar") return Param(&P::sugardrop_scale);
    if (content == "Stone") return Param(&P::stone_scale);
    if (content == "BunnyChip") return Param(&P::bunny_scale);
    return Param(&P::chip_scale);
}

// A block type that is not listed here gets the general block_scale, so a new kind needs a line of
// its own only when its scale differs.
float BlockScaleFor(const std::string& kind) {
    using P = ProjectParameters;
    if (kind == "Chocolate") return Param(&P::chocolate_scale);
    if (kind == "Weed") return Param(&P::weed_scale);
    if (kind == "Thorn") return Param(&P::thorn_scale);
    if (kind == "Bag") return Param(&P::bag_scale);
    if (kind == "Candle") return Param(&P::candle_scale);
    if (kind == "KeyBox") return Param(&P::keybox_scale);
    return Param(&P::block_scale);
}

// A missing template is told once per name and build, not once per cell.
class MissingTemplates {
  public:
    // The template name alone is the key. If the same template is missing for a second purpose,
    // the later message is dropped, even though its text would differ.
    void Note(const std::string& name, const char* what) {
        if (told.insert(name).second)
            engine::Log::Warning("board: no template '{}' for {}; those cells are built without it", name,
                                 what);
    }
    void Clear() { told.clear(); }

  private:
    std::set<std::string> told;
};

// Shared by the build helpers and cleared at the start of CreateField, so a template that is still
// missing is reported again for the next board. MakePiece logs directly and does not use it.
MissingTemplates missing;

// Callers must expect nullptr, which means the template could not be made and has been noted. On
// success the object is a child of the cell, so it goes when the board folder is destroyed.
engine::GameObject* Place(const std::string& templ, Slot* slot, const Vector3& local, const Vector3& scale,
                          float angle, const std::string& objectName, const char* what) {
    ContentAssistant* content = ContentAssistant::main;
    engine::GameObject* go = content ? content->GetItem(templ) : nullptr;
    if (!go) {
        missing.Note(templ, what);
        return nullptr;
    }
    go->name = objectName;
    go->transform->SetParent(slot->transform(), false);
    // Position, scale and angle are set after the parenting because they are meant relative to the
    // cell, not to the world.
    go->transform->localPosition = local;
    go->transform->localScale = scale;
    go->transform->localEulerAngles = Vector3(0.f, 0.f, angle);
    return go;
}

// Scales the unit step towards a side. With a step of (0, -1) and k of 0.73 the result is (0,
// -0.73, 0), which is still inside or near the cell as the markers need.
Vector3 Offset(Side s, float k) {
    return Vector3(static_cast<float>(Utils::SideOffsetX(s)), static_cast<float>(Utils::SideOffsetY(s)),
                   0.f) *
           k;
}

// A board cell from its template (the two shades alternate), named and filed under its coordinate;
// nullptr when the template is missing.
Slot* MakeCell(ContentAssistant* content, int2 coord, const Vector3& position) {
    const std::string cellTemplate =
        std::string("SlotEmpty") + (((coord.x + coord.y) % 2 + 2) % 2 ? "1" : "0");
    engine::GameObject* go = content->GetItem(cellTemplate, position);
    Slot* slot = go ? go->GetComponent<Slot>() : nullptr;
    if (!slot) {
        missing.Note(cellTemplate, "board cells");
        // An object without a Slot component is of no use as a cell, so it is destroyed here
        // rather than left loose in the scene. CreateField then skips the coordinate entirely.
        if (go) engine::Destroy(go);
        return nullptr;
    }
    go->name = "Slot_" + std::to_string(coord.x) + "x" + std::to_string(coord.y);
    go->transform->SetParent(Slot::folder->transform, true);
    slot->coord = coord;
    Slot::all.TryAdd(coord, slot);
    return slot;
}

// The generator, the teleport (its marker) and the gravity of a cell.
void SetUpCellMotion(Slot* slot, const SlotSettings& settings) {
    engine::GameObject* go = slot->gameObject;
    if (settings.generator) go->AddComponent<SlotGenerator>();

    const Side g = settings.gravity;
    // A target coordinate alone is not enough: the cell must also carry a teleport component. The
    // marker is shifted towards the gravity side, where pieces leave the cell.
    if (settings.teleport != int2::Null && slot->slotTeleport) {
        slot->slotTeleport->target_postion = settings.teleport;
        Place("Warp", slot, Offset(g, 0.73f), Vector3(1.f), Utils::SideToAngle(g) + 90.f, "Teleport",
              "teleport markers");
    } else if (SlotTeleport* t = slot->slotTeleport.get()) {
        // The cell's reference is cleared before the component is destroyed, so the cell does not
        // hold on to a teleport that is gone. The local pointer keeps it reachable for the destroy
        // call.
        slot->slotTeleport = nullptr;
        engine::DestroyImmediate(t);
    }

    if (slot->slotGravity) slot->slotGravity->gravityDirection = g;
}

// A sugar-drop exit on a tagged cell of a sugar-drop level.
void PlaceSugarExit(Slot* slot, const SlotSettings& settings, FieldTarget target) {
    const Side g = settings.gravity;
    const auto& tags = settings.tags;
    const bool sugarTag = tags && std::find(tags->begin(), tags->end(), "SugarDrop") != tags->end();
    // Both conditions are needed: a tag left in the level text has no effect unless the level's
    // target includes sugar drops.
    if (HasFlag(target, FieldTarget::SugarDrop) && sugarTag) {
        // Set before the marker is made, so the cell is an exit even when the marker's template is
        // missing.
        slot->sugarDropSlot = true;
        if (engine::GameObject* m = Place("SugarDrop", slot, Vector3(0.f), Vector3(0.6f, 0.7f, 0.f),
                                          Utils::SideToAngle(g) + 90.f, "SugarDrop", "sugar exits")) {
            // Just outside the cell on the side the pieces leave by: the gravity's side (the
            // marker itself is turned a quarter further, so its own angle would put it beside).
            float a = std::fmod(Utils::SideToAngle(g), 360.f);
            // Brings the angle into the range the cases use. An angle of -90 stays -90 after fmod
            // and becomes 270 here, which selects the position below the cell. The remainder after
            // rounding turns 360 back into 0.
            if (a < 0.f) a += 360.f;
            switch (static_cast<int>(std::lround(a)) % 360) {
                case 270:
                    m->transform->localPosition = {0.f, -1.331f, 0.f};
                    break;
                case 0:
                    m->transform->localPosition = {1.5f, 0.f, 0.f};
                    break;
                case 180:
                    m->transform->localPosition = {-1.5f, 0.f, 0.f};
                    break;
                case 90:
                    m->transform->localPosition = {0.f, 1.5f, 0.f};
                    break;
                default:
                    break;
            }
        }
    }
}

// The block, the biscuit or glass layer and the jam of a cell.
void PlaceCellLayers(Slot* slot, int2 coord, const SlotSettings& settings, FieldTarget target) {
    const std::string suffix = std::to_string(coord.x) + "x" + std::to_string(coord.y);
    if (!settings.block_type.empty()) {
        const float s = BlockScaleFor(settings.block_type);
        if (engine::GameObject* b = Place(settings.block_type, slot, Vector3(0.f), Vector3(s), 0.f,
                                          settings.block_type + "_" + suffix, "blocks")) {
            if (IBlock* block = b->GetComponent<IBlock>()) {
                // Cell and block are linked to each other and the level is set before Initialize
                // runs, so Initialize can rely on them. Keep this order for the biscuit and glass
                // layers below as well.
                slot->block = block;
                block->slot = slot;
                // The level text may hold a number outside the range; a block_level of 7 becomes 3
                // and a negative one becomes 0.
                block->level = std::clamp(settings.block_level, 0, 3);
                block->Initialize();
            } else {
                engine::Log::Warning("board: template '{}' is no block", settings.block_type);
            }
        }
    }
    // The layer needs the level's target flag as well as a positive layer level, so leftover
    // biscuit numbers do nothing in a level with another goal.
    if (HasFlag(target, FieldTarget::Biscuit) && settings.biscuit_level > 0) {
        const float s = Param(&ProjectParameters::biscuit_scale);
        if (engine::GameObject* b =
                Place("Biscuit", slot, Vector3(0.f), Vector3(s), 0.f, "Biscuit_" + suffix, "biscuits"))
            if (IBiscuit* layer = b->GetComponent<IBiscuit>()) {
                layer->level = settings.biscuit_level;
                layer->slot = slot;
                slot->biscuit = layer;
                layer->Initialize();
            }
    }
    if (HasFlag(target, FieldTarget::Glass) && settings.glass_level > 0) {
        const float s = Param(&ProjectParameters::jam_scale);
        if (engine::GameObject* b =
                Place("Glass", slot, Vector3(0.f, -0.8f, 0.f), Vector3(s), 0.f, "Glass_" + suffix, "glass"))
            if (IBiscuit* layer = b->GetComponent<IBiscuit>()) {
                layer->level = settings.glass_level;
                layer->slot = slot;
                // One layer per cell: the glass takes the biscuit's place, which goes.
                if (IBiscuit* old = slot->biscuit.get()) engine::Destroy(old->gameObject);
                slot->biscuit = layer;
                layer->Initialize();
            }
    }
    if (HasFlag(target, FieldTarget::Jam) || HasFlag(target, FieldTarget::Duel))
        Jam::JamIt(slot, settings.jam);
}

// The level's starting piece of a cell, unless its block holds none.
void PlaceStartPiece(ContentAssistant* content, SessionAssistant* session, Slot* slot,
                     const SlotSettings& settings) {
    IBlock* block = slot->block.get();
    // Reads slot->block, so PlaceCellLayers must have run for this cell. A cell without a block
    // passes; a cell with a block passes only if the block can contain a piece. Without a session
    // there is no table to look the name up in, and the cell stays empty.
    if (!settings.chip.empty() && !(block && !block->CanItContainChip()) && session) {
        if (const ChipInfo* info = session->FindChipInfo(settings.chip)) {
            // Coloured kinds have one template per colour, so the colour name is appended to the
            // content name. The color_id is used as it stands; MaskedColor is not applied here.
            const std::string templ =
                info->contentName + (info->color ? ColorName(settings.color_id) : std::string());
            if (engine::GameObject* piece = content->GetItem(templ)) {
                piece->name = templ;
                piece->transform->SetParent(slot->transform(), false);
                piece->transform->localPosition = Vector3(0.f);
                piece->transform->localScale = Vector3(ChipScaleFor(info->contentName));
                if (Chip* c = piece->GetComponent<Chip>())
                    slot->chip = c;
                else
                    engine::Log::Warning("board: template '{}' is no piece", templ);
            } else {
                missing.Note(templ, "starting pieces");
            }
        }
    }
}

// Walls between cells, teleport targets, and a wall segment on every open side of the board.
void PlaceWalls(const Field& field) {
    // A wall belongs to two cells and is set on both, so that it holds from either direction. The
    // neighbour is fetched before the first SetWall, so the second call does not depend on what
    // the first does to the link. At the edge of the board there is no neighbour and one side is
    // enough.
    for (const int2& c : field.wall_vertical)
        if (Slot* s = Slot::GetSlot(c)) {
            Slot* n = (*s)[Side::Left];
            s->SetWall(Side::Left);
            if (n) n->SetWall(Side::Right);
        }
    for (const int2& c : field.wall_horizontal)
        if (Slot* s = Slot::GetSlot(c)) {
            Slot* n = (*s)[Side::Bottom];
            s->SetWall(Side::Bottom);
            if (n) n->SetWall(Side::Top);
        }
    for (const auto& [c, s] : Slot::all) {
        SlotTeleport* t = s->slotTeleport.get();
        Slot* target = t ? t->target.get() : nullptr;
        if (!target) continue;
        // Pieces enter on the side opposite to the target's gravity, so the marker is shifted to
        // the mirrored side while its angle still follows the gravity.
        const Side tg = target->slotGravity ? target->slotGravity->gravityDirection : Side::Null;
        Place("Warp", target, Offset(Utils::MirrorSide(tg), 0.73f), Vector3(1.f),
              Utils::SideToAngle(tg) + 90.f, "TTarget", "teleport markers");
    }
    std::unordered_set<Pair<int2>> drawn;
    for (const auto& [c, s] : Slot::all)
        for (Side side : Utils::straightSides) {
            // A side with a neighbour is passed over; the rest get a segment. The set remembers
            // the pair of coordinates, so a pair that was already drawn gets no second segment.
            if ((*s)[side]) continue;
            if (!drawn.insert(Pair<int2>(c, c + side)).second) continue;
            const bool upright = side == Side::Top || side == Side::Bottom;
            Place("Wall", s, Offset(side, 0.8f), Vector3(1.f), upright ? 90.f : 0.f,
                  "Wall_" + std::string(EnumCommon::GetName(side)), "walls");
        }
}

}  // namespace

FieldAssistant::FieldAssistant() { name = "FieldAssistant"; }

FieldAssistant::~FieldAssistant() {
    // If another instance has taken over main, the hook now serves that one and must stay in
    // place.
    if (main == this) {
        main = nullptr;
        Level::startLevelHook = nullptr;
    }
}

void FieldAssistant::Awake() {
    main = this;
    // The hook captures nothing and looks up main when it is called, so it does nothing once main
    // has been cleared.
    Level::startLevelHook = [] {
        if (FieldAssistant::main) FieldAssistant::main->StartLevel();
    };
}

// --- level start ------------------------------------------------------------------------------

void FieldAssistant::StartLevel() {
    // A level chosen while another is starting replaces it.
    if (levelRoutine.IsRunning()) StopCoroutine(levelRoutine);
    levelRoutine = StartCoroutine(StartLevelRoutine());
}

engine::Routine FieldAssistant::StartLevelRoutine() {
    // Stays true across all the waits below until the session has started. If StartLevel stops
    // this routine midway, the replacement sets the flag again and clears it at its own end.
    startingLevel = true;
    ShowPage("Loading");
    co_await Utils::WaitFor([] { return CPanel::uiAnimation == 0; }, 0.f);
    if (AdsAssistantS::main)
        AdsAssistantS::main->ShowInterstitial(AdsAssistantS::Placement::Level_Start, false);
    SessionAssistant* session = SessionAssistant::main;
    // The session is disabled while the board is incomplete and enabled again after CreateField
    // has finished, several frames later.
    if (session) session->SetEnabled(false);
    SessionAssistant::Reset();
    co_await CreateField();
    // Fetched again because frames have passed since the first lookup and the earlier pointer may
    // be out of date. The level is held by shared_ptr for the rest of the routine.
    session = SessionAssistant::main;
    const std::shared_ptr<LevelProfile> level = LevelProfile::main;
    if (session) {
        session->SetEnabled(true);
        session->eventCount += 1;
        // With no level chosen, CreateField returns early and this is skipped too: the session is
        // enabled but not started, and the field page still follows.
        if (level) session->StartSession(level->target, level->limitation);
    }
    startingLevel = false;
    // A tutorial the player has seen is not shown again.
    if (level && SessionHooks::filterTutorial) SessionHooks::filterTutorial(*level);
    const bool tutorial = level && level->tutorial != TutorialType::NONE;
    StartFieldRoutine(tutorial ? "Tutorial" : "Field");
}

void FieldAssistant::StartFieldRoutine(const std::string& page) { StartCoroutine(FieldRoutine(page)); }

// The page name is taken by value because the coroutine outlives the call that starts it; a
// reference could dangle after the first wait.
engine::Routine FieldAssistant::FieldRoutine(std::string page) {
    const LevelProfile* level = LevelProfile::main.get();
    if (level) ShowPage(level->limitation == Limitation::Time ? "GoalTime" : "GoalMoves");
    // The goal page is given time to finish its animation before the next page replaces it.
    co_await Utils::WaitFor([] { return CPanel::uiAnimation == 0; }, 0.f);
    ShowPage(page);
}

// --- board build ------------------------------------------------------------------------------

void FieldAssistant::RemoveField() {
    // Cells and what was placed in them are children of the folder, so destroying it removes the
    // whole board. The folder reference and Slot::all are cleared at once, so lookups find no
    // cells of the old board.
    if (engine::GameObject* f = Slot::folder.get()) engine::Destroy(f);
    Slot::folder = nullptr;
    Slot::all.clear();
}

engine::Routine FieldAssistant::CreateField() {
    // 1. a fresh model and folder
    RemoveField();
    missing.Clear();
    if (!LevelProfile::main) {
        engine::Log::Error("board: no level chosen; nothing to build");
        co_return;
    }
    // The board is built from a copy, so changes made to this profile during the build do not
    // reach LevelProfile::main. The local shared_ptr keeps the copy alive over the frame waits.
    const std::shared_ptr<LevelProfile> profile = LevelProfile::main->GetClone();
    field = std::make_unique<Field>(*profile);
    Slot::folder = engine::GameObject::Create("Slots");
    Slot::all.clear();
    const float offset = Param(&ProjectParameters::slot_offset);
    // The distance between the centres of the first and last cells; subtracting half of it centres
    // the board on the origin. With a width of 9 and an offset of 1 the extent is 8, so column 0
    // lies at -4 and column 8 at 4.
    const Vector3 extent = Vector3(field->width - 1, field->height - 1, 0) * offset;
    const FieldTarget target = profile->target;
    co_await engine::NextFrame();

    // 2. cells, their layers and starting pieces
    ContentAssistant* content = ContentAssistant::main;
    SessionAssistant* session = SessionAssistant::main;
    for (const auto& [coord, settings] : field->slots) {
        // The folder is checked because a frame has passed since it was created and RemoveField
        // may have run in the meantime.
        if (!Slot::folder || !content) break;
        const Vector3 position = Vector3(coord.x, coord.y, 0) * offset - extent * 0.5f;
        Slot* slot = MakeCell(content, coord, position);
        if (!slot) continue;
        // For each cell the layers come before the starting piece, because the piece is left out
        // when the block cannot contain one.
        SetUpCellMotion(slot, settings);
        PlaceSugarExit(slot, settings, target);
        PlaceCellLayers(slot, coord, settings, target);
        PlaceStartPiece(content, session, slot, settings);
    }
    // Runs after the loop, when the cells are all filed, and before PlaceWalls, which asks them
    // for neighbours and teleport targets.
    Slot::Initialize();
    co_await engine::NextFrame();

    // 3. walls, teleport targets, wall segments
    PlaceWalls(*field);
    co_await engine::NextFrame();

    // 4. which cells the generators feed
    SlotGravity::InitReshading();
    co_await engine::NextFrame();

    // 5. the equipped start boosters
    if (Slot::folder) SUBoosterButton::Generate(Slot::folder->transform);
    co_await engine::NextFrame();
}

// --- creation operations ----------------------------------------------------------------------

int FieldAssistant::MaskedColor(int logical) const {
    const SessionAssistant* s = SessionAssistant::main;
    const int c = std::clamp(logical, 0, 5);
    // The mask translates a logical colour into the one shown on this board. A logical 7 is first
    // limited to 5 and then becomes colorMask[5]; without a session the limited value is used
    // directly.
    return s ? s->colorMask[c] : c;
}

// Common end of the creation functions. A coordinate without a cell is allowed: the piece is made
// at the given position, returned and put into no cell.
Chip* FieldAssistant::MakePiece(const std::string& templateName, const std::string& objectName, int2 coord,
                                const Vector3& position, float scale) {
    ContentAssistant* content = ContentAssistant::main;
    engine::GameObject* go = content ? content->GetItem(templateName, position) : nullptr;
    if (!go) {
        engine::Log::Warning("board: no template '{}'; no piece made", templateName);
        return nullptr;
    }
    go->name = objectName;
    Chip* c = go->GetComponent<Chip>();
    if (!c) {
        engine::Log::Warning("board: template '{}' is no piece", templateName);
        engine::Destroy(go);
        return nullptr;
    }
    Slot* cell = Slot::GetSlot(coord);
    if (cell) {
        // A new piece appears where the old one currently is, which may be off the cell's centre
        // while it moves, so the position argument is overridden here. This function itself does
        // not destroy the old piece.
        if (Chip* old = cell->chip) go->transform->SetPosition(old->transform()->position());
        cell->chip = c;
    }
    go->transform->localScale = Vector3(scale);
    return c;
}

// The id is the actual colour, already masked where that is needed. The generator functions below
// do the masking before they call this.
Chip* FieldAssistant::GetNewSimpleChip(int2 coord, const Vector3& position, int id) {
    const std::string color = ColorName(id);
    return MakePiece("SimpleChip" + color, "Chip_" + color, coord, position,
                     Param(&ProjectParameters::chip_scale));
}

Chip* FieldAssistant::GetNewBunnyChip(int2 coord, const Vector3& position, int id) {
    const std::string color = ColorName(id);
    return MakePiece("BunnyChip" + color, "Buddy_" + color, coord, position,
                     Param(&ProjectParameters::bunny_scale));
}

Chip* FieldAssistant::GetSugarChip(int2 coord, const Vector3& position) {
    return MakePiece("Sugar", "Sugar", coord, position, Param(&ProjectParameters::sugardrop_scale));
}

// The last parameter is accepted but not used, so stones do not differ by level here.
Chip* FieldAssistant::GetNewStone(int2 coord, const Vector3& position, int) {
    return MakePiece("Stone", "Stone", coord, position, Param(&ProjectParameters::stone_scale));
}

Chip* FieldAssistant::GetNewBomb(int2 coord, const std::string& powerup, const Vector3& position, int id) {
    const SessionAssistant* session = SessionAssistant::main;
    const ChipInfo* info = session ? session->FindChipInfo(powerup) : nullptr;
    // An unknown powerup name, or no session to look it up in, gives nullptr without a log line.
    // For a powerup that has no colour the id is ignored.
    if (!info) return nullptr;
    const std::string templ = info->contentName + (info->color ? ColorName(id) : std::string());
    return MakePiece(templ, templ, coord, position, Param(&ProjectParameters::item_scale));
}

Chip* FieldAssistant::GetNewSimpleGeneratorChip(int2 coord, const Vector3& position, int preGId) {
    if (!field) return nullptr;
    // The model picks a logical colour and the mask turns it into the actual one, which is both
    // counted and used for the template. If the model picks 2 and colorMask[2] is 4, colour 4 is
    // counted and shown.
    const int actual = MaskedColor(field->GetNewChipId(preGId));
    field->IncChipsCount(actual);
    return GetNewSimpleChip(coord, position, actual);
}

Chip* FieldAssistant::GetNewBuddyGeneratorChip(int2 coord, const Vector3& position, int preGId) {
    if (!field) return nullptr;
    const int actual = MaskedColor(field->GetNewChipId(preGId));
    field->IncChipsCount(actual);
    return GetNewBunnyChip(coord, position, actual);
}

Chip* FieldAssistant::AddPowerup(int2 coord, const std::string& powerup) {
    Slot* cell = Slot::GetSlot(coord);
    if (!cell) return nullptr;
    Chip* old = cell->chip;
    // The powerup inherits the colour of the piece it replaces, so the id must be read before that
    // piece is destroyed below. An empty cell gets a random colour.
    const int id = old ? old->id : engine::Random::Range(0, 6);
    if (old) {
        engine::DestroyImmediate(old->gameObject);
        const SessionAssistant* session = SessionAssistant::main;
        if (session && session->extraBoosterDone && ContentAssistant::main)
            if (engine::GameObject* fx =
                    ContentAssistant::main->GetItem("PuzzleEffect", cell->transform()->position())) {
                fx->transform->SetParent(cell->transform(), true);
                // The effect is a child of the cell and removes itself after 1.5 seconds, so
                // nobody has to keep track of it.
                engine::Destroy(fx, 1.5f);
            }
    }
    return GetNewBomb(cell->coord, powerup, cell->transform()->position(), id);
}

Chip* FieldAssistant::AddPowerup(const std::string& powerup) {
    if (!Slot::folder) return nullptr;
    std::vector<Chip*> candidates;
    // Candidates are the simple pieces on the board that are not busy, so existing powerups that
    // lack this component are not replaced. The chosen piece supplies just the coordinate; the
    // other overload does the replacement.
    for (SimpleChip* s : Slot::folder->GetComponentsInChildren<SimpleChip>())
        if (Chip* c = s->chip(); c && !c->busy) candidates.push_back(c);
    if (candidates.empty()) return nullptr;
    Chip* chosen = Utils::GetRandom(candidates);
    Slot* s = chosen->slot.get();
    return s ? AddPowerup(s->coord, powerup) : nullptr;
}

void FieldAssistant::BiscuitCrush(int2 coord) {
    Slot* s = Slot::GetSlot(coord);
    // A block shields the layer beneath it: while the cell has one, the biscuit is not touched.
    if (!s || s->block) return;
    if (IBiscuit* b = s->biscuit.get()) b->Crush();
}

void FieldAssistant::BlockCrush(int2 coord, bool radius, bool force) {
    if (radius)
        for (Side side : Utils::straightSides) {
            Slot* n = Slot::GetSlot(coord + side);
            if (!n) continue;
            // A neighbouring block is hit only if it agrees to be crushed from the side, whereas
            // the block on the cell itself, further down, is hit without that question. The
            // neighbours are handled directly and not through this function, so the effect does
            // not spread further.
            if (IBlock* b = n->block.get(); b && b->CanBeCrushedByNearSlot()) b->BlockCrush(force);
            if (Chip* c = n->chip; c && c->IsStone()) c->DestroyChip();
        }
    if (Slot* s = Slot::GetSlot(coord))
        if (IBlock* b = s->block.get()) b->BlockCrush(force);
}

}  // namespace Korvane
