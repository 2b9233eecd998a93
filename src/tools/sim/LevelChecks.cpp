#include "tools/sim/LevelChecks.h"

#include <fmt/format.h>

#include <map>
#include <unordered_set>

namespace sim {

using Korvane::int2;
using Korvane::LevelProblem;
using Korvane::LevelProfile;

void CheckLevel(const LevelProfile& level, std::vector<LevelProblem>& problems) {
    const std::string where = fmt::format("level {}", level.level);
    auto add = [&](std::string message) { problems.push_back({where, std::move(message), false}); };

    if (level.width < 1 || level.width > LevelProfile::maxSize)
        add(fmt::format("\"width\" {} is outside 1..{}", level.width, LevelProfile::maxSize));
    if (level.height < 1 || level.height > LevelProfile::maxSize)
        add(fmt::format("\"height\" {} is outside 1..{}", level.height, LevelProfile::maxSize));
    if (level.colorCount < 1 || level.colorCount > 6)
        add(fmt::format("\"color_count\" {} is outside 1..6", level.colorCount));

    std::unordered_set<int2> cells;
    for (const auto& s : *level.slots) {
        if (!s.position.IsItHit(0, 0, level.width - 1, level.height - 1))
            add(fmt::format("slot {} lies outside the {}x{} board", s.position.ToString(), level.width,
                            level.height));
        if (!cells.insert(s.position).second)
            add(fmt::format("cell {} is listed twice; the first entry is used", s.position.ToString()));
    }
    // A boss with nothing to take, or colours it cannot take, can never be beaten.
    if (Korvane::HasFlag(level.target, Korvane::FieldTarget::Boss)) {
        if (level.targetBossCount < 1) add("a boss level needs \"target_boss_count\" of at least 1");
        if (level.targetBossColorCount < 1 || level.targetBossColorCount > level.colorCount)
            add(fmt::format("\"target_boss_color_count\" {} is outside 1..{} (the level's colours)",
                            level.targetBossColorCount, level.colorCount));
    }
    if (Korvane::HasFlag(level.target, Korvane::FieldTarget::Duel)) {
        int a = 0, b = 0;
        for (const auto& s : *level.slots) {
            a += s.jam == "Jam A";
            b += s.jam == "Jam B";
        }
        if (a == 0 || b == 0) add("a duel level needs cells of both \"Jam A\" and \"Jam B\"");
        if (level.ai_difficult < 0.f || level.ai_difficult > 1.f)
            add(fmt::format("\"ai_difficult\" {} is outside 0..1", level.ai_difficult));
    }
    for (const auto& s : *level.slots)
        if (s.teleport != int2::Null && !cells.contains(s.teleport))
            add(fmt::format("\"teleport\" of slot {} leads to {}, which is not a cell of the level",
                            s.position.ToString(), s.teleport.ToString()));
}

void CheckLevels(const std::vector<std::shared_ptr<LevelProfile>>& levels, bool reportEmpty,
                 std::vector<LevelProblem>& problems) {
    std::map<int, int> seen;
    for (const auto& level : levels) {
        CheckLevel(*level, problems);
        ++seen[level->level];
    }
    for (const auto& [number, count] : seen)
        if (count > 1)
            problems.push_back({fmt::format("level {}", number),
                                fmt::format("appears {} times; the first one is used", count), false});
    if (reportEmpty && levels.empty()) problems.push_back({"", "holds no usable level", false});
}

}  // namespace sim
