#pragma once
// One-shot sounds of the board, by name; a headless board without audio stays silent.
#include <string_view>

#include "services/AudioAssistant.h"

namespace Korvane {

inline void BoardShot(std::string_view name) { AudioAssistant::Shot(name); }

}  // namespace Korvane
