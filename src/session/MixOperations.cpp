#include "session/MixOperations.h"

namespace Korvane {

std::unordered_map<std::string, MixOperations::Operation>& MixOperations::Table() {
    // Filled once by the piece kinds; it holds no board state, so worlds may come and go.
    static std::unordered_map<std::string, Operation> table;
    return table;
}

void MixOperations::Register(const std::string& function, Operation op) { Table()[function] = std::move(op); }

void MixOperations::Unregister(const std::string& function) { Table().erase(function); }

MixOperations::Operation MixOperations::Find(const std::string& function) {
    auto it = Table().find(function);
    return it == Table().end() ? Operation() : it->second;
}

bool MixOperations::Run(const std::string& function, Chip* primary, Chip* secondary) {
    auto it = Table().find(function);
    if (it == Table().end() || !it->second) return false;
    return it->second(primary, secondary);
}

}  // namespace Korvane
