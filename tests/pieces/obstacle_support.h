#pragma once
// Boards with obstacles drawn as text, for the obstacle and layer scenarios.
//
// Rows top first, cells separated by spaces. A cell is a piece, then optional decorations:
//   R O Y G B P   a simple piece of that colour (level 1 keeps the colours as drawn)
//   -             a filler piece: Yellow, Purple or Orange along the diagonals, so that fillers
//                 never line up three of a kind, even after one of them is moved one step
//   S X           a sugar piece, a stone             R:SimpleBomb  a piece of that catalogue name
//   .             a cell without a piece             #  no cell at all
// Decorations, in any order after the piece:
//   @Kind or @KindN  a block of that kind ("Block", "Weed", "Chocolate", ...) at level N
//   +bN  a biscuit of level N      +g  glass      +A / +B  jam "Jam A" / "Jam B"
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"

namespace Korvane::obstacles {

inline int ColourOf(char c) {
    switch (c) {
        case 'R':
            return 0;
        case 'O':
            return 1;
        case 'Y':
            return 2;
        case 'G':
            return 3;
        case 'B':
            return 4;
        case 'P':
            return 5;
        default:
            return -1;
    }
}

inline int FillerColour(int x, int y) {
    static constexpr int fillers[3] = {2, 5, 1};
    return fillers[((x + y) % 3 + 3) % 3];
}

struct BoardOptions {
    FieldTarget target = FieldTarget::Score;
    int limit = 40;
    // Out of reach, so that no level ends while a test watches it.
    int starScore = 1000000;
    int lollipops = 0;
};

inline std::shared_ptr<LevelProfile> BoardLevel(const std::vector<std::string>& rows,
                                                const BoardOptions& o = {}) {
    auto level = std::make_shared<LevelProfile>();
    level->level = 1;
    level->target = o.target;
    level->limitation = Limitation::Moves;
    level->limit = o.limit;
    level->colorCount = 6;
    level->firstStarScore = o.starScore;
    level->secondStarScore = o.starScore * 2;
    level->thirdStarScore = o.starScore * 3;
    level->targetLollipopCount = o.lollipops;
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
            const std::string& token = cells[r][xi];
            if (token == "#") continue;
            SlotSettings s(int2(x, y));
            // The piece is everything before the first decoration.
            const size_t cut = token.find_first_of("@+");
            const std::string piece = token.substr(0, cut);
            const std::string kind =
                piece.find(':') != std::string::npos ? piece.substr(piece.find(':') + 1) : "";
            const char c = piece.empty() ? '.' : piece[0];
            if (c == '-') {
                s.chip = "SimpleChip";
                s.color_id = FillerColour(x, y) + 1;
            } else if (c == 'S') {
                s.chip = "Sugar";
            } else if (c == 'X') {
                s.chip = "Stone";
            } else if (ColourOf(c) >= 0) {
                s.chip = kind.empty() ? "SimpleChip" : kind;
                s.color_id = ColourOf(c) + 1;
            }
            for (size_t at = cut; at != std::string::npos && at < token.size();) {
                const size_t next = token.find_first_of("@+", at + 1);
                const std::string deco =
                    token.substr(at + 1, next == std::string::npos ? next : next - at - 1);
                if (token[at] == '@') {
                    std::string name = deco;
                    int lvl = 0;
                    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) {
                        lvl = name.back() - '0';
                        name.pop_back();
                    }
                    s.block_type = name;
                    s.block_level = lvl;
                } else if (!deco.empty() && deco[0] == 'b') {
                    s.biscuit_level = std::stoi(deco.substr(1));
                } else if (deco == "g") {
                    s.glass_level = 1;
                } else if (deco == "A" || deco == "B") {
                    s.jam = "Jam " + deco;
                }
                at = next;
            }
            level->slots->push_back(s);
        }
    }
    return level;
}

class ObstacleTest : public GameTest {
  protected:
    ObstacleTest() { BoardAndSessionOnly(); }
    SessionAssistant* session() const { return SessionAssistant::main; }

    bool StartBoard(const std::vector<std::string>& rows, const BoardOptions& o = {}) {
        return StartLevel(BoardLevel(rows, o));
    }

    static Slot* CellAt(int x, int y) { return Slot::GetSlot(int2(x, y)); }
    static Chip* At(int x, int y) {
        Slot* s = CellAt(x, y);
        return s ? s->chip.get() : nullptr;
    }
    template <class T>
    static T* BlockAt(int x, int y) {
        Slot* s = CellAt(x, y);
        return s ? dynamic_cast<T*>(s->block.get()) : nullptr;
    }
    template <class T>
    static T* LayerAt(int x, int y) {
        Slot* s = CellAt(x, y);
        return s ? dynamic_cast<T*>(s->biscuit.get()) : nullptr;
    }
    static std::string JamAt(int x, int y) { return Jam::GetType(CellAt(x, y)); }

    // A new event, as a swap or a match makes one.
    void NextEvent() { ++session()->eventCount; }

    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

    template <class Pred>
    bool StepUntil(Pred pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (pred()) return true;
        }
        return false;
    }

    template <class T>
    static int CountBlocks() {
        int n = 0;
        for (const auto& [c, s] : Slot::all)
            if (dynamic_cast<T*>(s->block.get())) ++n;
        return n;
    }
};

}  // namespace Korvane::obstacles
