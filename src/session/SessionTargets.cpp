// Goals: start values, the recount every 0.33 s and the judgement of each goal bit.
#include <algorithm>

#include "board/LevelProfile.h"
#include "engine/Log.h"
#include "session/BoardCensus.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"

namespace Korvane {

namespace {
constexpr float kTargetSample = 0.33f;

// Every set contains the empty bit, so None is ruled out by name; otherwise it would count as a
// goal of each level.
bool Has(FieldTarget set, FieldTarget bit) { return (set & bit) == bit && bit != FieldTarget::None; }
}  // namespace

// Fills the start value of each goal in sessionType before the first wait, then judges them in a
// loop until the limit is out or all of them are met. targetRoutineIsOver is set last, after a
// final judgement.
engine::Routine SessionAssistant::TargetSessions(FieldTarget sessionType) {
    const LevelProfile* level = LevelProfile::main.get();
    // Without a level only the amounts it would name start at 0; the goals counted on the board
    // still get their real numbers.
    if (!level) engine::Log::Warning("session: target routine without a level; goals start empty");

    if (Has(sessionType, FieldTarget::Block)) blockCountTotal = BoardCensus::Blocks();
    if (Has(sessionType, FieldTarget::Chocolate)) chocolateCountTotal = BoardCensus::Chocolates();
    if (Has(sessionType, FieldTarget::Candle)) cakeCountTotal = BoardCensus::UnlitCandles();
    if (Has(sessionType, FieldTarget::Bag)) bagCountTotal = BoardCensus::Bags();
    if (Has(sessionType, FieldTarget::Lollipop)) lollipopCountTotal = level ? level->targetLollipopCount : 0;
    if (Has(sessionType, FieldTarget::Weed)) weedCountTotal = BoardCensus::Weeds();
    if (Has(sessionType, FieldTarget::Biscuit)) biscuitCountTotal = BoardCensus::Biscuits();
    if (Has(sessionType, FieldTarget::Glass)) glassCountTotal = BoardCensus::Glasses();
    if (Has(sessionType, FieldTarget::Color) && level && level->countOfEachTargetCount) {
        // The level names amounts per colour slot; the board shows them in rotated colours.
        const auto& amounts = *level->countOfEachTargetCount;
        // The shorter length wins, so neither a level with extra amounts nor one with too few is
        // read past its end.
        const size_t n = std::min(amounts.size(), static_cast<size_t>(colorsCount));
        for (size_t i = 0; i < n; ++i) {
            // With colorMask[0] = 3 and amounts[0] = 20, colour 3 gets the 20, provided more than
            // 3 colours are in play.
            const int id = colorMask[i];
            if (id >= 0 && id < colorsCount) countOfEachTargetCount[id] = amounts[i];
        }
    }
    if (Has(sessionType, FieldTarget::SugarDrop)) {
        // This goal counts up from 0 to the level's amount, unlike the others, which count down or
        // are recounted.
        targetSugarDropsCount = 0;
        creatingSugarDropsCount = level ? level->targetSugarDropsCount : 0;
    }
    if (Has(sessionType, FieldTarget::Stone)) stoneCountRemain = level ? level->targetStoneCount : 0;
    // Starts as the full number of coverable cells; the first judgement takes off those already
    // holding "Jam A".
    if (Has(sessionType, FieldTarget::Jam)) jamCountRemain = BoardCensus::Coverable();
    if (Has(sessionType, FieldTarget::Duel)) {
        duelJamAcount = BoardCensus::JamOfType("Jam A");
        duelJamBcount = BoardCensus::JamOfType("Jam B");
        if (SessionHooks::startDuel) SessionHooks::startDuel();
    }
    if (Has(sessionType, FieldTarget::Boss)) bossCountRemain = level ? level->targetBossCount : 0;
    if (Has(sessionType, FieldTarget::Bunny)) bunnyCountRemain = level ? level->targetBunnyCount : 0;

    // Until the first judgement fills reachedTheTargets, CheckReachedTheTarget answers false on an
    // empty map, so the loop is not left early.
    co_await engine::NextFrame();
    while (!(outOfLimit || CheckReachedTheTarget())) {
        co_await engine::Seconds(kTargetSample);
        SetTargetReached(sessionType);
    }
    // If the limit is already out before the first pass, the loop body never runs; this call still
    // leaves a result for each goal.
    SetTargetReached(sessionType);
    targetRoutineIsOver = true;
}

// Judges only the goals in sessionType; a goal outside it gets no entry here and its counter is
// left alone. Several of the tests also refresh the counter they compare, so the panel's numbers
// are as old as the last call.
void SessionAssistant::SetTargetReached(FieldTarget sessionType) {
    const LevelProfile* level = LevelProfile::main.get();
    auto judge = [&](FieldTarget bit, auto reached) {
        if (Has(sessionType, bit)) reachedTheTargets[bit] = reached();
    };

    judge(FieldTarget::Score, [&] { return level && score >= level->firstStarScore; });
    judge(FieldTarget::Biscuit, [&] { return (biscuitCountTotal = BoardCensus::Biscuits()) == 0; });
    judge(FieldTarget::Glass, [&] { return (glassCountTotal = BoardCensus::Glasses()) == 0; });
    judge(FieldTarget::Block, [&] { return (blockCountTotal = BoardCensus::Blocks()) == 0; });
    judge(FieldTarget::Chocolate, [&] { return (chocolateCountTotal = BoardCensus::Chocolates()) == 0; });
    judge(FieldTarget::Candle, [&] { return (cakeCountTotal = BoardCensus::UnlitCandles()) == 0; });
    judge(FieldTarget::Bag, [&] { return (bagCountTotal = BoardCensus::Bags()) == 0; });
    judge(FieldTarget::Lollipop, [&] { return lollipopCountTotal <= 0; });
    judge(FieldTarget::Weed, [&] { return (weedCountTotal = BoardCensus::Weeds()) == 0; });
    // An amount below 0 counts as met too, so collecting more than asked does no harm.
    judge(FieldTarget::Color, [&] {
        return std::none_of(countOfEachTargetCount.begin(), countOfEachTargetCount.end(),
                            [](int c) { return c > 0; });
    });
    judge(FieldTarget::SugarDrop,
          [&] { return targetSugarDropsCount >= (level ? level->targetSugarDropsCount : 0); });
    // With 40 coverable cells and 25 of "Jam A", 15 remain; the goal is met when both counts
    // agree.
    judge(FieldTarget::Jam, [&] {
        const int a = BoardCensus::Coverable();
        const int b = BoardCensus::JamOfType("Jam A");
        jamCountRemain = a - b;
        return a == b;
    });
    judge(FieldTarget::Stone, [&] {
        // With a portion of 0 the pieces on the board are the goal and are recounted here. With
        // any other portion the level's amount from the start routine stands, and this test only
        // reads what is left of it.
        if (!level || level->stonePortion == 0.f) stoneCountRemain = BoardCensus::StonePieces();
        return stoneCountRemain <= 0;
    });
    judge(FieldTarget::Duel, [&] {
        duelJamAcount = BoardCensus::JamOfType("Jam A");
        duelJamBcount = BoardCensus::JamOfType("Jam B");
        // The player has lost every cell: the duel is over.
        if (duelJamAcount == 0) outOfLimit = true;
        return duelJamBcount == 0;
    });
    judge(FieldTarget::Boss, [&] { return bossCountRemain <= 0; });
    judge(FieldTarget::Bunny, [&] {
        // Same rule as for stones: a recount only when the portion is 0.
        if (!level || level->bunnyPortion == 0.f) bunnyCountRemain = BoardCensus::BunnyPieces();
        return bunnyCountRemain <= 0;
    });
}

bool SessionAssistant::CheckReachedTheTarget() const {
    // all_of is true for an empty range, so without this line a session not yet judged would pass
    // as won.
    if (reachedTheTargets.empty()) return false;
    return std::all_of(reachedTheTargets.begin(), reachedTheTargets.end(),
                       [](const auto& entry) { return entry.second; });
}

}  // namespace Korvane
