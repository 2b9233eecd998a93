// Validate on what a cell says but the board would not build: tags it does not know, layers or jam
// on a level whose goals do not count them, blocks stronger than any block. One level per mistake;
// a glass cell on a biscuit level keeps its biscuit (level 23), so that goal is not met at the start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimProcess.h"

using simtest::Result;

namespace {

class SimValidateCells : public simtest::SimTest {};

TEST_F(SimValidateCells, CellsTheBoardWouldNotBuildAsWritten) {
    const std::string file = std::string(ZF_TEST_FIXTURES) + "/levels/designer_mistakes_cells.json";
    const Result r = Run("validate '" + file + "'");
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<std::string> expected = {
        "level 21: slot (1, 1): tag \"Exit\" is no tag the board knows (\"SugarDrop\")",
        "level 22: slot (1, 1): \"biscuit\" is laid only on a level with the \"Biscuit\" goal",
        "level 23: slot (1, 1): \"glass_level\" is laid only on a level with the \"Glass\" goal",
        "level 24: slot (1, 1): \"block_level\" 5 is outside 0..3",
        "level 25: slot (1, 1): \"jam\" is spread only on a level with the \"Jam\" or \"Duel\" goal",
        "1 file checked, 5 levels read, 5 problems",
    };
    std::vector<std::string> got;
    for (const auto& l : r.lines) got.push_back(l.rfind(file + ": ", 0) == 0 ? l.substr(file.size() + 2) : l);
    EXPECT_EQ(got, expected);
}

}  // namespace
