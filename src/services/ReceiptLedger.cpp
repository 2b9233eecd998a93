/*
 * Keeps the set of store and transaction pairs that have already been paid out, held in memory and
 * mirrored as JSON text in the preference store. The constructor decides once whether the stored
 * set can be relied on; if not, the ledger stays unsound for its lifetime and Record refuses
 * everything. Record updates the set and the preference value but does not save, so the caller has
 * to save the store afterwards.
 */
#include "services/ReceiptLedger.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Application.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace Korvane {

using engine::PlayerPrefs;
using nlohmann::json;

namespace {
// Written with every profile: a store that held one when opened held the ledger too, unless an
// earlier version (one row a value, the ledger in a file) wrote it.
constexpr const char* kProfileKey = "pf_current_level";

bool LedgerExpected() { return PlayerPrefs::WasStored(kProfileKey) && !PlayerPrefs::OpenedWithoutCopies(); }
}  // namespace

std::string ReceiptLedger::Encode(const std::set<std::pair<std::string, std::string>>& entries) {
    json doc = json::array();
    for (const auto& [store, transaction] : entries) doc.push_back(json::array({store, transaction}));
    return doc.dump();
}

// The result is built in a local set and moved out only at the end, so one bad entry fails the
// whole list and leaves the caller's set as it was.
bool ReceiptLedger::Decode(const std::string& text, std::set<std::pair<std::string, std::string>>& out) {
    const json doc = engine::ParseJson(text);
    if (doc.is_discarded() || !doc.is_array()) return false;
    std::set<std::pair<std::string, std::string>> entries;
    for (const auto& e : doc) {
        if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_string()) return false;
        entries.emplace(e[0].get<std::string>(), e[1].get<std::string>());
    }
    out = std::move(entries);
    return true;
}

void ReceiptLedger::StartWithNewProfile() {
    // An empty ledger is written only when there is none now, none was stored at opening and no
    // stored profile implies one. Without the last two tests a ledger that had gone missing would
    // be replaced by an empty one, and spent receipts would pay again.
    if (!PlayerPrefs::HasKey(kKey) && !PlayerPrefs::WasStored(kKey) && !LedgerExpected())
        PlayerPrefs::SetString(kKey, Encode({}));
}

ReceiptLedger::ReceiptLedger() {
    const std::string legacy = engine::Application::persistentDataPath() + "/" + kLegacyFileName;
    std::error_code ec;
    // The order of the branches decides the outcome. A present value wins, a value that failed its
    // check comes before the old file so that stale data cannot stand in for it, and only when
    // nothing suggests an earlier ledger does a fresh empty one start.
    if (const auto text = PlayerPrefs::GetString(kKey)) {
        if (!Decode(*text, used)) {
            sound = false;
            problem = "the list of spent receipts in the profile is not a list of receipts";
        }
    } else if (PlayerPrefs::WasLost(kKey)) {
        sound = false;
        problem = "the list of spent receipts in the profile failed its integrity check";
    } else if (std::filesystem::exists(legacy, ec)) {
        if (ImportLegacyFile(legacy)) {
            PlayerPrefs::SetString(kKey, Encode(used));
            // Kept in the store from now on; the file stays as it was, for support.
            if (!PlayerPrefs::Save()) engine::Log::Warning("store: the spent receipts are not stored yet");
        } else {
            sound = false;
            problem = "the list of spent receipts of an earlier version is damaged";
        }
    } else if (PlayerPrefs::WasStored(kKey) || LedgerExpected()) {
        sound = false;
        problem = "the list of spent receipts is missing from the stored profile";
    } else {
        PlayerPrefs::SetString(kKey, Encode({}));
    }
    if (!sound) {
        // ImportLegacyFile adds entries as it goes, so a bad entry midway leaves a partial set
        // behind. With the set emptied, Seen answers false for everything, so callers must go by
        // Sound or Record.
        used.clear();
        engine::Log::Error("store: {}; receipts are refused until it is restored", problem);
    }
}

bool ReceiptLedger::ImportLegacyFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const json doc = engine::ParseJson(text.str());
    // A file that could not be opened has its fail bit set without end of file, and is refused
    // here.
    if (!in.good() && !in.eof()) return false;
    if (doc.is_discarded() || !doc.is_array()) return false;
    for (const auto& e : doc) {
        if (!e.is_string()) return false;
        // The old entries were "store:transaction"; store names hold no ':'.
        const std::string entry = e.get<std::string>();
        // Split at the first colon only, so a transaction id may contain more of them:
        // "GooglePlay:a:b" becomes store "GooglePlay" and transaction "a:b".
        const size_t colon = entry.find(':');
        if (colon == std::string::npos) return false;
        used.emplace(entry.substr(0, colon), entry.substr(colon + 1));
    }
    return true;
}

bool ReceiptLedger::Seen(const std::string& store, const std::string& transactionID) const {
    return used.count({store, transactionID}) > 0;
}

bool ReceiptLedger::Record(const std::string& store, const std::string& transactionID) {
    if (!sound) return false;
    // The insertion is also the duplicate test: emplace reports false when the pair is already
    // there, so no separate Seen call is needed first.
    if (!used.emplace(store, transactionID).second) return false;
    PlayerPrefs::SetString(kKey, Encode(used));
    return true;
}

}  // namespace Korvane
