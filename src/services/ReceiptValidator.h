#pragma once
// Checks the receipts the store hands over with a purchase. A receipt is a JSON object
//   {"Store": "GooglePlay", "Payload": "<JSON text>", "Signature": "<base64 HMAC-SHA256>"}
// whose payload names the application, the store, its product id, the transaction and the time:
//   {"app": "...", "store": "...", "product": "...", "transaction": "...", "time": 1700000000000}
// Only the signed payload is believed: fields outside it are ignored. A receipt whose signature
// does not verify under the key, or that was made for another application, is refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane {

struct PurchaseReceipt {
    std::string store;
    std::string productID;
    std::string transactionID;
    // Milliseconds since 1970 (UTC), as the store wrote it.
    int64_t purchaseDate = 0;
};

class ReceiptValidator {
  public:
    struct Result {
        bool valid = false;
        // Why it was refused (never contains key material).
        std::string error;
        std::vector<PurchaseReceipt> receipts;
    };

    // The key's bytes and the identifier of this application. An empty key validates nothing.
    ReceiptValidator(std::string key, std::string appIdentifier);

    Result Validate(std::string_view receipt) const;

    // The signed receipt for a payload; empty when there is no key. Used by the stand-in store.
    static std::string Sign(const std::string& key, const std::string& store, const PurchaseReceipt& purchase,
                            const std::string& appIdentifier);
    static std::string Signature(const std::string& key, std::string_view payload);

    static std::string Base64Encode(std::string_view bytes);
    // False for anything that is not canonical base64 (wrong length, foreign characters, bad padding).
    static bool Base64Decode(std::string_view text, std::string& out);

  private:
    std::string key;
    std::string appIdentifier;
};

}  // namespace Korvane
