/*
 * One static event carries the news of a copy to each subscribed note, which then shows its
 * content until a deadline in unscaled time.
 */
#include "session/ShareConfirmation.h"

#include "engine/Event.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace Korvane {

namespace {
engine::Event<> copied;
// The listeners capture component pointers, so a reset must drop them.
const engine::ResetHook clearListeners([] { copied.RemoveAllListeners(); });
}  // namespace

void ShareConfirmation::Notify() { copied.Invoke(); }

void ShareConfirmation::Awake() {
    listener = copied.AddListener([this] { Show(); });
    if (engine::GameObject* c = content.get()) c->SetActive(false);
}

// A page closed meanwhile shows no old note when it opens again.
void ShareConfirmation::OnDisable() {
    hideAt = -1.0;
    if (engine::GameObject* c = content.get()) c->SetActive(false);
}

void ShareConfirmation::OnDestroy() { copied.RemoveListener(listener); }

void ShareConfirmation::Show() {
    // A new copy moves the deadline: shown at 10.0 for 2 seconds, then copied again at 11.0, the
    // note hides at 13.0.
    hideAt = engine::Time::unscaledTime + seconds;
    if (engine::GameObject* c = content.get()) c->SetActive(true);
}

bool ShareConfirmation::Showing() const { return content && content->activeSelf(); }

void ShareConfirmation::Update() {
    // A negative hideAt means that nothing is waiting to be hidden.
    if (hideAt < 0.0 || engine::Time::unscaledTime < hideAt) return;
    hideAt = -1.0;
    if (engine::GameObject* c = content.get()) c->SetActive(false);
}

}  // namespace Korvane
