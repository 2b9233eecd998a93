#include "session/Mix.h"

#include "session/SessionAssistant.h"

namespace Korvane {

bool Mix::Compare(const std::string& a, const std::string& b) const {
    // Same rule as Pair's equality, without copying both texts into a pair for every row.
    return (pair.a == a && pair.b == b) || (pair.a == b && pair.b == a);
}

const Mix* Mix::FindMix(const std::string& a, const std::string& b) {
    if (!SessionAssistant::main) return nullptr;
    for (const auto& m : SessionAssistant::main->mixes)
        if (m.Compare(a, b)) return &m;
    return nullptr;
}

bool Mix::ContainsThisMix(const std::string& a, const std::string& b) { return FindMix(a, b) != nullptr; }

}  // namespace Korvane
