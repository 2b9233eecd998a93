// Receipts: what the validator believes and refuses, the signing key as a setting, and the list
// of receipts that have already paid out.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "profile/UserProfileUtils.h"
#include "services/ReceiptKey.h"
#include "services/ReceiptLedger.h"
#include "services/ReceiptValidator.h"
#include "support/TestJson.h"

using namespace Korvane;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// 32 characters long, the same length as the keys ReceiptKey::Load makes.
const std::string kKey = "0123456789abcdef0123456789abcdef";
const std::string kApp = "com.korvane.zentrafoil";

// The defaults make a complete purchase; tests replace the product or the transaction to break
// just that part.
PurchaseReceipt Purchase(std::string product = "zf.coins.small", std::string transaction = "T-1") {
    return {"GooglePlay", std::move(product), std::move(transaction), 1700000000000};
}

// The receipt with its payload (a JSON text) changed by edit, signature left as it was.
std::string EditPayload(const std::string& receipt, const std::function<void(json&)>& edit) {
    // The payload is JSON text stored inside JSON, so it is parsed a second time and must be
    // written back as text. The signature was made over the earlier text and no longer matches.
    json outer = Korvane::test::Json(receipt);
    json payload = Korvane::test::Json(outer["Payload"].get<std::string>());
    edit(payload);
    outer["Payload"] = payload.dump();
    return outer.dump();
}

// Points the application at a data folder of its own and clears the key variable. Several may live
// at once: the one made last sets the path, and destroying it leaves the path empty, not back at
// the earlier folder.
class TempDataDir {
  public:
    TempDataDir() {
        // The process id keeps parallel test runs apart, and the counter keeps apart the folders
        // made within one run.
        static int n = 0;
        path = fs::temp_directory_path() /
               ("zf_receipt_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        // A folder left by an earlier process with the same id would bring its key and store
        // along. The folder is not created here, so a test that writes into it directly must do
        // that first.
        fs::remove_all(path);
        // The store is closed before the path changes, so that its next use opens the one in the
        // new folder.
        engine::PlayerPrefs::Close();
        engine::Application::SetPersistentDataPath(path.string());
        ::unsetenv(ReceiptKey::kEnvironment);
    }
    ~TempDataDir() {
        engine::PlayerPrefs::Close();
        ::unsetenv(ReceiptKey::kEnvironment);
        engine::Application::SetPersistentDataPath("");
        std::error_code ec;
        // The error code overload is used so that a failed removal does not throw out of the
        // destructor.
        fs::remove_all(path, ec);
    }
    fs::path path;
};

}  // namespace

TEST(ReceiptValidatorTest, SoundReceiptNamesProductTransactionStoreAndTime) {
    const ReceiptValidator v(kKey, kApp);
    const auto r = v.Validate(ReceiptValidator::Sign(kKey, "GooglePlay", Purchase(), kApp));
    ASSERT_TRUE(r.valid) << r.error;
    ASSERT_EQ(r.receipts.size(), 1u);
    EXPECT_EQ(r.receipts[0].productID, "zf.coins.small");
    EXPECT_EQ(r.receipts[0].transactionID, "T-1");
    EXPECT_EQ(r.receipts[0].store, "GooglePlay");
    EXPECT_EQ(r.receipts[0].purchaseDate, 1700000000000);
}

TEST(ReceiptValidatorTest, ForgedTamperedAndMalformedReceiptsAreRefused) {
    const std::string good = ReceiptValidator::Sign(kKey, "GooglePlay", Purchase(), kApp);
    json flipped = Korvane::test::Json(good);
    std::string sig;
    // The signature is decoded, changed and encoded again, so it is still proper Base64 and can
    // only fail by not matching.
    ASSERT_TRUE(ReceiptValidator::Base64Decode(flipped["Signature"].get<std::string>(), sig));
    // XOR with 1 flips the lowest bit of the first byte and leaves the rest alone.
    sig[0] = static_cast<char>(sig[0] ^ 1);
    flipped["Signature"] = ReceiptValidator::Base64Encode(sig);
    // Only the outer Store field changes; payload and signature still belong together.
    json unsignedStore = Korvane::test::Json(good);
    unsignedStore["Store"] = "AppleAppStore";

    // Each entry breaks one thing. The receipts without product or transaction are signed with the
    // right key, so they must be refused for their content and not for their signature.
    struct Case {
        const char* what;
        std::string receipt;
    } cases[] = {
        {"signed with another key",
         ReceiptValidator::Sign("another key of the same length!!", "GooglePlay", Purchase(), kApp)},
        {"made out for another app",
         ReceiptValidator::Sign(kKey, "GooglePlay", Purchase(), "com.other.game")},
        {"product changed after signing", EditPayload(good, [](json& p) { p["product"] = "zf.coins.huge"; })},
        {"transaction changed after signing", EditPayload(good, [](json& p) { p["transaction"] = "T-2"; })},
        {"one signature bit flipped", flipped.dump()},
        {"signature missing",
         [&] {
             json j = Korvane::test::Json(good);
             j.erase("Signature");
             return j.dump();
         }()},
        {"payload missing",
         [&] {
             json j = Korvane::test::Json(good);
             j.erase("Payload");
             return j.dump();
         }()},
        {"signature not base64",
         [&] {
             json j = Korvane::test::Json(good);
             j["Signature"] = "%%%%";
             return j.dump();
         }()},
        {"payload not text",
         [&] {
             json j = Korvane::test::Json(good);
             // The payload is now an object instead of text, while the old signature stays in
             // place.
             j["Payload"] = json::object();
             return j.dump();
         }()},
        {"no product", ReceiptValidator::Sign(kKey, "GooglePlay", Purchase(""), kApp)},
        {"no transaction", ReceiptValidator::Sign(kKey, "GooglePlay", Purchase("zf.coins.small", ""), kApp)},
        {"not JSON", "receipt"},
        {"a JSON list", "[1,2,3]"},
        {"empty", ""},
        {"oversized", std::string(20000, '{')},
    };
    const ReceiptValidator v(kKey, kApp);
    for (const auto& c : cases) {
        const auto r = v.Validate(c.receipt);
        // A refusal has three parts: not valid, an error text, and no receipts that a caller could
        // pay out by mistake.
        EXPECT_FALSE(r.valid) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_TRUE(r.receipts.empty()) << c.what;
    }
    // Fields outside the signed payload are not believed.
    const auto r = v.Validate(unsignedStore.dump());
    ASSERT_TRUE(r.valid);
    // The store comes from the signed payload, so the AppleAppStore written on the outside has no
    // effect.
    EXPECT_EQ(r.receipts[0].store, "GooglePlay");
}

TEST(ReceiptValidatorTest, WithoutKeyNothingIsSignedOrValid) {
    EXPECT_TRUE(ReceiptValidator::Sign("", "GooglePlay", Purchase(), kApp).empty());
    // Not even a receipt signed with the empty key.
    const json payload = {{"app", kApp}, {"store", "GooglePlay"}, {"product", "p"}, {"transaction", "t"}};
    const json forged = {{"Payload", payload.dump()}, {"Signature", ReceiptValidator::Base64Encode("")}};
    // Put together by hand, because Sign returns nothing when the key is empty.
    EXPECT_FALSE(ReceiptValidator("", kApp).Validate(forged.dump()).valid);
}

TEST(ReceiptValidatorTest, Base64IsStrict) {
    // Lengths 0, 1, 2, 3 and 10 cover each kind of padding. The last text starts with a zero byte,
    // so its length is passed explicitly.
    for (std::string bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                              std::string("\0\xff\x10 binary", 10)}) {
        std::string back;
        ASSERT_TRUE(ReceiptValidator::Base64Decode(ReceiptValidator::Base64Encode(bytes), back));
        EXPECT_EQ(back, bytes);
    }
    std::string out;
    // Strict means whole groups of four, padding only at the end and no blanks. Unused bits must
    // be zero too: "YQ==" is "a", while "YR==" would give the same byte with a stray bit set, so
    // it is refused.
    for (const char* bad : {"abc", "ab=c", "a===", "YQ==YQ==", "YR==", "Y Q=", "YQ=\n"})
        EXPECT_FALSE(ReceiptValidator::Base64Decode(bad, out)) << bad;
}

TEST(ReceiptKeyTest, MadeOncePerInstallReadableByOwnerOnlyAndReused) {
    TempDataDir dir;
    // The first Load in an empty folder makes the key and writes its file; later calls read it
    // back.
    const std::string first = ReceiptKey::Load();
    EXPECT_EQ(first.size(), 32u);
    ASSERT_TRUE(fs::exists(ReceiptKey::FilePath()));
    struct stat st {};
    ASSERT_EQ(::stat(ReceiptKey::FilePath().c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type; 0600 is reading and writing for
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReceiptKey::Load(), first);

    // Another install has another key, so its receipts do not verify here.
    TempDataDir other;
    // The second folder is now the data path, so Load finds no key file there and makes a new one.
    const std::string second = ReceiptKey::Load();
    EXPECT_NE(second, first);
    const auto receipt = ReceiptValidator::Sign(first, "GooglePlay", Purchase(), kApp);
    EXPECT_FALSE(ReceiptValidator(second, kApp).Validate(receipt).valid);
}

TEST(ReceiptKeyTest, EnvironmentWinsWhenLongEnough) {
    TempDataDir dir;
    ::setenv(ReceiptKey::kEnvironment, "a key set by the operator, long enough", 1);
    EXPECT_EQ(ReceiptKey::Load(), "a key set by the operator, long enough");
    // A key from the environment is used as it is and never written to disk.
    EXPECT_FALSE(fs::exists(ReceiptKey::FilePath()));

    engine::LogCapture log;
    ::setenv(ReceiptKey::kEnvironment, "tiny-k3y", 1);
    const std::string key = ReceiptKey::Load();
    // The eight characters are too short, so the value is passed over and a key of the usual 32
    // bytes is made.
    EXPECT_EQ(key.size(), 32u);
    EXPECT_TRUE(log.Contains(ReceiptKey::kEnvironment));
    // The warning names the variable but must not repeat its value.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("tiny-k3y"), std::string::npos) << line;
}

TEST(ReceiptKeyTest, DamagedFileIsKeptAsideAndReplaced) {
    TempDataDir dir;
    // TempDataDir only chooses the path, and the stream on the next line would fail in a folder
    // that does not exist.
    fs::create_directories(dir.path);
    { std::ofstream(ReceiptKey::FilePath()) << "not a key"; }
    engine::LogCapture log;
    const std::string key = ReceiptKey::Load();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_TRUE(log.Contains("damaged"));
    // The damaged content is still there under the name with .bad added, so nothing is lost when
    // the new key takes its place.
    std::ifstream bad(ReceiptKey::FilePath() + ".bad");
    std::string kept;
    std::getline(bad, kept);
    EXPECT_EQ(kept, "not a key");
    // The new key was stored, not just returned, so a second Load gives the same one.
    EXPECT_EQ(ReceiptKey::Load(), key);
}

TEST(ReceiptKeyTest, KeyNeverReachesTheLog) {
    TempDataDir dir;
    engine::LogCapture log;
    const std::string key = ReceiptKey::Load();
    const ReceiptValidator v(key, kApp);
    // One refusal for a wrong signature and one for text that is not JSON, to run both paths while
    // the log is captured.
    v.Validate(ReceiptValidator::Sign("wrong key, wrong key, wrong key!", "GooglePlay", Purchase(), kApp));
    v.Validate("garbage");
    std::string hex;
    // Two lower-case digits for each byte, so 10 becomes "0a". The unsigned type keeps bytes above
    // 127 from turning negative.
    for (unsigned char c : key) hex += fmt::format("{:02x}", c);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.find(hex), std::string::npos) << line;
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

TEST(ReceiptLedgerTest, SpentTransactionsAreStoredWithTheNextSaveOfTheProfile) {
    TempDataDir dir;
    {
        ReceiptLedger ledger;
        ASSERT_TRUE(ledger.Sound());
        EXPECT_FALSE(ledger.Seen("GooglePlay", "T-1"));
        // Record returns true only for a new entry; the repeat on the next line returns false,
        // which tells a caller not to pay again.
        EXPECT_TRUE(ledger.Record("GooglePlay", "T-1"));
        EXPECT_FALSE(ledger.Record("GooglePlay", "T-1"));
        EXPECT_TRUE(ledger.Seen("GooglePlay", "T-1"));
        // The same transaction number at another store is another purchase.
        EXPECT_FALSE(ledger.Seen("AppleAppStore", "T-1"));
        // Store and transaction stay apart: no other pair reads as the same entry.
        EXPECT_TRUE(ledger.Record("Google", "Play:T-1"));
        // Run together without a separator, this pair and the one before both read
        // "GooglePlay:T-1", and so does the first entry joined by a colon. All three still count
        // as different.
        EXPECT_TRUE(ledger.Record("GooglePlay:T", "-1"));
    }
    // Not saved yet (the process ends before the profile's save): neither spent nor paid.
    engine::PlayerPrefs::Close();
    EXPECT_FALSE(ReceiptLedger().Seen("GooglePlay", "T-1"));
    {
        ReceiptLedger ledger;
        ledger.Record("GooglePlay", "T-1");
        // Record only puts the entry into the open store; this save is what makes it last beyond
        // Close.
        ASSERT_TRUE(engine::PlayerPrefs::Save());
    }
    engine::PlayerPrefs::Close();
    ReceiptLedger again;
    EXPECT_TRUE(again.Seen("GooglePlay", "T-1"));
    // Just the saved entry is left. The three recorded in the first block were dropped when the
    // store closed unsaved.
    EXPECT_EQ(again.Count(), 1u);
    // The plain file of the old ledger plays no part any more.
    EXPECT_FALSE(fs::exists(dir.path / ReceiptLedger::kLegacyFileName));
}

// A ledger that is gone or damaged refuses every receipt instead of forgetting what was spent; one
// of an earlier version is taken over once, whole or not at all.
TEST(ReceiptLedgerTest, AMissingOrDamagedLedgerRefusesReceiptsUntilItIsSound) {
    // Changes the store's file behind the back of PlayerPrefs, which must therefore be closed. A
    // failed ASSERT leaves only this lambda, not the test around it.
    auto sql = [](const fs::path& dir, const std::string& text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << text;
        sqlite3_close(db);
    };
    // The ledger is kept as a row and a copy. Losing the row alone is made good from the copy, so
    // the count stays 1; losing or editing both leaves it unsound. The last two cases empty the
    // whole copy table and add an old file: a whole file brings in its two entries, a truncated
    // one brings in none.
    struct Case {
        const char* what;
        std::string damage;      // SQL on the store
        const char* legacyFile;  // a receipts_used.json of an earlier version, or null
        bool sound;
        size_t count;
    } cases[] = {
        {"sound", "", nullptr, true, 1},
        {"row and copy removed",
         "DELETE FROM prefs WHERE key = 'pf_receipts_used'; "
         "DELETE FROM prefs_copy WHERE key = 'pf_receipts_used'",
         nullptr, false, 0},
        {"row removed", "DELETE FROM prefs WHERE key = 'pf_receipts_used'", nullptr, true, 1},
        {"row and copy edited",
         "UPDATE prefs SET value = CAST('[]' AS BLOB) WHERE key = 'pf_receipts_used'; "
         "UPDATE prefs_copy SET value = CAST('[]' AS BLOB) WHERE key = 'pf_receipts_used'",
         nullptr, false, 0},
        {"an earlier version's store with its file",
         "DELETE FROM prefs WHERE key = 'pf_receipts_used'; DELETE FROM prefs_copy",
         R"(["GooglePlay:T-1","GooglePlay:T-2"])", true, 2},
        {"an earlier version's store, its file truncated",
         "DELETE FROM prefs WHERE key = 'pf_receipts_used'; DELETE FROM prefs_copy", R"(["GooglePlay:T-1",)",
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataDir dir;
        engine::PlayerPrefs::Close();
        {
            // A profile with one spent receipt, saved as the game saves it.
            UserProfile p;
            p.inventory = {{"coins", 100}};
            // The temporary ledger leaves its entry in the open store, and writing the profile on
            // the next line saves both together.
            ReceiptLedger().Record("GooglePlay", "T-1");
            ASSERT_TRUE(UserProfileUtils::WriteProfileOnDevice(p));
        }
        // Closing makes the ledger below read the store anew, with the damage done to it.
        engine::PlayerPrefs::Close();
        if (!c.damage.empty()) sql(dir.path, c.damage);
        if (c.legacyFile) std::ofstream(dir.path / ReceiptLedger::kLegacyFileName) << c.legacyFile;
        // Capturing starts before the ledger is built, so a message from its constructor is caught
        // as well.
        engine::LogCapture log;
        ReceiptLedger ledger;
        EXPECT_EQ(ledger.Sound(), c.sound) << ledger.Problem();
        EXPECT_EQ(ledger.Count(), c.count);
        // An unsound ledger takes no new entry either, so a purchase cannot be booked on top of a
        // lost history.
        EXPECT_EQ(ledger.Record("GooglePlay", "T-9"), c.sound);
        EXPECT_EQ(log.Contains("refused until it is restored"), !c.sound);
        engine::PlayerPrefs::Close();
    }
}

TEST(ReceiptLedgerTest, TheStoredTextIsAListOfPairs) {
    std::set<std::pair<std::string, std::string>> out;
    // Joined with a colon both pairs would read "a:b:c"; two entries after the round trip show
    // that the parts stay separate.
    EXPECT_TRUE(ReceiptLedger::Decode(ReceiptLedger::Encode({{"a:b", "c"}, {"a", "b:c"}}), out));
    EXPECT_EQ(out.size(), 2u);
    // Each element must be a list of two texts. The last sample is the joined form used by the old
    // ledger file in the test above, which Decode does not accept.
    for (const char* bad : {"", "{}", "[1]", "[[\"a\"]]", "[[\"a\",1]]", "[\"a:b\"]"})
        EXPECT_FALSE(ReceiptLedger::Decode(bad, out)) << bad;
}
