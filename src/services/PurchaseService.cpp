/*
 * Picks the product id to use for a given store and turns purchase failure reasons into text.
 */
#include "services/PurchaseService.h"

namespace Korvane {

std::string ProductDefinition::StoreId(const std::string& store) const {
    auto it = storeIds.find(store);
    // An entry with empty text counts as no entry: {"AmazonApps": ""} gives the game's id, just as
    // a missing "AmazonApps" does.
    return it != storeIds.end() && !it->second.empty() ? it->second : id;
}

const char* PurchaseFailureName(PurchaseFailureReason r) {
    // There is no default case, so a compiler can warn when a new reason lacks a name; the return
    // at the end serves values outside the enum.
    switch (r) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

}  // namespace Korvane
