#pragma once
// Plugs the per-frame work of input, UI layout and UI pointer events into the current world.
// Called by the modules that need it (feeding input, creating a canvas or a selectable); it is
// idempotent and re-attaches to each new world.

namespace engine {

class FrameHooks {
  public:
    // Attaches to World::Current() if not yet attached there; nothing without a world.
    static void Ensure();
    static bool Attached();
};

}  // namespace engine
