/*
 * Finds the secret used for signing receipts, or makes one. Load tries the environment first, then
 * the key file, and last a new random key that it tries to save for later runs. On disk the key is
 * hex text with a newline, in memory it is raw bytes, and the helpers convert between the two.
 */
#include "services/ReceiptKey.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Log.h"

namespace Korvane {

namespace {

constexpr size_t kKeyBytes = 32;

// Gives two lower-case digits per byte, high half first: byte 175 becomes "af". Looping with
// unsigned char matters, since a negative char would index outside the digits.
std::string ToHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The key stored in the file, or empty when the text is not 64 hex digits.
std::string FromHex(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.pop_back();
    // Checked after trailing newlines and spaces are cut, so the newline WriteKeyFile adds does
    // not count towards the 64 digits.
    if (t.size() != kKeyBytes * 2) return {};
    std::string out;
    for (size_t i = 0; i < t.size(); i += 2) {
        const int hi = HexDigit(t[i]), lo = HexDigit(t[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::string RandomKey() {
    std::string key(kKeyBytes, '\0');
    // RAND_bytes reports success with 1 and nothing else; any other answer leaves the buffer
    // unusable as a key.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) {
        // Without the system's random source there is no safe key to make.
        engine::Log::Error("store: no random source for the receipt key");
        return {};
    }
    return key;
}

// Writes the key through a temporary file and a rename, so a crash never leaves half a key.
bool WriteKeyFile(const std::string& path, const std::string& key) {
    // The temporary file sits beside the target, so the rename stays within one file system and
    // swaps the whole file in one step.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    const std::string text = ToHex(key) + "\n";
    // A short write counts as a failure. The fsync comes before the rename, so the final name is
    // not given to data that has not been flushed.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (!written || !synced) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

}  // namespace

std::string ReceiptKey::FilePath() { return engine::Application::persistentDataPath() + "/" + kFileName; }

std::string ReceiptKey::Load() {
    // A variable set to empty text counts as unset. Its characters are the key as they stand,
    // without hex decoding, so 64 hex digits here make a 64-byte key while the same text in the
    // file makes 32 bytes.
    if (const char* env = std::getenv(kEnvironment); env && *env) {
        const std::string key(env);
        if (key.size() >= kMinimumLength) return key;
        engine::Log::Warning("store: {} is shorter than {} characters; the key file is used instead",
                             kEnvironment, kMinimumLength);
    }

    const std::string path = FilePath();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // Empty for wrong text and also for a file that could not be read, so both cases move the
        // file aside and go on to a new key.
        std::string key = FromHex(text.str());
        if (!key.empty()) return key;
        // Kept aside rather than lost; receipts live only as long as a purchase, so a new key is safe.
        engine::Log::Warning(
            "store: the receipt key file is damaged; it is kept as {}.bad and a new key made", kFileName);
        std::filesystem::rename(path, path + ".bad", ec);
    }

    std::string key = RandomKey();
    // Empty only when the random source failed. Nothing is written then, and a ReceiptValidator
    // built with an empty key refuses every receipt.
    if (key.empty()) return key;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!WriteKeyFile(path, key))
        engine::Log::Warning(
            "store: cannot write the receipt key file in the data folder; a key for this run is used");
    return key;
}

}  // namespace Korvane
