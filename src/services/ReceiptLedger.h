#pragma once
// The transactions whose receipts have already paid out, kept in the persistent data folder so a
// receipt handed over a second time (in this run or a later one) pays nothing.
#include <set>
#include <string>

namespace Korvane {

class ReceiptLedger {
  public:
    static constexpr const char* kFileName = "receipts_used.json";

    // Reads the file at path (missing: empty). A damaged file is logged and copied aside as
    // path + ".bad"; whatever entries of it still read are kept.
    explicit ReceiptLedger(std::string path);
    // The ledger file in the persistent data folder.
    static std::string DefaultPath();

    bool Seen(const std::string& store, const std::string& transactionID) const;
    // Records the transaction and writes the file. False when it was already recorded. A failed
    // write is logged; the transaction stays recorded for this run.
    bool Record(const std::string& store, const std::string& transactionID);
    size_t Count() const { return used.size(); }

  private:
    static std::string Entry(const std::string& store, const std::string& transactionID);
    bool Write() const;
    std::string path;
    std::set<std::string> used;
};

}  // namespace Korvane
