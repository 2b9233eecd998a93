#pragma once
// The transactions whose receipts have already paid out, so a receipt handed over a second time
// (in this run or a later one) pays nothing.
//
// The ledger is a value of the preference store (the profile database), with its integrity tag and
// second copy like every profile value. Record() only changes it in memory: the goods are added to
// the profile next and the profile's save writes the spent receipt and the goods in one
// transaction, so after any crash either both are stored or neither is.
//
// A ledger that is damaged (both copies fail their check), or missing from a store that already
// holds a profile, is not sound: every receipt is refused until it is restored, instead of
// forgetting which receipts were spent.
#include <set>
#include <string>
#include <utility>

namespace Korvane {

class ReceiptLedger {
  public:
    static constexpr const char* kKey = "pf_receipts_used";
    // The plain file of earlier versions, read once into the store when the store has no ledger.
    static constexpr const char* kLegacyFileName = "receipts_used.json";

    // Reads the ledger from the preference store of the persistent data folder.
    ReceiptLedger();

    // Called by the profile's writer: a profile saved for the first time gets an empty ledger in
    // the same save, so a later start can tell a deleted ledger from one never made.
    static void StartWithNewProfile();

    bool Sound() const { return sound; }
    // Why it is not sound (empty when it is).
    const std::string& Problem() const { return problem; }

    bool Seen(const std::string& store, const std::string& transactionID) const;
    // Marks the transaction spent in memory; the next save of the store writes it. False when it
    // was spent already or the ledger is not sound.
    bool Record(const std::string& store, const std::string& transactionID);
    size_t Count() const { return used.size(); }

    // The stored text of a set of spent transactions: a JSON list of [store, transaction] pairs,
    // so no two different pairs share an entry.
    static std::string Encode(const std::set<std::pair<std::string, std::string>>& entries);
    // False for anything that is not such a list.
    static bool Decode(const std::string& text, std::set<std::pair<std::string, std::string>>& out);

  private:
    bool ImportLegacyFile(const std::string& path);
    bool sound = true;
    std::string problem;
    std::set<std::pair<std::string, std::string>> used;
};

}  // namespace Korvane
