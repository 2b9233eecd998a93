// Arbitrary text into the level and episode reader: it must never crash, hang or read out of
// bounds, and every profile it hands back must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "board/LevelReader.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Damaged levels log a line each; printing them would drown the fuzzer's own output.
    engine::Log::SetLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Korvane::LevelProblem> problems;
    std::optional<int> version;
    const auto levels = Korvane::LevelReader::ParseEpisodeText(text, problems, &version);
    for (const auto& p : levels) {
        if (!p || !p->slots || !p->countOfEachTargetCount || !p->wall_horizontal || !p->wall_vertical)
            std::abort();
        if (p->countOfEachTargetCount->size() > 6) std::abort();
        for (const auto& s : *p->slots)
            if (!s.tags || s.position.x == -1 || s.position.y == -1) std::abort();
    }
    for (const auto& pr : problems)
        if (pr.message.empty()) std::abort();
    return 0;
}
