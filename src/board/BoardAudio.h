#pragma once
// One-shot sounds of the board, by name. Goes to the audio controller once the game has one;
// a headless board without it stays silent.
#include <string>

#if __has_include("services/AudioAssistant.h")
#include "services/AudioAssistant.h"
#define ZF_BOARD_HAS_AUDIO 1
#endif

namespace Korvane {

inline void BoardShot(const std::string& name) {
#ifdef ZF_BOARD_HAS_AUDIO
    AudioAssistant::Shot(name);
#else
    (void)name;
#endif
}

}  // namespace Korvane
