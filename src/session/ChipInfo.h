#pragma once
// One entry of the piece catalogue the factory reads: the name callers ask for and the template
// it is made from.
#include <string>

namespace Korvane {

struct ChipInfo {
    std::string name;         // what level texts and match results ask for
    std::string contentName;  // template name, or its prefix when coloured
    bool color = true;        // the template name takes the colour name as a suffix
    std::string shirtName;
};

}  // namespace Korvane
