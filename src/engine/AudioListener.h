#pragma once
// The ear of the scene; its volume scales everything heard.
#include "engine/Component.h"

namespace engine {

class AudioListener : public Component {
  public:
    // 0..1 for all sound.
    static inline float volume = 1.f;
};

}  // namespace engine
