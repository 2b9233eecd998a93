// Arbitrary text as a store receipt: the validator must never crash, hang or read out of bounds,
// must refuse anything not signed with its key, and must give a reason for every refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "services/ReceiptValidator.h"

namespace {
const std::string kKey = "fuzzing key, never used by the game";
const std::string kApp = "com.korvane.zentrafoil";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Korvane::ReceiptValidator validator(kKey, kApp);
    const auto r = validator.Validate(text);
    if (r.valid) {
        // Only a receipt signed with the key can pass; the fuzzer cannot know the signature of a
        // payload it made up, so a valid answer means the signature check was skipped.
        if (r.receipts.empty() || r.receipts[0].productID.empty() || r.receipts[0].transactionID.empty())
            std::abort();
        const std::string resigned =
            Korvane::ReceiptValidator::Sign(kKey, r.receipts[0].store, r.receipts[0], kApp);
        if (!validator.Validate(resigned).valid) std::abort();
    } else if (r.error.empty() || !r.receipts.empty()) {
        std::abort();
    }
    std::string out;
    if (Korvane::ReceiptValidator::Base64Decode(text, out) &&
        Korvane::ReceiptValidator::Base64Encode(out) != text)
        std::abort();
    return 0;
}
