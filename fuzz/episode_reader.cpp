// Arbitrary text into the episode reader, plain or packed: it must never crash, hang, read out of
// bounds or unpack beyond the length limit, and a readable episode always holds whole levels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "board/CompressionHelper.h"
#include "board/EpisodeText.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Korvane::Compress::CompressionHelper;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto u = CompressionHelper::UnzipString(text)) {
        if (u->size() > CompressionHelper::maxUnpackedLength) std::abort();
        for (unsigned char c : *u)
            if (c > 127) std::abort();
    }
    const Korvane::EpisodeContent c = Korvane::EpisodeText::Read(text);
    if (c.readable == c.levels.empty()) std::abort();
    if (!c.readable && c.why.empty()) std::abort();
    for (const auto& p : c.levels) {
        if (!p || !p->slots || !p->countOfEachTargetCount || !p->wall_horizontal || !p->wall_vertical)
            std::abort();
        for (const auto& s : *p->slots)
            if (!s.tags || s.position.x == -1 || s.position.y == -1) std::abort();
    }
    return 0;
}
