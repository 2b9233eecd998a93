#pragma once
// One row of the special-piece table: which match shape makes which piece.
#include <string>

namespace Korvane {

struct Combinations {
    int priority = 0;  // rows are searched lowest first
    std::string chip;  // factory name of the piece to create
    bool horizontal = true;
    bool vertical = true;
    bool square = false;  // square groups are never produced, so such a row never fits
    int minCount = 4;
};

}  // namespace Korvane
