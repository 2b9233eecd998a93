#pragma once
// The sugar drop: cannot be matched or blown up; it falls with gravity and is collected when it
// comes to rest on a sugar-drop exit while the board is idle.
#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "pieces/IChipLogic.h"

namespace Korvane {

class SugarChip : public IChipLogic {
  public:
    // Living sugar pieces; a generator makes a new one only while it is 0.
    static int live_count;

    SugarChip();
    ~SugarChip() override;

    engine::Ref<engine::GameObject> butterfly;
    engine::Ref<engine::GameObject> cage;

    bool live() const { return _live; }
    void live(bool value);

    std::string GetChipType() override { return "Sugar"; }
    bool IsMatchable() override { return false; }
    bool IsBombBreaker() override { return false; }
    int GetPotencial() override { return 0; }
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override { return stack; }
    engine::Routine Destroying() override;

    // Plays an animation on one of the two children (butterfly or cage).
    void OnPlay(engine::GameObject* object, const std::string& animation, bool loop);
    void SetSortingLayer(const std::string& layer, int order);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The clip each child plays now (what the renderer shows).
    std::string butterflyClip;
    std::string cageClip;

  private:
    bool _live = false;
};

}  // namespace Korvane
