#pragma once
// The stand-in store's payment sheet in the window: product, price, buy and cancel. It opens when
// the store asks the player to confirm a purchase and closes with the answer.
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class PaymentSheet : public engine::Component {
  public:
    // The sheet shown while a purchase waits; the component's own object stays on to listen.
    engine::Ref<engine::GameObject> view;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> price;
    engine::Ref<engine::Text> store;
    engine::Ref<engine::Button> confirm;
    engine::Ref<engine::Button> cancel;

    void Awake() override;
    void OnDestroy() override;

    bool IsOpen() const { return view && view->activeSelf(); }

  private:
    int openListener = 0;
    int closeListener = 0;
    int confirmListener = 0;
    int cancelListener = 0;
};

}  // namespace Korvane
