#pragma once
// SDL mouse, touch and key events into engine::Input (pixels, origin bottom-left).
#include <SDL.h>

namespace app {

class InputBridge {
  public:
    // windowW/H: the window in SDL's event units; pixelW/H: the drawable in pixels (they differ on
    // high-density screens).
    void SetSizes(int windowW, int windowH, int pixelW, int pixelH);
    // True when the event was input and has been fed.
    bool Handle(const SDL_Event& e);

  private:
    float sx = 1.f, sy = 1.f;
    int pixelW = 1, pixelH = 1;
};

}  // namespace app
