/*
 * Checks the state a SessionAssistant holds when a session is reset or started, and the tables it
 * loads from a catalogue. The fixture puts a session and its parameters into a fresh world and
 * points LevelProfile::main at a new profile; the tests then write public fields, call a method
 * and read the fields back. Two statics, SessionAssistant::main and LevelProfile::main, carry
 * shared state, so clearing one gives the no-session or no-level result. The catalogue tests use
 * small JSON texts first and the default file last, with row order mattering because lookups take
 * the first row that fits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "board/LevelProfile.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "session/SessionAssistant.h"
#include "support/TestJson.h"

using namespace Korvane;

namespace {

class SessionState : public ::testing::Test {
  protected:
    // Both components sit on one object of the new world. The profile is replaced here for each
    // test, which is why a test may drop LevelProfile::main or change its limit and level without
    // putting them back.
    void SetUp() override {
        world = std::make_unique<engine::World>();
        auto* go = engine::GameObject::Create("Session");
        params = go->AddComponent<ProjectParameters>();
        session = go->AddComponent<SessionAssistant>();
        profile = std::make_shared<LevelProfile>();
        LevelProfile::main = profile;
    }
    // Resetting an already empty unique_ptr does nothing, so tests that end the world themselves
    // can still pass through here.
    void TearDown() override { world.reset(); }

    std::unique_ptr<engine::World> world;
    // Plain pointers to components that the world keeps alive: after world.reset() neither may be
    // dereferenced.
    ProjectParameters* params = nullptr;
    SessionAssistant* session = nullptr;
    std::shared_ptr<LevelProfile> profile;
};

// A helper routine that would keep running if nothing stopped it.
engine::Routine CountFrames(int* frames) {
    // The count goes up before each suspension, so it grows by one per resume and stays still only
    // once the routine has been stopped from outside.
    while (true) {
        ++*frames;
        co_await engine::NextFrame();
    }
}

}  // namespace

TEST_F(SessionState, MainIsSetOnCreationAndClearedWithTheWorld) {
    EXPECT_EQ(SessionAssistant::main, session);
    EXPECT_EQ(session->extraMoveCount, 1);
    EXPECT_TRUE(session->iteraction);
    EXPECT_FALSE(session->isPlaying);
    // From here on session dangles, so only the static is read. It has to become null with the
    // world, or later lookups would go through a dead session.
    world.reset();
    EXPECT_EQ(SessionAssistant::main, nullptr);
}

// Each field first gets a value that differs from the one expected afterwards, so a field the
// reset forgets shows up. The last three checks cover the opposite mistake, a reset that touches
// too much: swaping, isOnAntifreeze and colorMask must keep their dirty values.
TEST_F(SessionState, ResetRestoresEveryFieldAndLeavesTheBoardOwnedOnes) {
    profile->limit = 25;
    // With zero tournament time the reset falls back to the level's limit, so the one limit of 25
    // feeds both movesCount and timeLeft below.
    params->tournament_timeleft = 0;
    // A rotated order rather than 0 to 5, so a reset that put the plain order back would be
    // noticed.
    session->colorMask = {3, 4, 5, 0, 1, 2};
    // Dirty everything.
    session->isPlaying = true;
    session->iteraction = false;
    session->swaping = true;
    session->wait = true;
    session->outOfLimit = true;
    session->targetRoutineIsOver = true;
    session->limitationRoutineIsOver = true;
    session->isBurstTime = true;
    session->isOnAntifreeze = true;
    session->movesCount = 3;
    session->remainMoves = 7;
    session->timeLeft = 2.5f;
    session->score = 1234;
    session->bombsCount = 12.3f;
    session->stars = 2;
    session->eventCount = 40;
    session->swapEvent = 9;
    session->lastMovementId = 88;
    session->extraMoveCount = 4;
    session->extraVideoDone = true;
    session->extraBoosterDone = true;
    session->useBooster = BOOSTER_USE::BOOSTER;
    session->countOfEachTargetCount = {1, 2, 3, 4, 5, 6};
    session->reachedTheTargets[FieldTarget::Score] = true;
    session->blockCountTotal = 5;
    session->targetSugarDropsCount = 2;
    session->creatingSugarDropsCount = 3;

    SessionAssistant::Reset();

    EXPECT_FALSE(session->isPlaying);
    EXPECT_TRUE(session->iteraction);
    EXPECT_FALSE(session->wait);
    EXPECT_FALSE(session->outOfLimit);
    EXPECT_FALSE(session->targetRoutineIsOver);
    EXPECT_FALSE(session->limitationRoutineIsOver);
    EXPECT_FALSE(session->isBurstTime);
    EXPECT_EQ(session->movesCount, 25);
    // Unlike movesCount, this one does not take the limit: it goes from 7 to 0, not to 25.
    EXPECT_EQ(session->remainMoves, 0);
    EXPECT_FLOAT_EQ(session->timeLeft, 25.f);  // no tournament time: the level's limit
    EXPECT_EQ(session->score, 0);
    EXPECT_FLOAT_EQ(session->bombsCount, 0.f);
    EXPECT_EQ(session->stars, 0);
    EXPECT_EQ(session->eventCount, 0);
    EXPECT_EQ(session->swapEvent, 0);
    EXPECT_EQ(session->lastMovementId, 0);
    // Goes back to one, the value a new session is created with, and not to zero like the counters
    // around it.
    EXPECT_EQ(session->extraMoveCount, 1);
    EXPECT_FALSE(session->extraVideoDone);
    EXPECT_FALSE(session->extraBoosterDone);
    EXPECT_EQ(session->useBooster, BOOSTER_USE::NOTUSED);
    EXPECT_EQ(session->countOfEachTargetCount, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    // The map is emptied, not merely set to false: the Score entry made above must be gone.
    EXPECT_TRUE(session->reachedTheTargets.empty());
    EXPECT_EQ(session->blockCountTotal, 0);
    EXPECT_EQ(session->targetSugarDropsCount, 0);
    EXPECT_EQ(session->creatingSugarDropsCount, 0);
    // Not the reset's business.
    EXPECT_TRUE(session->swaping);
    EXPECT_TRUE(session->isOnAntifreeze);
    EXPECT_EQ(session->colorMask, (std::array<int, 6>{3, 4, 5, 0, 1, 2}));
}

// The two clocks get different values, 45 and 90, so the result tells which one was used. The
// first reset runs with the profile's initial level, which counts as the tournament; the second
// changes only the level to 7 and timeLeft goes from 45 to 90. The moves come from the limit even
// in the tournament.
TEST_F(SessionState, ResetTakesTheTournamentTimeOnTheTournamentLevelOnly) {
    profile->limit = 90;
    params->tournament_timeleft = 45;
    SessionAssistant::Reset();
    EXPECT_FLOAT_EQ(session->timeLeft, 45.f);
    EXPECT_EQ(session->movesCount, 90);
    // A timed level of the map runs on its own clock.
    profile->level = 7;
    SessionAssistant::Reset();
    EXPECT_FLOAT_EQ(session->timeLeft, 90.f);
}

TEST_F(SessionState, ResetWithoutALevelStartsFromNothing) {
    // With no profile there is no limit to read, and the reset must treat it as zero instead of
    // dereferencing null. The 5 moves set below prove that the old count is overwritten.
    LevelProfile::main.reset();
    params->tournament_timeleft = 0;
    session->movesCount = 5;
    SessionAssistant::Reset();
    EXPECT_EQ(session->movesCount, 0);
    EXPECT_FLOAT_EQ(session->timeLeft, 0.f);
}

// Slot i holds (level - 1 + i) modulo 6. Level 3 starts at 2, level 7 is back at 0, and level 1005
// starts at 1004 mod 6 = 2. For level 0 the start is -1, which must wrap to 5, and for level -4 it
// is -5, which wraps to 1; the plain C++ remainder would give negative colours there.
TEST_F(SessionState, ColorMaskRotatesWithTheLevelNumber) {
    struct Case {
        int level;
        std::array<int, 6> mask;
    };
    const Case cases[] = {
        {1, {0, 1, 2, 3, 4, 5}},    {2, {1, 2, 3, 4, 5, 0}}, {3, {2, 3, 4, 5, 0, 1}}, {7, {0, 1, 2, 3, 4, 5}},
        {1005, {2, 3, 4, 5, 0, 1}}, {0, {5, 0, 1, 2, 3, 4}},  // the remainder stays non-negative
        {-4, {1, 2, 3, 4, 5, 0}},
    };
    for (const auto& c : cases) {
        profile->level = c.level;
        session->RegenColorMask();
        EXPECT_EQ(session->colorMask, c.mask) << "level " << c.level;
    }
}

// The inverse takes a masked colour and returns the slot holding it. Level 3 gives the mask 2 3 4
// 5 0 1, where colour 0 stands in slot 4. A colour found in no slot gives -1, so callers must
// check before using the result as an index.
TEST_F(SessionState, RestoreColorMaskInvertsTheRotation) {
    profile->level = 3;
    session->RegenColorMask();
    EXPECT_EQ(session->GetRestoreColorMask(0), 4);
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(session->GetRestoreColorMask(session->colorMask[slot]), slot);
    EXPECT_EQ(session->GetRestoreColorMask(10), -1);  // universal colour
    EXPECT_EQ(session->GetRestoreColorMask(-1), -1);
}

// The share is movesCount / limit or timeLeft / limit, depending on the limitation: 5 of 20 moves
// and 15 of 60 seconds both give 0.25. In the rows with a nonzero limit the quantity that should
// be ignored is set to 99, so reading the wrong one gives a share far off. A zero limit or an
// absent level yields 1, which also avoids a division by zero.
TEST_F(SessionState, ResourceIsTheShareOfTheLimitLeft) {
    struct Case {
        bool haveLevel;
        Limitation limitation;
        int limit;
        int moves;
        float time;
        float expected;
    };
    const Case cases[] = {
        {true, Limitation::Moves, 20, 5, 99.f, 0.25f}, {true, Limitation::Moves, 20, 0, 99.f, 0.f},
        {true, Limitation::Time, 60, 99, 15.f, 0.25f}, {true, Limitation::Time, 60, 99, 60.f, 1.f},
        {true, Limitation::Moves, 0, 5, 0.f, 1.f},  // nothing to measure against
        {false, Limitation::Moves, 0, 5, 0.f, 1.f},
    };
    for (const auto& c : cases) {
        if (c.haveLevel) {
            LevelProfile::main = profile;
            profile->limitation = c.limitation;
            profile->limit = c.limit;
        } else {
            LevelProfile::main.reset();
        }
        session->movesCount = c.moves;
        session->timeLeft = c.time;
        EXPECT_FLOAT_EQ(session->GetResource(), c.expected)
            << "limit " << c.limit << " moves " << c.moves << " time " << c.time;
    }
}

// GetMovementID raises the counter and returns the new value, so the first number is 1 and
// lastMovementId equals the number handed out last.
TEST_F(SessionState, CountersAndMovementNumbers) {
    EXPECT_EQ(session->GetMovementID(), 1);
    EXPECT_EQ(session->GetMovementID(), 2);
    EXPECT_EQ(session->lastMovementId, 2);
    session->EventCounter();
    session->EventCounter();
    EXPECT_EQ(session->eventCount, 2);
    EXPECT_FLOAT_EQ(session->GetDelayTime(0.35f), 0.35f);
}

TEST_F(SessionState, CanIWaitNeedsAPlayingSession) {
    session->isPlaying = false;
    EXPECT_FALSE(session->CanIWait());
    session->isPlaying = true;
    EXPECT_TRUE(session->CanIWait());
}

TEST_F(SessionState, StartSessionStopsTheOldRoutinesAndClearsAStuckSwap) {
    int frames = 0;
    session->StartCoroutine(CountFrames(&frames));
    world->Step(1.f / 60.f);
    const int before = frames;
    // Without this the test could pass for the wrong reason: a routine that never ran would also
    // show an unchanged count at the end.
    ASSERT_GT(before, 0);
    // Stands for a swap whose routine was cut off before it could lower the flag. Reset alone
    // leaves swaping as it is, so StartSession has to clear it, or further swaps would be refused.
    session->swaping = true;

    session->StartSession(FieldTarget::Score, Limitation::Moves);
    for (int i = 0; i < 5; ++i) world->Step(1.f / 60.f);

    EXPECT_EQ(frames, before);
    EXPECT_TRUE(session->isPlaying);
    EXPECT_FALSE(session->swaping);
}

// ---------------------------------------------------------------------------------------------
// Catalogue

TEST_F(SessionState, CatalogueLoadsEntriesAndSkipsDamagedOnes) {
    engine::LogCapture log;
    // Each list has one damaged entry: a chip without a name, a combination whose priority is
    // text, and a pair with a single name. Entries are counted from zero, so the third one is
    // reported as entry 2.
    const auto j = Korvane::test::Json(R"({
        "chipInfos": [ {"name": "SimpleChip", "contentName": "SimpleChip"},
                       {"name": "Sugar", "contentName": "Sugar", "color": false},
                       {"contentName": "NoName"} ],
        "combinations": [ {"priority": 5, "chip": "B", "horizontal": true, "vertical": false},
                          {"priority": 1, "chip": "A", "minCount": 6},
                          {"priority": "x", "chip": "C"} ],
        "mixes": [ {"pair": ["ColorBomb", "SimpleBomb"], "function": "ColorMix"},
                   {"pair": ["OnlyOne"], "function": "Broken"} ]
    })");
    // False here means that something was skipped, not that nothing was loaded: the sound entries
    // around the damaged ones are kept.
    EXPECT_FALSE(session->LoadCatalogue(j));
    EXPECT_TRUE(log.Contains("entry 2 of \"chipInfos\""));
    EXPECT_TRUE(log.Contains("entry 2 of \"combinations\""));
    EXPECT_TRUE(log.Contains("entry 1 of \"mixes\""));

    ASSERT_EQ(session->chipInfos.size(), 2u);
    EXPECT_TRUE(session->chipInfos[0].color);
    EXPECT_FALSE(session->chipInfos[1].color);
    // The result points into the chipInfos vector itself, so it stays valid only until that vector
    // is reloaded or grows.
    EXPECT_EQ(session->FindChipInfo("Sugar"), &session->chipInfos[1]);
    EXPECT_EQ(session->FindChipInfo("Stone"), nullptr);

    ASSERT_EQ(session->combinations.size(), 2u);
    // A comes second in the text but has priority 1 against 5, so it moves to the front. It also
    // shows the defaults for keys left out: both directions true, square false.
    EXPECT_EQ(session->combinations[0].chip, "A");  // sorted by priority
    EXPECT_EQ(session->combinations[0].minCount, 6);
    EXPECT_TRUE(session->combinations[0].horizontal);
    EXPECT_TRUE(session->combinations[0].vertical);
    EXPECT_FALSE(session->combinations[0].square);
    EXPECT_EQ(session->combinations[1].minCount, 4);  // default
    EXPECT_FALSE(session->combinations[1].vertical);

    ASSERT_EQ(session->mixes.size(), 1u);
}

TEST_F(SessionState, CatalogueKeepsAListGivenInTheWrongShape) {
    // A row that is there beforehand shows whether a failed load clears the list. Neither an
    // object in place of the list nor a file that cannot be opened may remove it.
    session->mixes.push_back(Mix{{"A", "B"}, "SimpleMix"});
    engine::LogCapture log;
    EXPECT_FALSE(session->LoadCatalogue(Korvane::test::Json(R"({"mixes": {"a": 1}})")));
    EXPECT_TRUE(log.Contains("\"mixes\" is not a list"));
    ASSERT_EQ(session->mixes.size(), 1u);
    EXPECT_FALSE(session->LoadCatalogueFile("/nonexistent/catalogue.json"));
    EXPECT_EQ(session->mixes.size(), 1u);
}

TEST_F(SessionState, MixLookupIsUnorderedAndTakesTheFirstRow) {
    session->mixes = {Mix{{"ColorBomb", "SimpleBomb"}, "ColorMix"}, Mix{{"SimpleBomb", "ColorBomb"}, "Other"},
                      Mix{{"SimpleBomb", "SimpleBomb"}, "SimpleMix"}};
    // Row 1 has the names in exactly the order asked for, yet row 0 must win because it also fits
    // when reversed. The row keeps its own order, so pair.a stays ColorBomb whatever order the
    // caller used.
    const Mix* m = Mix::FindMix("SimpleBomb", "ColorBomb");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->function, "ColorMix");
    EXPECT_EQ(m->pair.a, "ColorBomb");
    EXPECT_TRUE(Mix::ContainsThisMix("SimpleBomb", "SimpleBomb"));
    EXPECT_FALSE(Mix::ContainsThisMix("SimpleBomb", "SimpleChip"));
    EXPECT_TRUE(session->mixes[2].Compare("SimpleBomb", "SimpleBomb"));
    // Each name must find its own partner: a row with a single ColorBomb does not fit two of them.
    EXPECT_FALSE(session->mixes[0].Compare("ColorBomb", "ColorBomb"));
    world.reset();
    EXPECT_EQ(Mix::FindMix("SimpleBomb", "SimpleBomb"), nullptr);  // no session
}

// The shipped tables: every special kind can be made by a match, the shapes the tutorials teach
// give the pieces they name, and the mix rows name operations that exist.
TEST_F(SessionState, ShippedCatalogueMakesEverySpecialKind) {
    engine::LogCapture log;
    ASSERT_TRUE(session->LoadCatalogueFile(SessionAssistant::DefaultCataloguePath())) << log.Lines().size();

    // The row search of the match resolution, on a group's flags and size.
    auto pieceFor = [&](bool h, bool v, int count) -> std::string {
        // The flags must be equal while minCount is only a lower bound, so the order of rows
        // decides. A line of five also satisfies a minimum of four; it gives UltraColorBomb only
        // because that row is met before the one for HLineBomb.
        for (const auto& row : session->combinations)
            if (!row.square && count >= row.minCount && row.horizontal == h && row.vertical == v)
                return row.chip;
        return "";
    };
    struct Shape {
        const char* what;
        bool h, v;
        int count;
        const char* piece;
    };
    // For crossed shapes the shared cell counts once: three by three is 3 + 3 - 1 = 5, four by
    // three is 6, four by four and five by three are both 7, and five by five is 9.
    const Shape shapes[] = {
        {"line of three", true, false, 3, ""},
        {"column of three", false, true, 3, ""},
        {"line of four", true, false, 4, "HLineBomb"},
        {"column of four", false, true, 4, "VLineBomb"},
        {"line of five", true, false, 5, "UltraColorBomb"},
        {"column of five", false, true, 5, "UltraColorBomb"},
        {"line of six", true, false, 6, "UltraColorBomb"},
        {"L, T or plus of threes", true, true, 5, "SimpleBomb"},
        {"four crossed by three", true, true, 6, "Ladybird"},
        {"four crossed by four, five by three", true, true, 7, "CrossBomb"},
        {"five crossed by four", true, true, 8, "ColorBomb"},
        {"five crossed by five", true, true, 9, "ColorBomb"},
    };
    std::set<std::string> made;
    for (const auto& s : shapes) {
        EXPECT_EQ(pieceFor(s.h, s.v, s.count), s.piece) << s.what;
        // The lines of three add an empty string, which does no harm because only the names in
        // specials are looked up.
        made.insert(s.piece);
    }
    const std::set<std::string> specials = {"SimpleBomb", "HLineBomb",      "VLineBomb", "CrossBomb",
                                            "ColorBomb",  "UltraColorBomb", "Ladybird"};
    for (const auto& kind : specials) EXPECT_TRUE(made.count(kind)) << kind << " cannot be made";

    // Mixes: known operations, on known kinds, and every pair of bombs combines.
    const std::set<std::string> functions = {"SimpleMix", "LineMix",       "CrossMix",    "CrossSimpleMix",
                                             "ColorMix",  "UltraColorMix", "LadybirdsMix"};
    std::set<std::string> kinds = specials;
    kinds.insert("SimpleChip");
    for (const auto& m : session->mixes) {
        EXPECT_TRUE(functions.count(m.function)) << m.function;
        EXPECT_TRUE(kinds.count(m.pair.a) && kinds.count(m.pair.b)) << m.pair.a << "+" << m.pair.b;
    }
    // Goes through all 7 x 7 = 49 ordered pairs, equal kinds included, so a new special kind needs
    // a row with every other kind and with itself.
    for (const auto& a : specials)
        for (const auto& b : specials) EXPECT_TRUE(Mix::ContainsThisMix(a, b)) << a << "+" << b;
    // The ultra colour bomb is not matchable, so a swap with a simple piece is how it goes off.
    const Mix* ultra = Mix::FindMix("SimpleChip", "UltraColorBomb");
    ASSERT_NE(ultra, nullptr);
    EXPECT_EQ(ultra->pair.a, "UltraColorBomb");
    // Two simple pieces are the ordinary swap and must not be found as a mix.
    EXPECT_FALSE(Mix::ContainsThisMix("SimpleChip", "SimpleChip"));
}
