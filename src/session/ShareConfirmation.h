#pragma once
// The short note that a level's link was copied: its content shows for a moment of real time
// after every copy, wherever the note is on screen.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Korvane {

class ShareConfirmation : public engine::Component {
  public:
    engine::Ref<engine::GameObject> content;
    float seconds = 2.f;

    // Every note shows itself.
    static void Notify();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    bool Showing() const;

  private:
    void Show();
    double hideAt = -1.0;
    int listener = 0;
};

}  // namespace Korvane
