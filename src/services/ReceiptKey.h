#pragma once
// The secret that store receipts are signed with. It is a setting, never a constant: taken from
// the environment variable ZF_RECEIPT_KEY when that is set, else from the file "receipt.key" in
// the persistent data folder, which is made with a fresh random key the first time (readable by
// the owner only). The key itself is never written to the log.
#include <string>

namespace Korvane {

class ReceiptKey {
  public:
    static constexpr const char* kEnvironment = "ZF_RECEIPT_KEY";
    static constexpr const char* kFileName = "receipt.key";
    // Shorter keys from the environment are refused: a guessable key makes receipts forgeable.
    static constexpr size_t kMinimumLength = 16;

    // The key's bytes. When the file can neither be read nor made, a random key for this run only
    // is returned (receipts signed in this run still verify) and a warning is logged.
    static std::string Load();

    static std::string FilePath();
};

}  // namespace Korvane
