#pragma once
// The mix operations by name. A row of the mix table names the operation its primary piece runs
// on the other piece ("SimpleMix", "LineMix", ...); the piece kinds register what each name does
// for them, and the session dispatches through here.
#include <functional>
#include <string>
#include <unordered_map>

namespace Korvane {

class Chip;

class MixOperations {
  public:
    // Runs `function` of the primary piece with the secondary piece. The operation decides
    // whether the primary's kind answers it (returning false when it does not).
    using Operation = std::function<bool(Chip* primary, Chip* secondary)>;

    // Replaces any operation of that name.
    static void Register(const std::string& function, Operation op);
    static void Unregister(const std::string& function);
    // The operation of that name, or an empty one.
    static Operation Find(const std::string& function);
    // False when no operation of that name is registered or the primary does not answer it.
    static bool Run(const std::string& function, Chip* primary, Chip* secondary);

  private:
    static std::unordered_map<std::string, Operation>& Table();
};

}  // namespace Korvane
