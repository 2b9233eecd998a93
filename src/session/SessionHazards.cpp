// Weeds and glass spread after every move that did not hit them.
#include "board/Utils.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"

namespace Korvane {

namespace {
engine::Routine HazardRoutine(SessionAssistant* session, SessionHooks::Hazard& kind) {
    kind.LastCrush() = session->swapEvent;
    kind.Seed() = 0;
    int lastSwap = session->swapEvent;

    co_await engine::Seconds(1);
    if (kind.Count() == 0) co_return;  // the level never had one

    while (true) {
        co_await Utils::WaitFor([session, &lastSwap] { return session->swapEvent > lastSwap; }, 0.1f);
        lastSwap = session->swapEvent;
        co_await Utils::WaitFor([session] { return session->CanIWait(); }, 0.1f);
        // A move that hit this kind keeps the seed; every move that did not grows one more.
        if (kind.LastCrush() < session->swapEvent) {
            kind.Seed() = session->swapEvent - kind.LastCrush();
            kind.LastCrush() = session->swapEvent;
        }
        kind.Grow();
        if (kind.Count() == 0) co_return;
    }
}
}  // namespace

engine::Routine SessionAssistant::IllnessRoutine() { return HazardRoutine(this, SessionHooks::weeds); }

engine::Routine SessionAssistant::GlassRoutine() { return HazardRoutine(this, SessionHooks::glass); }

}  // namespace Korvane
