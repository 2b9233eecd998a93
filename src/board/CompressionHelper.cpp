#include "board/CompressionHelper.h"

#include <bzlib.h>
#include <openssl/evp.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Log.h"

namespace Korvane::Compress {

namespace {

// Base64 with line breaks and blanks allowed between groups; nothing for any other damage
// (foreign characters, a group cut short, padding in the middle).
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text) {
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 2)) return std::nullopt;
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(),
                                                                        &EVP_ENCODE_CTX_free);
    if (!ctx) return std::nullopt;
    // OpenSSL's decoder takes '-' as the end of the text and stops silently; here it is damage.
    size_t letters = 0;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '+' || c == '/' || c == '=';
        if (!ok) return std::nullopt;
        ++letters;
    }
    if (letters == 0 || letters % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
    EVP_DecodeInit(ctx.get());
    int n = 0;
    if (EVP_DecodeUpdate(ctx.get(), out.data(), &n, reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<int>(text.size())) < 0)
        return std::nullopt;
    int tail = 0;
    if (EVP_DecodeFinal(ctx.get(), out.data() + n, &tail) < 0) return std::nullopt;
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

std::string EncodeBase64(const unsigned char* data, size_t size) {
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

std::optional<std::string> CompressionHelper::UnzipString(std::string_view compbytes) {
    const auto bytes = DecodeBase64(compbytes);
    if (!bytes) return std::nullopt;
    if (bytes->size() < 4) {
        engine::Log::Warning("packed text: {} bytes, too short for its length", bytes->size());
        return std::nullopt;
    }
    const uint32_t length = static_cast<uint32_t>((*bytes)[0]) | static_cast<uint32_t>((*bytes)[1]) << 8 |
                            static_cast<uint32_t>((*bytes)[2]) << 16 |
                            static_cast<uint32_t>((*bytes)[3]) << 24;
    if (length > maxUnpackedLength) {
        engine::Log::Warning("packed text: refused, it claims {} bytes (at most {})", length,
                             maxUnpackedLength);
        return std::nullopt;
    }
    std::string text(length, '\0');
    if (length == 0) return text;

    bz_stream bz{};
    if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) return std::nullopt;
    bz.next_in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes->data() + 4));
    bz.avail_in = static_cast<unsigned int>(bytes->size() - 4);
    bz.next_out = text.data();
    bz.avail_out = length;
    int rc = BZ_OK;
    // Only the first L bytes count; whatever the stream holds beyond them is never made.
    while (bz.avail_out > 0) {
        rc = BZ2_bzDecompress(&bz);
        if (rc != BZ_OK) break;
        if (bz.avail_in == 0) break;  // the stream is cut short
    }
    const size_t made = length - bz.avail_out;
    // bzip2 checks a block when it ends, usually right after the last byte: go on a little way,
    // so a damaged stream is caught, without making much of what lies beyond L.
    if (made == length && rc == BZ_OK) {
        char scratch[4096];
        size_t beyond = 0;
        while (rc == BZ_OK && beyond < (size_t{1} << 20)) {
            bz.next_out = scratch;
            bz.avail_out = sizeof scratch;
            rc = BZ2_bzDecompress(&bz);
            beyond += sizeof scratch - bz.avail_out;
            if (rc == BZ_OK && bz.avail_in == 0 && bz.avail_out > 0) break;  // nothing more to check
        }
    }
    BZ2_bzDecompressEnd(&bz);
    if (rc != BZ_OK && rc != BZ_STREAM_END) {
        engine::Log::Warning("packed text: the bzip2 stream is damaged (code {})", rc);
        return std::nullopt;
    }
    if (made < length) {
        engine::Log::Warning("packed text: the stream holds {} of its {} bytes", made, length);
        return std::nullopt;
    }
    for (char& c : text)
        if (static_cast<unsigned char>(c) > 127) c = '?';
    return text;
}

std::optional<std::string> CompressionHelper::ZipString(std::string_view text) {
    if (text.size() > maxUnpackedLength) return std::nullopt;
    // bzip2 never grows a text by more than 1 % plus 600 bytes.
    std::vector<char> packed(4 + text.size() + text.size() / 100 + 601);
    unsigned int size = static_cast<unsigned int>(packed.size() - 4);
    const int rc = BZ2_bzBuffToBuffCompress(packed.data() + 4, &size, const_cast<char*>(text.data()),
                                            static_cast<unsigned int>(text.size()), 9, 0, 0);
    if (rc != BZ_OK) return std::nullopt;
    const auto length = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) packed[i] = static_cast<char>((length >> (8 * i)) & 0xff);
    return EncodeBase64(reinterpret_cast<const unsigned char*>(packed.data()), 4 + size);
}

}  // namespace Korvane::Compress
