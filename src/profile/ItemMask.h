#pragma once
// Shows its children only while the player's amount of an item compares with a value as asked
// (a "no lives" sign, say).
#include <string>

#include "engine/Component.h"

namespace Korvane {

enum class ComparisonOperator {
    Less = 0,
    Greater = 1,
    Equal = 2,
    EqualLess = 3,
    EqualGreater = 4,
    NotEqual = 5
};

bool Compare(int amount, ComparisonOperator op, int value);

class ItemMask : public engine::Component {
  public:
    std::string itemID;
    ComparisonOperator mustBe = ComparisonOperator::Equal;
    int value = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Refresh();

  private:
    int listener = 0;
};

}  // namespace Korvane
