#pragma once
// The in-level boosters' logic objects. A booster button makes one from the template store when it
// is pressed; it waits for the player's target, acts on the board, charges the item and goes back
// to the board page. Any page change before that removes it, and nothing is charged then.
#include <unordered_map>
#include <memory>
#include <string>

#include "board/int2.h"
#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Korvane {

class BoosterButton;
class Chip;
class Slot;

class IBoosterLogic : public engine::Component {
  public:
    // The logic waiting or acting now; null when none is.
    static engine::Ref<IBoosterLogic> current;

    engine::Ref<BoosterButton> booster;
    // The board's touch control is off while the logic is enabled.
    bool turnOffController = false;
    // The action's animation (a skeleton for its timing and names) and what the player sees of it:
    // a picture whose clip of the same name plays alongside.
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::GameObject> animObject;
    engine::Ref<engine::Animation> look;
    // Marks on the cells a targeted booster would take; made from this template when set.
    std::string highlightTemplate;

    ~IBoosterLogic() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual void Disable() {}
    virtual engine::Routine Logic() = 0;
    // A page change: the logic ends here, whatever it was waiting for.
    void Disable(const std::string& page);

    // The item this logic spends.
    virtual const char* ItemId() const = 0;

  protected:
    // Plays the named animation on track 0 (and the picture's clip); null when there is none.
    std::shared_ptr<engine::TrackEntry> PlayAnimation(const std::string& name);
    void ShowAnimation(bool visible);
    // Until the track is done (at once without one).
    static engine::Routine WaitForTrack(std::shared_ptr<engine::TrackEntry> track);
    // Achievements, and the item unless the button was a tutorial's.
    void Charge(bool refreshCounters);
    // Back to the board page and the tracking event; the page change ends the logic.
    engine::Routine Finish();
    bool IsTutorial() const;

    void ShowHighlights(bool visible);

  private:
    virtual bool ValidTarget(Slot*) const { return false; }
    int pageListener = 0;
    std::unordered_map<int2, engine::Ref<engine::GameObject>> marks;
};

// Cross, spoon and finger: wait for a cell this booster takes, hit it, act on it.
class ITargetBooster : public IBoosterLogic {
  public:
    engine::Routine Logic() override;

  protected:
    virtual void Act(Slot* target) = 0;

  private:
    bool ValidTarget(Slot* s) const override { return IsValid(s); }
    virtual bool IsValid(Slot* s) const = 0;
};

// Turns the chosen piece into a cross bomb and sets it off.
class BoosterCross : public ITargetBooster {
  public:
    const char* ItemId() const override { return "cross"; }

  private:
    bool IsValid(Slot* s) const override;
    void Act(Slot* target) override;
};

// The spoon: one hit on any cell but a sugar piece's.
class BoosterCut : public ITargetBooster {
  public:
    const char* ItemId() const override { return "spoon"; }

  private:
    bool IsValid(Slot* s) const override;
    void Act(Slot* target) override;
};

// Turns the chosen piece into an ultra colour bomb and sets it off: its colour is cleared.
class BoosterFinger : public ITargetBooster {
  public:
    const char* ItemId() const override { return "finger"; }

  private:
    bool IsValid(Slot* s) const override;
    void Act(Slot* target) override;
};

// The shaker: a shuffle once the booster page's confirm control is pressed.
class BoosterShake : public IBoosterLogic {
  public:
    const char* ItemId() const override { return "shaker"; }
    engine::Routine Logic() override;
};

// The hand: swaps any two pieces without spending a move.
class BoosterSwitch : public IBoosterLogic {
  public:
    const char* ItemId() const override { return "hand"; }
    engine::Ref<Chip> first;
    engine::Ref<Chip> second;
    engine::Routine Logic() override;
    void Disable() override;

  private:
    bool muted = false;
    void Unmute();
};

}  // namespace Korvane
