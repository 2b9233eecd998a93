#include "session/Mix.h"

#include "session/SessionAssistant.h"

namespace Korvane {

bool Mix::Compare(const std::string& a, const std::string& b) const {
    return pair == Pair<std::string>(a, b);
}

const Mix* Mix::FindMix(const std::string& a, const std::string& b) {
    if (!SessionAssistant::main) return nullptr;
    for (const auto& m : SessionAssistant::main->mixes)
        if (m.Compare(a, b)) return &m;
    return nullptr;
}

bool Mix::ContainsThisMix(const std::string& a, const std::string& b) { return FindMix(a, b) != nullptr; }

}  // namespace Korvane
