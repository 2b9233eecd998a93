#pragma once
// One row of the mix table: two special kinds that combine when swapped, and the operation the
// primary piece (pair.a) runs on the other.
#include <string>

#include "board/Pair.h"

namespace Korvane {

struct Mix {
    Pair<std::string> pair{"", ""};
    std::string function;

    // Whether this row's pair is (a, b) in either order.
    bool Compare(const std::string& a, const std::string& b) const;

    // First row of the session's mixes for (a, b), unordered; null when none (or no session).
    // The pointer is valid until the table changes.
    static const Mix* FindMix(const std::string& a, const std::string& b);
    static bool ContainsThisMix(const std::string& a, const std::string& b);
};

}  // namespace Korvane
