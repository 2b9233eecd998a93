/*
 * Shows and hides the payment view in step with the store's open and close events, and passes the
 * two button clicks back to the store. The buttons do not hide the view themselves; it goes when
 * the store announces that the sheet has closed.
 */
#include "services/PaymentSheet.h"

#include "services/StandInStore.h"

namespace Korvane {

void PaymentSheet::Awake() {
    if (engine::GameObject* v = view.get()) v->SetActive(false);
    // The listeners capture this, so their ids are kept and OnDestroy must remove them before the
    // component goes away.
    openListener = StandInStore::onSheetOpened.AddListener([this](const StandInStore::Sheet& s) {
        if (engine::Text* t = title.get()) t->text = s.title;
        if (engine::Text* t = price.get()) t->text = s.price;
        if (engine::Text* t = store.get())
            t->text =
                StandInStore::main ? StandInStore::main->StoreName() + " (stand-in)" : std::string("Store");
        if (engine::GameObject* v = view.get()) v->SetActive(true);
    });
    closeListener = StandInStore::onSheetClosed.AddListener([this] {
        if (engine::GameObject* v = view.get()) v->SetActive(false);
    });
    // The store is looked up at each click, so a click after it has gone does nothing.
    if (engine::Button* b = confirm.get())
        confirmListener = b->onClick.AddListener([] {
            if (StandInStore::main) StandInStore::main->ConfirmSheet();
        });
    if (engine::Button* b = cancel.get())
        cancelListener = b->onClick.AddListener([] {
            if (StandInStore::main) StandInStore::main->CancelSheet();
        });
}

void PaymentSheet::OnDestroy() {
    StandInStore::onSheetOpened.RemoveListener(openListener);
    StandInStore::onSheetClosed.RemoveListener(closeListener);
    if (engine::Button* b = confirm.get()) b->onClick.RemoveListener(confirmListener);
    if (engine::Button* b = cancel.get()) b->onClick.RemoveListener(cancelListener);
}

}  // namespace Korvane
