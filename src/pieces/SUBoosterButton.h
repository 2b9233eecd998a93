#pragma once
// Start-of-level boosters: the buttons of the level start window that equip them (the shared bag
// of equipped ids), the lock that keeps one closed below a level, and the effect objects the board
// builder makes for the bag once the board stands. Each effect charges its item and acts once the
// board is idle.
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Text.h"
#include "engine/Transform.h"

namespace Korvane {

class SUBoosterButton : public engine::Component {
  public:
    // The equipped ids, in the order they were equipped; kept from one level start to the next.
    static std::vector<std::string> bag;
    // One effect object per id of the bag, in order, under parent. Ids without an effect make none.
    static void Generate(engine::Transform* parent);
    // The effect template of an id; empty when none.
    static std::string EffectFor(const std::string& id);

    std::string boosterItemId;
    int limit_level = 0;
    engine::Ref<engine::GameObject> active;
    engine::Ref<engine::GameObject> inactive;
    engine::Ref<engine::GameObject> selected;
    engine::Ref<engine::GameObject> unselected;
    engine::Ref<engine::GameObject> boosterTitle;
    engine::Ref<engine::Text> txtLimitLevel;
    engine::Ref<engine::Text> boosterDesc;
    engine::Ref<engine::Button> button;

    bool equiped() const { return _equiped; }
    void SetEquiped(bool value);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Refresh();
    void OnClick();

  private:
    bool _equiped = false;
    int listener = 0;
};

class SUBoosterButton;

class SUBoosterLocker : public engine::Component {
  public:
    int unlockFrom = 5;
    engine::Ref<engine::Image> icon;
    std::string unlockedIcon;
    std::string lockedIcon;
    engine::Ref<engine::Button> button;
    engine::Ref<SUBoosterButton> sub;
    engine::Ref<engine::GameObject> selectedMark;
    engine::Ref<engine::GameObject> unselectedMark;

    void Start() override;
    void OnEnable() override;
    void Refresh();
    bool Locked() const;

  private:
    bool started = false;
};

// The frame every start booster's effect shares; the kinds differ in their wait and their effect.
class ISUBoosterEffect : public engine::Component {
  public:
    std::string id;
    void Start() override;

  protected:
    virtual float IdleWait() const = 0;
    virtual void Apply() = 0;
    // Places a special piece of that kind on a random simple piece (nothing when there is none).
    static void Place(const std::string& kind);

  private:
    engine::Routine Run();
};

class SUBoosterBombs : public ISUBoosterEffect {
  public:
    SUBoosterBombs() { id = "bombs"; }
    float IdleWait() const override { return 0.2f; }
    void Apply() override { Place("SimpleBomb"); }
};

class SUBoosterLadybird : public ISUBoosterEffect {
  public:
    SUBoosterLadybird() { id = "ladybird"; }
    float IdleWait() const override { return 0.25f; }
    void Apply() override { Place("Ladybird"); }
};

class SUBoosterRainbow : public ISUBoosterEffect {
  public:
    SUBoosterRainbow() { id = "rainbow"; }
    float IdleWait() const override { return 0.3f; }
    void Apply() override { Place("UltraColorBomb"); }
};

class SUBoosterMove : public ISUBoosterEffect {
  public:
    SUBoosterMove() { id = "move"; }
    float IdleWait() const override { return 0.3f; }
    void Apply() override;
};

class SUBoosterTime : public ISUBoosterEffect {
  public:
    SUBoosterTime() { id = "time"; }
    float IdleWait() const override { return 0.f; }
    void Apply() override;
};

// Kept for a cross start booster; no id of the bag leads to it.
class SUBoosterCross : public ISUBoosterEffect {
  public:
    SUBoosterCross() { id = "rainbow"; }
    float IdleWait() const override { return 0.3f; }
    void Apply() override { Place("CrossBomb"); }
};

}  // namespace Korvane
