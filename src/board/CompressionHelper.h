#pragma once
// The packed form of episode files: Base64 text of a 32-bit little-endian length L followed by a
// bzip2 stream whose first L bytes are the episode's JSON text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Korvane::Compress {

class CompressionHelper {
  public:
    // A packed text never unpacks to more than this; a larger L is refused before anything is
    // allocated, so a hostile file cannot exhaust the memory.
    static constexpr size_t maxUnpackedLength = size_t{16} << 20;

    // The unpacked text (bytes above 127 read as '?', as ASCII text reads them), or nothing when
    // compbytes is not Base64 text of a length and a bzip2 stream that yields that many bytes.
    static std::optional<std::string> UnzipString(std::string_view compbytes);

    // The packed form of text (one line of Base64, no line break); nothing when text is longer
    // than maxUnpackedLength or compression fails.
    static std::optional<std::string> ZipString(std::string_view text);
};

}  // namespace Korvane::Compress
