/*
 * Makes signed receipts and checks them. A receipt is a JSON object whose "Payload" is itself JSON
 * text, and its "Signature" is the base64 form of an HMAC-SHA256 over exactly that text. Validate
 * works from cheap checks to costly ones and reads the payload's fields only after the signature
 * has matched. It does not know whether a receipt was used before; that is for a ledger of
 * transactions to tell.
 */
#include "services/ReceiptValidator.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <nlohmann/json.hpp>

#include "engine/Json.h"

namespace Korvane {

using nlohmann::json;

namespace {

// Receipts larger than this are not receipts; refusing them early bounds the work.
constexpr size_t kMaxReceiptBytes = 16 * 1024;

}  // namespace

ReceiptValidator::ReceiptValidator(std::string k, std::string app)
    : key(std::move(k)), appIdentifier(std::move(app)) {}

std::string ReceiptValidator::Base64Encode(std::string_view bytes) {
    // Four characters for every started group of three bytes: a 32-byte signature gives 4 * (34 /
    // 3) = 44. The encoder also writes a closing zero, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

bool ReceiptValidator::Base64Decode(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum || c == '+' || c == '/') {
            if (padding) return false;  // data after padding
            continue;
        }
        // With 44 characters, only positions 42 and 43 may hold '='.
        if (c != '=' || i + 2 < text.size()) return false;  // '=' only in the last two places
        ++padding;
    }
    if (text.empty()) return true;
    std::string buf(3 * text.size() / 4, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(buf.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // EVP_DecodeBlock counts padding as zero bytes, so it is taken off here: "TQ==" decodes to 3
    // bytes, less 2, leaving "M". "TR==" would also give "M", but it encodes back to "TQ==" and is
    // therefore refused below.
    if (n < 0 || static_cast<size_t>(n) < padding) return false;
    buf.resize(static_cast<size_t>(n) - padding);
    // Canonical form only: re-encoding must give the same text (no stray bits under the padding).
    if (Base64Encode(buf) != text) return false;
    out = std::move(buf);
    return true;
}

// Returns the raw 32 bytes, not text. Empty means there was no key or the HMAC failed, and callers
// have to treat that as no signature.
std::string ReceiptValidator::Signature(const std::string& k, std::string_view payload) {
    if (k.empty()) return {};
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), k.data(), static_cast<int>(k.size()),
              reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac, &len))
        return {};
    return std::string(reinterpret_cast<const char*>(mac), len);
}

std::string ReceiptValidator::Sign(const std::string& k, const std::string& store,
                                   const PurchaseReceipt& purchase, const std::string& app) {
    if (k.empty()) return {};
    const json payload = {{"app", app},
                          {"store", store},
                          {"product", purchase.productID},
                          {"transaction", purchase.transactionID},
                          {"time", purchase.purchaseDate}};
    // The payload is turned into text once, and that same string is both signed and embedded.
    // Nesting it as an object would let key order or spacing change the bytes and break the check.
    const std::string text = payload.dump();
    const json receipt = {
        {"Store", store}, {"Payload", text}, {"Signature", Base64Encode(Signature(k, text))}};
    return receipt.dump();
}

ReceiptValidator::Result ReceiptValidator::Validate(std::string_view receipt) const {
    Result r;
    // Every refusal goes through here, so a failed result has valid false, a reason and no
    // receipts.
    auto refuse = [&r](std::string why) {
        r.valid = false;
        r.error = std::move(why);
        r.receipts.clear();
        return r;
    };
    if (key.empty()) return refuse("no receipt key");
    if (receipt.empty()) return refuse("empty receipt");
    if (receipt.size() > kMaxReceiptBytes) return refuse("receipt too large");

    const json outer = engine::ParseJson(receipt);
    if (outer.is_discarded() || !outer.is_object()) return refuse("receipt is not a JSON object");
    const auto payloadIt = outer.find("Payload");
    const auto sigIt = outer.find("Signature");
    if (payloadIt == outer.end() || !payloadIt->is_string()) return refuse("receipt has no payload");
    if (sigIt == outer.end() || !sigIt->is_string()) return refuse("receipt has no signature");
    const std::string& payloadText = payloadIt->get_ref<const std::string&>();

    std::string given;
    if (!Base64Decode(sigIt->get_ref<const std::string&>(), given)) return refuse("signature is not base64");
    const std::string expected = Signature(key, payloadText);
    // An empty expected value must be refused first, since an empty "Signature" also decodes to
    // nothing and would otherwise match it. The sizes must agree before the comparison reads that
    // many bytes from both; CRYPTO_memcmp takes the same time wherever the first difference lies.
    if (expected.empty() || given.size() != expected.size() ||
        CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
        return refuse("signature does not verify");

    const json payload = engine::ParseJson(payloadText);
    if (payload.is_discarded() || !payload.is_object()) return refuse("payload is not a JSON object");
    if (engine::JsonText(payload, "app") != appIdentifier)
        return refuse("receipt is for another application");
    PurchaseReceipt p;
    // Taken from the signed payload rather than the outer "Store" field, which the signature does
    // not cover and which is not looked at here.
    p.store = engine::JsonText(payload, "store");
    p.productID = engine::JsonText(payload, "product");
    p.transactionID = engine::JsonText(payload, "transaction");
    if (p.productID.empty()) return refuse("receipt names no product");
    if (p.transactionID.empty()) return refuse("receipt names no transaction");
    // The time is optional: when it is missing or not a whole number, purchaseDate keeps its
    // default and the receipt still passes.
    if (auto t = payload.find("time"); t != payload.end() && t->is_number_integer())
        p.purchaseDate = t->get<int64_t>();
    r.valid = true;
    r.receipts.push_back(std::move(p));
    return r;
}

}  // namespace Korvane
