#pragma once
// One group of matched pieces, as the match analysis finds it. Short-lived: the pieces are only
// valid within the frame the group was found in.
#include <cstdint>
#include <vector>

namespace Korvane {

class Chip;

struct Solution {
    int count = 0;
    // Sum of the pieces' potentials plus the jam bonus; ranks groups and moves.
    int potential = 0;
    // Colour of the group (the colour tried, for a universal start piece).
    int id = 0;
    // The start piece, then right (nearest first), left, above, below.
    std::vector<Chip*> chips;
    int x = 0;
    int y = 0;
    bool v = false;
    bool h = false;
    // Never set: the analysis finds no square groups.
    bool q = false;
    // Holds a piece that is not a bomb breaker: no special piece is made.
    bool b = false;
};

}  // namespace Korvane
