#include "engine/FrameHooks.h"

#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace engine {

namespace {
World* g_attached = nullptr;
World* g_hooked = nullptr;
}  // namespace

void FrameHooks::Ensure() {
    World* w = World::Current();
    if (!w || w == g_attached || w->TearingDown()) return;
    g_attached = w;
    // Snapshot input, then bring UI rectangles up to date, then deliver pointer events, all before
    // any Start or Update of the frame.
    w->AddInputSystem([] {
        Input::BeginFrame();
        RectTransform::SyncAll();
        EventSystem::Process();
    });
    w->AddTeardown([] { g_attached = g_hooked = nullptr; });
}

void FrameHooks::InstallPointerHook() {
    World* w = World::Current();
    if (!w || w == g_hooked) return;
    Ensure();
    g_hooked = w;
    Platform::pointerOverUI = [] { return EventSystem::IsPointerOverGameObject(); };
}

bool FrameHooks::Attached() { return g_attached && g_attached == World::Current(); }

}  // namespace engine
