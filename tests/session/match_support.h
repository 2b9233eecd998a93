#pragma once
// Boards drawn as text for the matching, swap and hint scenarios, and the checks every settled
// board must pass.
//
// A board is a list of rows, the top row first; cells are separated by spaces:
//   R O Y G B P     a simple piece of that colour (0..5; level 1 keeps the colours as drawn)
//   R:SimpleBomb    a piece of that catalogue name in that colour
//   U               an ultra colour bomb       S  a sugar piece        X  a stone
//   .               a cell without a piece     #  no cell at all (a hole)
//   -               a filler piece: a colour from the three that repeat along the diagonals
//                   (Yellow, Purple, Orange), so that no line of three can form among fillers, even
//                   after any one of them has been moved by a single step
// A token may end in '*' to make its cell a generator.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/Chip.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "pieces/IBlock.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"

namespace Korvane::testing {

inline constexpr int kRed = 0, kOrange = 1, kYellow = 2, kGreen = 3, kBlue = 4, kPurple = 5;

struct BoardOptions {
    FieldTarget target = FieldTarget::Score;
    Limitation limitation = Limitation::Moves;
    int limit = 40;
    int level = 1;
    int colorCount = 6;
    // Far out of reach, so that no level ends while a test watches it.
    int starScore = 1000000;
    std::vector<int2> wall_vertical;
    std::vector<int2> wall_horizontal;
};

// Rows of tokens drawn at random and `walls` vertical walls at random cells: one seed, one board.
inline std::vector<std::string> RandomBoardRows(std::mt19937& rng, int w, int h,
                                                const std::vector<const char*>& tokens, int walls,
                                                BoardOptions& o) {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(tokens.size()) - 1);
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += std::string(tokens[pick(rng)]) + " ";
        rows.push_back(row);
    }
    std::uniform_int_distribution<int> cx(1, w - 1), cy(0, h - 1);
    for (int i = 0; i < walls; ++i) o.wall_vertical.push_back({cx(rng), cy(rng)});
    return rows;
}

inline int ColourOf(char c) {
    switch (c) {
        case 'R':
            return kRed;
        case 'O':
            return kOrange;
        case 'Y':
            return kYellow;
        case 'G':
            return kGreen;
        case 'B':
            return kBlue;
        case 'P':
            return kPurple;
        default:
            return -1;
    }
}

inline int FillerColour(int x, int y) {
    static constexpr int fillers[3] = {kYellow, kPurple, kOrange};
    return fillers[((x + y) % 3 + 3) % 3];
}

inline std::shared_ptr<LevelProfile> BoardLevel(const std::vector<std::string>& rows,
                                                const BoardOptions& o = {}) {
    auto level = std::make_shared<LevelProfile>();
    level->level = o.level;
    level->target = o.target;
    level->limitation = o.limitation;
    level->limit = o.limit;
    level->colorCount = o.colorCount;
    level->firstStarScore = o.starScore;
    level->secondStarScore = o.starScore * 2;
    level->thirdStarScore = o.starScore * 3;
    *level->wall_vertical = o.wall_vertical;
    *level->wall_horizontal = o.wall_horizontal;

    std::vector<std::vector<std::string>> cells;
    size_t width = 0;
    for (const std::string& row : rows) {
        std::istringstream in(row);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        width = std::max(width, tokens.size());
        cells.push_back(std::move(tokens));
    }
    level->width = static_cast<int>(width);
    level->height = static_cast<int>(rows.size());
    for (size_t r = 0; r < cells.size(); ++r) {
        const int y = level->height - 1 - static_cast<int>(r);
        for (size_t xi = 0; xi < cells[r].size(); ++xi) {
            const int x = static_cast<int>(xi);
            std::string t = cells[r][xi];
            if (t == "#") continue;
            SlotSettings s(int2(x, y));
            if (t.back() == '*') {
                s.generator = true;
                t.pop_back();
            }
            const std::string kind = t.find(':') != std::string::npos ? t.substr(t.find(':') + 1) : "";
            const char c = t[0];
            if (c == '.') {
                // no piece
            } else if (c == '-') {
                s.chip = "SimpleChip";
                s.color_id = FillerColour(x, y) + 1;
            } else if (c == 'U') {
                s.chip = "UltraColorBomb";
                s.color_id = 1;
            } else if (c == 'S') {
                s.chip = "Sugar";
            } else if (c == 'X') {
                s.chip = "Stone";
            } else {
                s.chip = kind.empty() ? "SimpleChip" : kind;
                s.color_id = ColourOf(c) + 1;
            }
            level->slots->push_back(s);
        }
    }
    return level;
}

// A plain crate for the tests: covers its cell, takes no hits.
class TestCrate : public IBlock {
  public:
    void BlockCrush(bool) override {}
    bool CanBeCrushedByNearSlot() override { return false; }
    void Initialize() override {}
    bool CanItContainChip() override { return true; }
    bool CanRemoveBy() override { return false; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string&, int) override {}
};

inline void PutCrate(Slot* s) {
    auto* crate = s->gameObject->AddComponent<TestCrate>();
    crate->slot = s;
    s->block = crate;
}

// The base of the matching scenarios: a board from text, and reading it back.
class MatchTest : public GameTest {
  protected:
    MatchTest() { BoardAndSessionOnly(); }
    SessionAssistant* session() const { return SessionAssistant::main; }

    bool StartBoard(const std::vector<std::string>& rows, const BoardOptions& o = {}) {
        return StartLevel(BoardLevel(rows, o));
    }

    static Slot* CellAt(int x, int y) { return Slot::GetSlot(int2(x, y)); }
    static Chip* At(int x, int y) {
        Slot* s = CellAt(x, y);
        return s ? s->chip.get() : nullptr;
    }
    static std::string KindAt(int x, int y) {
        Chip* c = At(x, y);
        return c ? c->chipType : "";
    }
    static int IdAt(int x, int y) {
        Chip* c = At(x, y);
        return c ? c->id : -100;
    }

    // Steps until pred holds (checked after each frame); false after maxFrames.
    template <class Pred>
    bool StepUntil(Pred pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (pred()) return true;
        }
        return false;
    }

    // Text of the board, top row first, for failure messages.
    static std::string Drawing() {
        int w = 0, h = 0;
        for (const auto& [c, s] : Slot::all) {
            w = std::max(w, c.x + 1);
            h = std::max(h, c.y + 1);
        }
        std::string out = "\n";
        static const char names[] = "ROYGBP";
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) {
                Slot* s = CellAt(x, y);
                Chip* c = s ? s->chip.get() : nullptr;
                char ch = !s ? '#' : !c ? '.' : (c->id >= 0 && c->id < 6) ? names[c->id] : '?';
                if (c && c->chipType != "SimpleChip") ch = static_cast<char>(std::tolower(ch));
                out += ch;
                out += ' ';
            }
            out += '\n';
        }
        return out;
    }

    // What every settled board must satisfy: nothing busy, every piece resting on the centre of its
    // cell, no group left that would resolve on its own, and a move to make or a shuffle coming.
    void ExpectSettledBoard() {
        EXPECT_TRUE(Chip::busyList.empty()) << Chip::busyList.size() << " pieces busy" << Drawing();
        for (const auto& [c, s] : Slot::all) {
            Chip* chip = s->chip;
            if (!chip) continue;
            EXPECT_EQ(chip->slot.get(), s) << c.ToString();
            const auto& p = chip->transform()->localPosition;
            EXPECT_TRUE(p.x == 0.f && p.y == 0.f) << "piece off its cell at " << c.ToString();
        }
        EXPECT_TRUE(session()->FindSolutions().empty()) << "ready-made group left" << Drawing();
        // A board without a move must be on its way to a shuffle, which holds the session still.
        if (session()->isPlaying && session()->FindHints().empty()) {
            EXPECT_TRUE(StepUntil([&] { return !session()->isPlaying; }, static_cast<int>(2.f / kDt)))
                << "no move and no shuffle" << Drawing();
        }
    }
};

}  // namespace Korvane::testing
