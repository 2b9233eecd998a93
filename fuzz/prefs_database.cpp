// Any bytes as the profile's database file (prefs.sqlite; the seeds are sound stores with bytes
// flipped): opening, reading and saving must never crash or hang, a value read must be one that
// was stored with a sound tag, and after a save the store must open and read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "profile/UserProfileUtils.h"
#include "services/ReceiptLedger.h"

namespace {
std::filesystem::path folder;
// The seeds' stores are tagged with this install key.
const std::string kInstallKey(32, 'k');
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    char made[] = "/tmp/zf_fuzz_db_XXXXXX";
    if (!::mkdtemp(made)) std::abort();
    folder = made;
    engine::Application::SetPersistentDataPath(folder.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PlayerPrefs::Close();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(e.path(), ec);
    std::ofstream(folder / "prefs.key", std::ios::binary) << kInstallKey;
    std::ofstream(folder / "prefs.sqlite", std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    auto profile = Korvane::UserProfileUtils::ReadProfileFromDevice();
    if (!profile || profile->current_level < 1) std::abort();
    Korvane::ReceiptLedger ledger;
    (void)ledger.Sound();
    for (const std::string& key : engine::PlayerPrefs::Keys())
        if (!engine::PlayerPrefs::GetString(key)) std::abort();
    (*profile)["coins"] += 1;
    const bool saved = Korvane::UserProfileUtils::WriteProfileOnDevice(*profile);
    const int coins = profile->Item("coins");
    engine::PlayerPrefs::Close();
    if (saved) {
        const auto again = Korvane::UserProfileUtils::ReadProfileFromDevice();
        if (again->Item("coins") != coins) std::abort();
    }
    engine::PlayerPrefs::Close();
    return 0;
}
