#pragma once
// The eight board directions. The numbers are stored in level texts and key the slots' neighbour
// and wall tables, so they must not change. Any other value behaves as Null.
#include <cstdint>
#include <iosfwd>

#include "board/EnumCommon.h"

namespace Korvane {

enum class Side : int32_t {
    Null = 0,
    Top = 1,
    Bottom = 2,
    Right = 3,
    Left = 4,
    TopRight = 5,
    TopLeft = 6,
    BottomRight = 7,
    BottomLeft = 8,
};

template <>
struct EnumNames<Side> {
    static constexpr bool flags = false;
    static constexpr std::array<EnumEntry<Side>, 9> entries{{
        {"Null", Side::Null},
        {"Top", Side::Top},
        {"Bottom", Side::Bottom},
        {"Right", Side::Right},
        {"Left", Side::Left},
        {"TopRight", Side::TopRight},
        {"TopLeft", Side::TopLeft},
        {"BottomRight", Side::BottomRight},
        {"BottomLeft", Side::BottomLeft},
    }};
};

// The member's name, or its number when it has none.
std::ostream& operator<<(std::ostream& os, Side s);

}  // namespace Korvane
