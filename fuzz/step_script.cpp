// Any text as a script of steps (the simulator's --script, the window's --script): reading it must
// never crash or hang; every step read keeps its bounds, every problem names its line, and a
// message never echoes a huge token whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "script/Steps.h"

namespace {
std::string scriptPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    char path[] = "/tmp/zf_fuzz_script_XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) std::abort();
    ::close(fd);
    scriptPath = path;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(scriptPath, std::ios::binary | std::ios::trunc) << text;
    std::vector<sim::Step> steps;
    std::vector<std::string> problems;
    const bool ok = sim::ReadScript(scriptPath, steps, problems);
    if (ok != problems.empty()) std::abort();
    for (const auto& p : problems) {
        if (p.rfind(scriptPath + ":", 0) != 0) std::abort();
        if (p.size() > scriptPath.size() + 400) std::abort();
    }
    for (const auto& s : steps) {
        if (s.frames < 0 || s.frames > 1'000'000) std::abort();
        if (!(s.seconds >= 0.0 && s.seconds <= 3600.0)) std::abort();
        if (s.kind == sim::Step::Kind::Drag && !(s.pixels >= 0.0)) std::abort();
    }
    // One line as a --do step.
    std::string error;
    const auto step = sim::ParseStep(text.substr(0, text.find('\n')), error);
    if (!step && error.empty()) std::abort();
    return 0;
}
