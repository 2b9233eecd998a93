#pragma once
// One possible swap of two neighbouring cells and what it is worth.
#include <optional>

#include "board/int2.h"
#include "session/Solution.h"

namespace Korvane {

struct Move {
    int2 from;
    int2 to;
    // The better of the groups the swap forms; absent for a pure mix.
    std::optional<Solution> solution;
    // Potentials of the groups formed at both cells, plus 100 for a mix.
    int potencial = 0;
};

}  // namespace Korvane
