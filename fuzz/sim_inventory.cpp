// Any text as the simulator's --inventory: it must be refused with a message (exit code 2) or
// taken, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "tools/sim/Commands.h"
#include "tools/sim/SimOptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::CommonOptions o;
    o.inventory.assign(reinterpret_cast<const char*>(data), size);
    if (o.inventory.empty()) return 0;
    o.levelFile = "/nonexistent/level.json";
    sim::GameSetup setup;
    const int code = sim::PrepareSetup("run", o, setup);
    if (code != sim::exit_code::usage && code != sim::exit_code::unreadable) std::abort();
    return 0;
}
