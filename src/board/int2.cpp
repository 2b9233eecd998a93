/*
 * Implements the coordinate operations that need text formatting or the direction table; adding
 * Side::Null leaves a coordinate unchanged.
 */
#include "board/int2.h"

#include <fmt/format.h>

#include <ostream>

#include "board/Utils.h"

namespace Korvane {

std::string int2::ToString() const { return fmt::format("({}, {})", x, y); }

int2 operator+(const int2& a, Side side) { return a + Utils::SideOffset(side); }

std::ostream& operator<<(std::ostream& os, const int2& v) { return os << v.ToString(); }

std::ostream& operator<<(std::ostream& os, Side s) {
    const auto name = EnumCommon::GetName(s);
    // A value without a name prints its number, as in Side(12).
    if (name.empty()) return os << "Side(" << static_cast<int32_t>(s) << ")";
    return os << name;
}

}  // namespace Korvane
