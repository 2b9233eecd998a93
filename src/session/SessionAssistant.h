#pragma once
// The session: the state of the level being played and the routines that run it. One instance
// lives for the whole game; SessionAssistant::main points at it.
//
// The class is split over several sources, one per concern, each marked below:
//   SessionAssistant.cpp   state, reset, the small operations the board reads, catalogue loading
//   SessionLifecycle.cpp   StartSession, the limit routines, watchdog, idle animation, base loop,
//                          leaving / restarting / advancing levels
//   SessionTargets.cpp     goal counters, the target routine, judging
//   SessionLevelEnd.cpp    end-of-level burst, win record, lose page, extra moves and time
//   SessionHazards.cpp     weed and glass growth routines
//   SessionSupport.h       pages, sounds, tracking and board questions shared by these sources
//   SessionHooks.h         what the session asks of controllers that join the game later
//   BoardCensus.h          the goal counts read from the cells
//   (matching code)        match analysis, swaps and mixes, solutions, hints, shuffle: see the
//                          section "Matching, swaps, hints and shuffle" at the end of the class.
#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "board/LevelProfile.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "session/ChipInfo.h"
#include "session/Combinations.h"
#include "session/Mix.h"
#include "session/Move.h"
#include "session/Solution.h"

namespace Korvane {

class Chip;
class Slot;

enum class BOOSTER_USE : int32_t { NOTUSED = 0, BOOSTER = 1 };

class SessionAssistant : public engine::Component {
  public:
    using ChipInfo = Korvane::ChipInfo;
    using Combinations = Korvane::Combinations;
    using Mix = Korvane::Mix;

    // The single instance: set when the component is constructed, cleared when it goes.
    static SessionAssistant* main;
    // Points per score unit.
    static constexpr int scoreC = 100;
    // Set by the remote configuration ("ct_moves"); nothing in a level reads it.
    static int moveCountAdj;
    // Number of piece colours.
    static constexpr int colorsCount = 6;

    SessionAssistant();
    ~SessionAssistant() override;

    // Sorts the special-piece table by priority.
    void Awake() override;

    // ------------------------------------------------------------------------------------------
    // State (read and written across the game)
    // ------------------------------------------------------------------------------------------
    bool isPlaying = false;
    bool iteraction = true;
    bool swaping = false;
    bool wait = false;
    bool outOfLimit = false;
    bool targetRoutineIsOver = false;
    bool limitationRoutineIsOver = false;
    bool isBurstTime = false;
    bool isOnAntifreeze = false;
    int movesCount = 0;
    int remainMoves = 0;
    float timeLeft = 0.f;
    int score = 0;
    float bombsCount = 0.f;
    int stars = 0;
    int eventCount = 0;
    int swapEvent = 0;
    int lastMovementId = 0;
    int extraMoveCount = 1;
    bool extraVideoDone = false;
    bool extraBoosterDone = false;
    BOOSTER_USE useBooster = BOOSTER_USE::NOTUSED;
    std::array<int, colorsCount> countOfEachTargetCount{};
    std::map<FieldTarget, bool> reachedTheTargets;
    std::array<int, colorsCount> colorMask{};
    // What StartSession was given, for the routines that decide by them.
    FieldTarget sessionTarget = FieldTarget::None;
    Limitation sessionLimitation = Limitation::Moves;

    // Goal counters (see the target routine).
    int blockCountTotal = 0;
    int chocolateCountTotal = 0;
    int biscuitCountTotal = 0;
    int glassCountTotal = 0;
    int stoneCountRemain = 0;
    int jamCountRemain = 0;
    int bossCountRemain = 0;
    int bunnyCountRemain = 0;
    int cakeCountTotal = 0;
    int bagCountTotal = 0;
    int weedCountTotal = 0;
    int lollipopCountTotal = 0;
    int targetSugarDropsCount = 0;
    int creatingSugarDropsCount = 0;
    // Cells of the player's ("Jam A") and the opponent's ("Jam B") jam on a duel level; the
    // session recounts them at every judgement.
    int duelJamAcount = 0;
    int duelJamBcount = 0;

    // ------------------------------------------------------------------------------------------
    // Scene data: the special-piece table, the piece catalogue, the mix table
    // ------------------------------------------------------------------------------------------
    std::vector<Combinations> combinations;
    std::vector<ChipInfo> chipInfos;
    std::vector<Mix> mixes;

    // Reads "chipInfos", "combinations" and "mixes" from a catalogue object. Each list present and
    // well formed replaces the current one; a damaged entry is logged and skipped, a list of the
    // wrong type is logged and the current list kept. Returns false when anything was damaged.
    bool LoadCatalogue(const nlohmann::json& catalogue);
    // The same from a file; a missing or unreadable file is logged and changes nothing.
    bool LoadCatalogueFile(const std::string& path);
    static std::string DefaultCataloguePath();
    // Stable sort by priority, ascending.
    void SortCombinations();
    // First catalogue entry of that name, or null.
    const ChipInfo* FindChipInfo(const std::string& name) const;

    // ------------------------------------------------------------------------------------------
    // Operations the board reads
    // ------------------------------------------------------------------------------------------
    // Puts main's state back to the values a level starts from. No session: nothing happens.
    static void Reset();
    // A level is playing and no piece is busy.
    bool CanIWait() const;
    void EventCounter() { ++eventCount; }
    // Next movement number.
    int GetMovementID() { return ++lastMovementId; }
    // Colour rotation of the current level: colour slot i -> (level + i - 1) mod 6.
    void RegenColorMask();
    // The colour slot that maps to actual colour id, or -1.
    int GetRestoreColorMask(int id) const;
    // Fraction of the limit still left (1 when there is no limit to measure).
    float GetResource() const;
    // Destruction delays go through here, so a session could stretch them.
    float GetDelayTime(float t) const { return t; }

    // ------------------------------------------------------------------------------------------
    // Lifecycle (SessionLifecycle.cpp)
    // ------------------------------------------------------------------------------------------
    void StartSession(FieldTarget sessionType, Limitation limitationType);
    void PlayReStart();
    void RestartLevel();
    void PlayNextLevel();
    void PlayLevelRoutine(int level);
    void Quit();
    void ShowSettingPopup();
    void Continue();
    void OnApplicationPause(bool pauseStatus);

    engine::Routine MovesLimitRoutine();
    engine::Routine TimeLimitRoutine();
    engine::Routine FieldBombsRoutine();
    engine::Routine AntifreezeRoutine();
    engine::Routine BaseSessionRoutine();
    engine::Routine RandomAnimation();

    // ------------------------------------------------------------------------------------------
    // Targets (SessionTargets.cpp)
    // ------------------------------------------------------------------------------------------
    engine::Routine TargetSessions(FieldTarget sessionType);
    void SetTargetReached(FieldTarget sessionType);
    bool CheckReachedTheTarget() const;
    // Whether the limit running out with the goals missed loses the level (all but the tournament).
    bool LimitCanLose() const;

    // ------------------------------------------------------------------------------------------
    // Level end (SessionLevelEnd.cpp)
    // ------------------------------------------------------------------------------------------
    engine::Routine BurnLastMovesToPowerups();
    engine::Routine CollapseAllPowerups();
    std::vector<Chip*> FindPowerups() const;
    void CompleteWin(bool bUserSkip);
    void ShowLosePopup();
    engine::Routine YouWinMoves();
    engine::Routine YouWinTime();
    // Offers of the page "NoMoreMoves" and the extra-time button: moves for coins (baseSeed is
    // both the price and, divided by 100, the moves), three moves for a rewarded video, 15 seconds
    // for a "time" item. Sharing the game from the result pages.
    void AddExtraMoves(int baseSeed);
    void AddExtraVideoMoves();
    void AddExtraTime();
    void ShareNextLevel();
    engine::Routine ExtraVideoMovesRoutine();
    engine::Routine ShareRoutine();

    // ------------------------------------------------------------------------------------------
    // Spreading hazards (SessionHazards.cpp)
    // ------------------------------------------------------------------------------------------
    engine::Routine IllnessRoutine();
    engine::Routine GlassRoutine();

    // ==========================================================================================
    // Matching, swaps, hints and shuffle — owned by the matching code, in its own sources
    // (SessionMatching.cpp, SessionSwap.cpp, SessionHints.cpp, ...). Add members here, inside
    // this section only: MatchAnaliz, FindSolutions, MatchSolutions, SwapByPlayer(Move, ...),
    // Swap, AnalizSwap, MixChips, ReduceMovesByUser, GetMovesCount, FindHints, ShowHint,
    // Shuffle, RawShuffle and their routines. Types of their own (Solution, Move) go in their own
    // headers under src/session/ and get an alias here, like ChipInfo above.
    //
    // StartSession starts the three routines below, in this order, after the idle animation.
    // ==========================================================================================
    using Solution = Korvane::Solution;
    using Move = Korvane::Move;

    // Match analysis (SessionMatching.cpp). The group that lines through the cell form, or none;
    // a universal piece's colour is changed while it is tried and restored before returning.
    std::optional<Solution> MatchAnaliz(Slot* slot);
    // MatchAnaliz of every cell, in board order.
    std::vector<Solution> FindSolutions();
    // One resolution pass over the groups (sorted in place): destroys, scores, makes special pieces.
    void MatchSolutions(std::vector<Solution>& solutions);

    // Swaps and mixes (SessionSwap.cpp).
    void SwapByPlayer(Chip* a, Chip* b, bool onlyForMatching, bool byAI);
    void SwapByPlayer(const Move& move, bool onlyForMatching, bool byAI);
    engine::Routine SwapByPlayerRoutine(engine::Ref<Chip> a, engine::Ref<Chip> b, bool onlyForMatching,
                                        bool byAI);
    // Instant exchange with fresh movement numbers (the shuffle).
    void Swap(Chip* a, Chip* b);
    // Trial exchange of two cells' pieces; a second call restores the board exactly.
    void AnalizSwap(const Move& move);
    void MixChips(Chip* a, Chip* b);
    void ReduceMovesByUser(int decount);
    int GetMovesCount() const;

    // Solutions, hints and shuffle (SessionHints.cpp).
    std::vector<Move> FindHints();
    void ShowHint(bool bTest);
    engine::Routine Shuffle(bool f, bool showpage);
    void RawShuffle(const std::vector<Slot*>& slots);
    engine::Routine ShowingHintRoutine();
    engine::Routine ShuffleRoutine();
    engine::Routine FindingSolutionsRoutine();
    // What the move search reads of a quiet board (SessionHints.cpp).
    struct HintGrid;

    // A piece whose kind takes only itself when it goes (a simple piece): its potential follows
    // from its cell alone, so it can be asked without building the list of what it takes.
    static bool TakesOnlyItself(const Chip* c);

private:
    std::optional<Solution> AnalizColor(Slot* slot, Chip* start);
    // The group of `start` at `origin` from the pieces walkScratch holds per direction (Top,
    // Bottom, Right, Left, nearest first), or none when they make no line.
    std::optional<Solution> GroupOfWalk(Chip* start, int2 origin);
    // Reused by the analysis so that trying a cell allocates only the group it finds.
    std::array<std::vector<Chip*>, 4> walkScratch;

public:
    // ---- end of the matching section ----
};

}  // namespace Korvane
