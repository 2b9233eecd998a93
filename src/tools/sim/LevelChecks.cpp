/*
 * Inspects parsed levels and appends a readable message for each oddity it finds; it changes no
 * level and stops at no problem. CheckLevels runs CheckLevel on each level and then looks for
 * repeated numbers across the list. CheckLevel tests single fields and cells first, then hands a
 * tally of the starting board from Count to CheckGoals, which compares it with the goals set.
 * Slots must not be null, and where a cell is listed twice the tally follows the first entry.
 */
#include "tools/sim/LevelChecks.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_set>

#include "board/LevelNames.h"

namespace sim {

using Korvane::FieldTarget;
using Korvane::int2;
using Korvane::LevelProblem;
using Korvane::LevelProfile;
namespace names = Korvane::LevelNames;

namespace {

// What the board starts with, counted from the cells (first entry per coordinate).
struct Census {
    std::map<std::string, int> blocks;  // by kind
    std::map<std::string, int> jams;    // by kind
    std::map<std::string, int> pieces;  // starting pieces by name
    int biscuits = 0, glasses = 0, exits = 0, generators = 0;
};

Census Count(const LevelProfile& level) {
    Census c;
    std::unordered_set<int2> seen;
    for (const auto& s : *level.slots) {
        // A repeated coordinate is skipped whole, so a block or jam on the later entry cannot make
        // a goal look reachable.
        if (!seen.insert(s.position).second) continue;
        if (!s.block_type.empty()) ++c.blocks[s.block_type];
        if (!s.jam.empty()) ++c.jams[s.jam];
        if (!s.chip.empty()) ++c.pieces[s.chip];
        // Layers are laid only for their goals; a glass layer takes the place of a biscuit on its cell.
        const bool glass = s.glass_level > 0 && Korvane::HasFlag(level.target, FieldTarget::Glass);
        // With both goals set, a cell with glass and biscuit counts as one glass and no biscuit.
        // With only the Biscuit goal it counts as one biscuit.
        if (glass)
            ++c.glasses;
        else if (s.biscuit_level > 0 && Korvane::HasFlag(level.target, FieldTarget::Biscuit))
            ++c.biscuits;
        if (s.tags && std::find(s.tags->begin(), s.tags->end(), "SugarDrop") != s.tags->end()) ++c.exits;
        c.generators += s.generator;
    }
    return c;
}

// Looks up without inserting; a kind that no cell has counts as 0.
int Of(const std::map<std::string, int>& m, const char* key) {
    const auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}

// Goals that are won before the first move, or that no play can win.
void CheckGoals(const LevelProfile& level, const Census& c, const std::function<void(std::string)>& add) {
    auto has = [&](FieldTarget bit) { return Korvane::HasFlag(level.target, bit); };
    auto metAtStart = [&](const char* goal, const std::string& why) {
        add(fmt::format("the \"{}\" goal is met before the first move: {}", goal, why));
    };
    auto unreachable = [&](const char* goal, const std::string& why) {
        add(fmt::format("the \"{}\" goal cannot be reached: {}", goal, why));
    };

    if (has(FieldTarget::Score) && level.firstStarScore <= 0)
        metAtStart("Score", fmt::format("\"star1\" is {}", level.firstStarScore));
    if (has(FieldTarget::Biscuit) && c.biscuits == 0) metAtStart("Biscuit", "no cell has a biscuit");
    if (has(FieldTarget::Glass) && c.glasses == 0) metAtStart("Glass", "no cell has glass");
    // These goals share their name with the block kind they count, so one string serves as lookup
    // key and as goal name in the message.
    const std::pair<FieldTarget, const char*> blockGoals[] = {{FieldTarget::Block, "Block"},
                                                              {FieldTarget::Chocolate, "Chocolate"},
                                                              {FieldTarget::Weed, "Weed"},
                                                              {FieldTarget::Candle, "Candle"},
                                                              {FieldTarget::Bag, "Bag"}};
    for (const auto& [bit, kind] : blockGoals)
        if (has(bit) && Of(c.blocks, kind) == 0)
            metAtStart(kind, fmt::format("no cell has a \"{}\" block", kind));
    if (has(FieldTarget::Lollipop)) {
        // The target count is tested first: with nothing to collect the goal is already met,
        // whether or not a box exists.
        if (level.targetLollipopCount <= 0)
            metAtStart("Lollipop", fmt::format("\"target_lollipop_count\" is {}", level.targetLollipopCount));
        else if (Of(c.blocks, "KeyBox") == 0)
            unreachable("Lollipop", "no cell has a \"KeyBox\" to release them");
    }
    if (has(FieldTarget::Color)) {
        // Entry i of the list belongs to colour i + 1, and the list must not be null when the goal
        // is set.
        const auto& values = *level.countOfEachTargetCount;
        if (std::none_of(values.begin(), values.end(), [](int v) { return v > 0; }))
            metAtStart("Color", "\"target_color_values\" asks for no piece");
        // Starts at the first colour the level lacks. With 4 colours and values 5, 0, 0, 0, 3, 0
        // it begins at index 4 and reports colour 5. The max keeps a negative count from turning
        // into a huge index that would skip the loop.
        for (size_t i = static_cast<size_t>(std::max(level.colorCount, 0)); i < values.size(); ++i)
            if (values[i] > 0)
                unreachable("Color",
                            fmt::format("\"target_color_values\" asks for colour {}, the level has {} "
                                        "(\"color_count\")",
                                        i + 1, level.colorCount));
    }
    if (has(FieldTarget::SugarDrop)) {
        if (level.targetSugarDropsCount <= 0)
            metAtStart("SugarDrop", fmt::format("\"target_sdrop_count\" is {}", level.targetSugarDropsCount));
        else if (c.exits == 0)
            unreachable("SugarDrop", "no cell is tagged \"SugarDrop\" as an exit");
        else if (c.generators == 0 && Of(c.pieces, "Sugar") == 0)
            unreachable("SugarDrop", "there is no generator to bring the sugar");
    }
    if (has(FieldTarget::Stone)) {
        // A portion above 0 means stones can still come, so then the target count decides. With a
        // portion of 0 and stones on the board neither branch reports, and the target count is not
        // looked at. The Bunny goal below follows the same pattern.
        if (level.stonePortion <= 0.f && Of(c.pieces, "Stone") == 0)
            metAtStart("Stone", "no cell starts with a stone and \"stones\" is 0");
        else if (level.stonePortion > 0.f && level.targetStoneCount <= 0)
            metAtStart("Stone", fmt::format("\"target_stone_count\" is {}", level.targetStoneCount));
    }
    if (has(FieldTarget::Bunny)) {
        if (level.bunnyPortion <= 0.f && Of(c.pieces, "BunnyChip") == 0)
            metAtStart("Bunny", "no cell starts with a bunny and \"bunnyportion\" is 0");
        else if (level.bunnyPortion > 0.f && level.targetBunnyCount <= 0)
            metAtStart("Bunny", fmt::format("\"target_bunny_count\" is {}", level.targetBunnyCount));
    }
    if (has(FieldTarget::Jam) && Of(c.jams, "Jam A") == 0)
        unreachable("Jam", "no cell starts with \"Jam A\" to spread");
    if (has(FieldTarget::Duel)) {
        // Two separate tests, so a board without either jam gets both messages.
        if (Of(c.jams, "Jam B") == 0) add("the \"Duel\" goal has no opponent: no cell starts with \"Jam B\"");
        if (Of(c.jams, "Jam A") == 0) unreachable("Duel", "no cell starts with the player's \"Jam A\"");
    }
    if (has(FieldTarget::Boss)) {
        if (level.targetBossCount <= 0)
            add(fmt::format("the \"Boss\" goal has no opponent: \"target_boss_count\" is {}",
                            level.targetBossCount));
        else if (level.targetBossColorCount < 1 || level.targetBossColorCount > level.colorCount)
            unreachable("Boss",
                        fmt::format("\"target_boss_color_count\" {} is outside 1..{} (\"color_count\")",
                                    level.targetBossColorCount, level.colorCount));
    }
}

}  // namespace

// Appends to problems and keeps what is there, so one list can gather the findings of many levels.
void CheckLevel(const LevelProfile& level, std::vector<LevelProblem>& problems) {
    const std::string where = fmt::format("level {}", level.level);
    auto add = [&](std::string message) { problems.push_back({where, std::move(message), false}); };

    if (level.colorCount < 1 || level.colorCount > 6)
        add(fmt::format("\"color_count\" {} is outside 1..6", level.colorCount));

    // Serves twice: it finds repeated coordinates during the loop and tells afterwards whether a
    // teleport leads to a real cell.
    std::unordered_set<int2> cells;
    for (const auto& s : *level.slots) {
        const std::string cell = fmt::format("slot {}", s.position.ToString());
        // A repeated entry still goes through the checks below, so its own mistakes are reported
        // too.
        if (!cells.insert(s.position).second)
            add(fmt::format("cell {} is listed twice; the first entry is used", s.position.ToString()));
        if (!s.block_type.empty() && !names::Has(names::blocks, s.block_type))
            add(fmt::format("{}: \"block\" \"{}\" is no block kind", cell, s.block_type));
        if (!s.jam.empty() && !names::Has(names::jams, s.jam))
            add(fmt::format("{}: \"jam\" \"{}\" is no jam kind (\"Jam A\" or \"Jam B\")", cell, s.jam));
        if (!s.chip.empty() && !names::Has(names::pieces, s.chip))
            add(fmt::format("{}: \"chip\" \"{}\" is no piece of the catalogue", cell, s.chip));
        // The board knows one tag; any other is dropped when it is built.
        if (s.tags)
            for (const auto& tag : *s.tags)
                if (tag != "SugarDrop")
                    add(fmt::format("{}: tag \"{}\" is no tag the board knows (\"SugarDrop\")", cell, tag));
        // The layers are laid only on levels that count them.
        if (s.biscuit_level > 0 && !Korvane::HasFlag(level.target, FieldTarget::Biscuit))
            add(fmt::format("{}: \"biscuit\" is laid only on a level with the \"Biscuit\" goal", cell));
        if (s.glass_level > 0 && !Korvane::HasFlag(level.target, FieldTarget::Glass))
            add(fmt::format("{}: \"glass_level\" is laid only on a level with the \"Glass\" goal", cell));
        // An unknown jam name was reported above and does not get this second message.
        if (names::Has(names::jams, s.jam) && !Korvane::HasFlag(level.target, FieldTarget::Jam) &&
            !Korvane::HasFlag(level.target, FieldTarget::Duel))
            add(fmt::format("{}: \"jam\" is spread only on a level with the \"Jam\" or \"Duel\" goal", cell));
        // The block level is looked at only where a block is named; on other cells it passes with
        // any value.
        if (!s.block_type.empty() && (s.block_level < 0 || s.block_level > 3))
            add(fmt::format("{}: \"block_level\" {} is outside 0..3", cell, s.block_level));
        if (s.color_id > level.colorCount)
            add(fmt::format("{}: \"color_id\" {} is outside the level's {} colours", cell, s.color_id,
                            level.colorCount));
    }
    if (Korvane::HasFlag(level.target, Korvane::FieldTarget::Duel) &&
        (level.ai_difficult < 0.f || level.ai_difficult > 1.f))
        add(fmt::format("\"ai_difficult\" {} is outside 0..1", level.ai_difficult));
    // Needs a loop of its own: a teleport may lead to a cell listed later, so the set must be
    // complete first. int2::Null means the cell has no teleport.
    for (const auto& s : *level.slots)
        if (s.teleport != int2::Null && !cells.contains(s.teleport))
            add(fmt::format("\"teleport\" of slot {} leads to {}, which is not a cell of the level",
                            s.position.ToString(), s.teleport.ToString()));
    CheckGoals(level, Count(level), add);
}

void CheckLevels(const std::vector<std::shared_ptr<LevelProfile>>& levels, bool reportEmpty,
                 std::vector<LevelProblem>& problems) {
    // An ordered map, so repeated numbers are reported in ascending order after the findings of
    // the single levels.
    std::map<int, int> seen;
    for (const auto& level : levels) {
        CheckLevel(*level, problems);
        ++seen[level->level];
    }
    // One message per number however often it occurs: levels 3, 5, 3, 3 give a single "appears 3
    // times" for level 3.
    for (const auto& [number, count] : seen)
        if (count > 1)
            problems.push_back({fmt::format("level {}", number),
                                fmt::format("appears {} times; the first one is used", count), false});
    // The place is left empty because this concerns the whole text and no level number exists to
    // name.
    if (reportEmpty && levels.empty()) problems.push_back({"", "holds no usable level", false});
}

}  // namespace sim
