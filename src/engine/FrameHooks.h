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
    // Points Platform::pointerOverUI at the UI hit test, once per world. Called when the world's
    // first canvas appears: without a canvas the answer is false anyway, and a test that fakes
    // the hook after building its interface keeps its fake.
    static void InstallPointerHook();
};

}  // namespace engine
