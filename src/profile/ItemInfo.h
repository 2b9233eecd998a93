#pragma once
// An inventory item that has display texts: its name and its id. The phrases are looked up by
// "item_<id>_name" and "item_<id>_description".
#include <string>

namespace Korvane {

struct ItemInfo {
    std::string name;
    std::string id;

    std::string localization_name() const { return "item_" + id + "_name"; }
    std::string localization_description() const { return "item_" + id + "_description"; }
};

}  // namespace Korvane
