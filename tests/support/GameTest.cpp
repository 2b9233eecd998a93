/*
 * Builds a game world for a test, puts a level into play in it and steps it frame by frame until
 * the board comes to rest. SetUp has to run first, since every stepping method uses the world it
 * makes. The board and the session are reached through the game's own static objects, so the
 * helpers that only look at or poke the board need no state of the fixture.
 */
#include "support/GameTest.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "board/LevelReader.h"
#include "board/Slot.h"
#include "engine/Application.h"
#include "engine/Json.h"
#include "engine/Random.h"
#include "pieces/IBlock.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"

namespace Korvane {

void GameTest::SetUp() {
    if (dataDir.empty()) {
        static int serial = 0;
        dataDir = (std::filesystem::temp_directory_path() /
                   ("zf_game_" + std::to_string(::getpid()) + "_" + std::to_string(++serial)))
                      .string();
        // Process ids get reused, so a folder of the same name may be left from an earlier run.
        std::filesystem::remove_all(dataDir);
    }
    engine::Application::SetPersistentDataPath(dataDir);
    world = std::make_unique<engine::World>();
    scene::GameOptions options;
    options.seed = seed;
    options.parts = parts;
    game = scene::BuildGame(*world, options);
}

void GameTest::TearDown() { world.reset(); }

GameTest::~GameTest() {
    // The world goes before the folder it may still use. TearDown leaves the folder in place, so a
    // test can call SetUp again and find its data; a failed removal lands in ec instead of
    // throwing out of the destructor.
    world.reset();
    if (dataDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    engine::Application::SetPersistentDataPath("");
}

void GameTest::PlayerSwap(int x, int y, Side side) {
    // A failed ASSERT returns from this method only; the calling test carries on without the swap.
    Slot* s = Slot::GetSlot(int2(x, y));
    ASSERT_NE(s, nullptr);
    Slot* n = (*s)[side];
    ASSERT_NE(n, nullptr);
    ASSERT_NE(SessionAssistant::main, nullptr);
    SessionAssistant::main->SwapByPlayer(s->chip.get(), n->chip.get(), false, false);
}

int GameTest::SettleQuiet(float seconds, float limit) {
    float quiet = 0.f;
    const int maxFrames = static_cast<int>(limit / kDt);
    for (int i = 1; i <= maxFrames; ++i) {
        Step();
        // A missing session counts as busy, and one busy frame starts the count again from zero.
        // With the default of one second it takes about 60 quiet frames in a row.
        quiet = SessionAssistant::main && SessionAssistant::main->CanIWait() ? quiet + kDt : 0.f;
        if (quiet > seconds) return i;
    }
    return maxFrames;
}

std::string GameTest::FixturePath(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    return std::string(ZF_TEST_FIXTURES) + "/" + name;
}

std::shared_ptr<LevelProfile> GameTest::ReadLevel(const std::string& path) {
    std::ifstream in(FixturePath(path));
    if (!in) {
        ADD_FAILURE() << "cannot open " << FixturePath(path);
        return nullptr;
    }
    const auto doc = engine::ParseOrderedJson(in);
    std::vector<LevelProblem> problems;
    auto level = doc.is_discarded() ? nullptr : LevelReader::ReadLevel(doc, problems);
    if (!level) ADD_FAILURE() << path << " does not read as a level";
    return level;
}

bool GameTest::StartLevel(const std::shared_ptr<LevelProfile>& level, int maxFrames) {
    if (!level) return false;
    Level::all[level->level] = level;
    // As the map does: a level is not loaded while a page animates.
    for (int i = 0; i < maxFrames && CPanel::uiAnimation > 0; ++i) Step();
    // Kept only for comparison. When a level is already in play, its old field and running session
    // would otherwise pass the check below on the first frame, before the new board exists.
    const Field* previous = FieldAssistant::main ? FieldAssistant::main->field.get() : nullptr;
    if (!Level::LoadLevel(level->level, true)) return false;
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        const bool rebuilt = FieldAssistant::main && FieldAssistant::main->field.get() != previous;
        if (rebuilt && SessionAssistant::main && SessionAssistant::main->isPlaying) {
            if (boardOnly) SessionAssistant::main->StopAllCoroutines();
            return true;
        }
    }
    return false;
}

bool GameTest::StartLevel(const std::string& fixture, int maxFrames) {
    return StartLevel(ReadLevel(fixture), maxFrames);
}

void GameTest::Step(int frames) {
    for (int i = 0; i < frames; ++i) world->Step(kDt);
}

int GameTest::Settle(int maxFrames, int quietFrames) {
    int quiet = 0;
    for (int i = 1; i <= maxFrames; ++i) {
        Step();
        // A lone idle frame between two moves does not count as settled. A board already at rest
        // returns 30 with the default, never 0.
        quiet = Chip::busyList.empty() ? quiet + 1 : 0;
        if (quiet >= quietFrames) return i;
    }
    return maxFrames;
}

bool GameTest::BoardFullAndAtRest(std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (!Chip::busyList.empty()) return fail(std::to_string(Chip::busyList.size()) + " pieces busy");
    for (const auto& [c, s] : Slot::all) {
        Chip* chip = s->chip;
        if (IBlock* b = s->block.get(); b && !b->CanItContainChip()) continue;
        if (!chip) return fail("cell " + c.ToString() + " is empty");
        // The position is relative to the parent, so the centre is (0, 0). The comparison is
        // exact: a piece that stops a hair short fails.
        const auto& p = chip->transform()->localPosition;
        if (p.x != 0.f || p.y != 0.f) return fail("piece of " + c.ToString() + " is not at the centre");
        if (chip->slot.get() != s) return fail("piece of " + c.ToString() + " belongs elsewhere");
    }
    return true;
}

std::shared_ptr<LevelProfile> GameTest::PlainLevel(int width, int height, int number) {
    auto p = std::make_shared<LevelProfile>();
    p->level = number;
    p->width = width;
    p->height = height;
    p->colorCount = 5;
    p->target = FieldTarget::Score;
    p->limitation = Limitation::Moves;
    p->limit = 20;
    // Out of reach, so cascades never end the level by themselves.
    p->firstStarScore = 1000000;
    p->secondStarScore = 2000000;
    p->thirdStarScore = 3000000;
    // Rows are the outer loop, so in a level 3 wide the cell (2, 1) has index 1 * 3 + 2 = 5.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p->slots->emplace_back(int2{x, y});
    return p;
}

SlotSettings& GameTest::Cell(LevelProfile& level, int x, int y) {
    for (auto& s : *level.slots)
        if (s.position == int2{x, y}) return s;
    // A position not in the level yet becomes a new cell at the end, outside the row order.
    level.slots->emplace_back(int2{x, y});
    return level.slots->back();
}

Chip* GameTest::ChipAt(int x, int y) {
    // Null means either no such cell or a cell without a piece; the caller cannot tell which.
    Slot* s = Slot::GetSlot(x, y);
    return s ? s->chip.get() : nullptr;
}

}  // namespace Korvane
