#pragma once
// Shows how many of an item the player owns in the text on its object. Coins count up to a new
// amount over three seconds once the counter has been seen; everything else changes at once.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class ItemCounter : public engine::Component {
  public:
    static constexpr float kCountSeconds = 3.f;

    std::string itemID;
    engine::Ref<engine::Text> label;

    // Every enabled counter and item mask shows the inventory as it is now.
    static void RefreshAll();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    void Refresh();
    // The number the label shows (mid-count while counting).
    int Shown() const { return shown; }
    bool Counting() const { return counting; }

  private:
    void Show(int value);

    int listener = 0;
    int shown = 0;
    bool shownOnce = false;
    bool counting = false;
    int from = 0;
    int to = 0;
    float elapsed = 0.f;
};

}  // namespace Korvane
