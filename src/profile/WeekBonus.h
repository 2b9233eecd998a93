#pragma once
// The weekly calendar: seven days of bundles (WeekBonus, its place among its siblings is its day)
// with a stamp on the days already claimed and a shine on today's, and the tab (WeekBonusTab)
// whose claim pays today's bundle and opens the next day at 9 AM.
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "profile/PieceReward.h"

namespace Korvane {

class WeekBonus : public engine::Component {
  public:
    engine::Ref<engine::GameObject> items;
    engine::Ref<engine::GameObject> stamp;
    engine::Ref<engine::GameObject> shine1;
    engine::Ref<engine::GameObject> shine2;
    bool active = false;

    int Day() const;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Refresh();

  private:
    void OnClaim(const BundleReward& bundle, int day);
    engine::Routine ClaimRoutine(BundleReward bundle);
    int listener = 0;
};

class WeekBonusTab : public engine::Component {
  public:
    // Raised with the claimed bundle and the day it belonged to.
    static engine::Event<const BundleReward&, int> onClaim;

    engine::Ref<engine::Button> bntClaim;
    engine::Ref<engine::GameObject> bntNextDaily;
    bool active = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Refresh();
    // Today's bundle: false (nothing paid) before its time.
    bool Claim();

  private:
    double nextRefresh = 0.0;
};

}  // namespace Korvane
