/*
 * Keeps the session's single instance, puts its state back for a new level, answers small
 * questions for the board and loads the piece tables from JSON. LoadCatalogueFile parses a file
 * and hands it to LoadCatalogue, which passes each list through ReadList with a reader for its
 * entries and then sorts the combinations. Reset and the colour and limit queries take their
 * figures from LevelProfile::main, so the level should be chosen first; without one they use
 * fallback values.
 */
#include "session/SessionAssistant.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "board/Chip.h"
#include "board/Level.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"

namespace Korvane {

SessionAssistant* SessionAssistant::main = nullptr;
int SessionAssistant::moveCountAdj = 0;

namespace {
engine::ResetHook sessionReset([] {
    SessionAssistant::main = nullptr;
    SessionAssistant::moveCountAdj = 0;
});
}  // namespace

SessionAssistant::SessionAssistant() {
    name = "SessionAssistant";
    main = this;
}

SessionAssistant::~SessionAssistant() {
    // Another instance may have taken over main since, and its pointer must survive this one's
    // end.
    if (main == this) main = nullptr;
}

void SessionAssistant::Awake() { SortCombinations(); }

// ---------------------------------------------------------------------------------------------
// Catalogue

namespace {

// Only the name is required. An absent optional key leaves the field's default, while a key of the
// wrong type rejects the whole entry; a half-filled result does no harm because ReadList drops it.
bool ReadChipInfo(const nlohmann::json& j, ChipInfo& out) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return false;
    out.name = j["name"].get<std::string>();
    if (j.contains("contentName")) {
        if (!j["contentName"].is_string()) return false;
        out.contentName = j["contentName"].get<std::string>();
    }
    if (j.contains("color")) {
        if (!j["color"].is_boolean()) return false;
        out.color = j["color"].get<bool>();
    }
    if (j.contains("shirtName")) {
        if (!j["shirtName"].is_string()) return false;
        out.shirtName = j["shirtName"].get<std::string>();
    }
    return true;
}

bool ReadCombination(const nlohmann::json& j, Combinations& out) {
    if (!j.is_object() || !j.contains("chip") || !j["chip"].is_string()) return false;
    out.chip = j["chip"].get<std::string>();
    // True means the field is usable, either read or left at its default because the key is
    // absent. A wrong type gives false and ends the && chain below; a priority of 2.5 is such a
    // case, as it is not an integer.
    auto readInt = [&](const char* key, int& field) {
        if (!j.contains(key)) return true;
        if (!j[key].is_number_integer()) return false;
        field = j[key].get<int>();
        return true;
    };
    auto readBool = [&](const char* key, bool& field) {
        if (!j.contains(key)) return true;
        if (!j[key].is_boolean()) return false;
        field = j[key].get<bool>();
        return true;
    };
    return readInt("priority", out.priority) && readInt("minCount", out.minCount) &&
           readBool("horizontal", out.horizontal) && readBool("vertical", out.vertical) &&
           readBool("square", out.square);
}

bool ReadMix(const nlohmann::json& j, Mix& out) {
    // Presence is tested before any access because operator[] on a const json object is undefined
    // for a missing key.
    if (!j.is_object() || !j.contains("pair") || !j.contains("function")) return false;
    const auto& p = j["pair"];
    if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) return false;
    if (!j["function"].is_string()) return false;
    out.pair = Pair<std::string>(p[0].get<std::string>(), p[1].get<std::string>());
    out.function = j["function"].get<std::string>();
    return true;
}

// Entries gather in a separate vector that replaces the list only after the whole array is read.
// An absent key counts as sound and keeps the current list, but an empty array, or one with
// nothing but damaged entries, leaves the list empty.
template <class T, class Reader>
bool ReadList(const nlohmann::json& catalogue, const char* key, std::vector<T>& list, Reader read) {
    if (!catalogue.contains(key)) return true;
    const auto& arr = catalogue[key];
    if (!arr.is_array()) {
        engine::Log::Warning("catalogue: \"{}\" is not a list; kept the current one", key);
        return false;
    }
    bool sound = true;
    std::vector<T> out;
    for (size_t i = 0; i < arr.size(); ++i) {
        T item;
        if (read(arr[i], item)) {
            out.push_back(std::move(item));
        } else {
            engine::Log::Warning("catalogue: entry {} of \"{}\" is damaged; skipped", i, key);
            sound = false;
        }
    }
    list = std::move(out);
    return sound;
}

}  // namespace

bool SessionAssistant::LoadCatalogue(const nlohmann::json& catalogue) {
    if (!catalogue.is_object()) {
        engine::Log::Warning("catalogue: not an object; nothing loaded");
        return false;
    }
    bool sound = ReadList(catalogue, "chipInfos", chipInfos, ReadChipInfo);
    // The call stands left of && so that it runs even when an earlier list was damaged; the other
    // way round, the remaining lists would be skipped.
    sound = ReadList(catalogue, "combinations", combinations, ReadCombination) && sound;
    sound = ReadList(catalogue, "mixes", mixes, ReadMix) && sound;
    SortCombinations();
    return sound;
}

bool SessionAssistant::LoadCatalogueFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Warning("catalogue: cannot open {}; nothing loaded", path);
        return false;
    }
    nlohmann::json j = engine::ParseJson(in);
    if (j.is_discarded()) {
        engine::Log::Warning("catalogue: {} is not valid JSON; nothing loaded", path);
        return false;
    }
    return LoadCatalogue(j);
}

std::string SessionAssistant::DefaultCataloguePath() {
    return std::string(ZF_DEFAULT_DATA_DIR) + "/scene/catalogue.json";
}

void SessionAssistant::SortCombinations() {
    // Entries of equal priority keep their catalogue order, so that order carries meaning.
    std::stable_sort(combinations.begin(), combinations.end(),
                     [](const Combinations& x, const Combinations& y) { return x.priority < y.priority; });
}

// The pointer leads into chipInfos and holds only until that list is next replaced or changed, for
// example by LoadCatalogue.
const ChipInfo* SessionAssistant::FindChipInfo(const std::string& name) const {
    for (const auto& info : chipInfos)
        if (info.name == name) return &info;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// State

void SessionAssistant::Reset() {
    SessionAssistant* s = main;
    if (!s) return;
    const LevelProfile* level = LevelProfile::main.get();
    const int limit = level ? level->limit : 0;

    s->isPlaying = false;
    s->iteraction = true;
    s->wait = false;
    s->outOfLimit = false;
    s->targetRoutineIsOver = false;
    s->limitationRoutineIsOver = false;
    s->isBurstTime = false;
    // The limit goes into movesCount whatever the level's limitation is; GetResource later picks
    // the counter that applies.
    s->movesCount = limit;
    s->remainMoves = 0;
    // The tournament's clock is set remotely; a timed level of the map keeps its own limit.
    const bool isTournament = !level || level->level == Level::tournamentLevel;
    const int tournament =
        ProjectParameters::main && isTournament ? ProjectParameters::main->tournament_timeleft : 0;
    // A map level with a limit of 60 starts with 60 seconds. The tournament level, or no level at
    // all, takes tournament_timeleft instead, unless that is 0, which falls back to the limit.
    s->timeLeft = static_cast<float>(tournament != 0 ? tournament : limit);
    s->score = 0;
    s->bombsCount = 0.f;
    s->stars = 0;
    s->eventCount = 0;
    s->swapEvent = 0;
    s->lastMovementId = 0;
    s->extraMoveCount = 1;
    s->extraVideoDone = false;
    s->extraBoosterDone = false;
    s->useBooster = BOOSTER_USE::NOTUSED;
    s->countOfEachTargetCount.fill(0);
    s->reachedTheTargets.clear();
    // The target routine sets the counters of the level's goals; the others would otherwise
    // show the previous level's figures until the next level that has them.
    s->blockCountTotal = s->chocolateCountTotal = s->biscuitCountTotal = s->glassCountTotal = 0;
    s->stoneCountRemain = s->jamCountRemain = s->bossCountRemain = s->bunnyCountRemain = 0;
    s->cakeCountTotal = s->bagCountTotal = s->weedCountTotal = s->lollipopCountTotal = 0;
    s->targetSugarDropsCount = s->creatingSugarDropsCount = 0;
    s->duelJamAcount = s->duelJamBcount = 0;
    // swaping, isOnAntifreeze and colorMask are left alone: StartSession and the board own them.
}

bool SessionAssistant::CanIWait() const { return isPlaying && Chip::busyList.empty(); }

void SessionAssistant::RegenColorMask() {
    int level = 1;
    if (LevelProfile::main)
        level = LevelProfile::main->level;
    else
        engine::Log::Warning("session: colour mask asked for with no level chosen; using level 1");
    for (int i = 0; i < colorsCount; ++i) {
        // On level 8, slot 0 gets 7 % 6 = 1 and slot 5 gets 12 % 6 = 0. The remainder takes the
        // sign of the dividend, so a negative level needs the correction below: -4 becomes 2.
        const int v = (level + i - 1) % colorsCount;
        colorMask[i] = v < 0 ? v + colorsCount : v;
    }
}

// Inverse of RegenColorMask, which must have run for the current level: on level 8, id 0 gives
// slot 5. The mask holds each id once, so the first hit is the only one.
int SessionAssistant::GetRestoreColorMask(int id) const {
    for (int i = 0; i < colorsCount; ++i)
        if (colorMask[i] == id) return i;
    return -1;
}

float SessionAssistant::GetResource() const {
    const LevelProfile* level = LevelProfile::main.get();
    // A limit of 0 would divide by zero; such a level has nothing left to measure.
    if (!level || level->limit <= 0) return 1.f;
    // The result is not clamped: a tournament clock of 120 on a limit of 60 gives 2, so callers
    // can't assume a range of 0 to 1.
    if (level->limitation == Limitation::Time) return timeLeft / static_cast<float>(level->limit);
    if (level->limitation == Limitation::Moves)
        return static_cast<float>(movesCount) / static_cast<float>(level->limit);
    return 1.f;
}

}  // namespace Korvane
