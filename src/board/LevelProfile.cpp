/*
 * Holds the current profile, which is dropped when the world is reset, and makes the copies, in
 * which the lists behind shared pointers stay common to the original and the copy.
 */
#include "board/LevelProfile.h"

#include "engine/World.h"

namespace Korvane {

std::shared_ptr<LevelProfile> LevelProfile::main;

namespace {
const engine::ResetHook resetMain([] { LevelProfile::main.reset(); });
}

SlotSettings::SlotSettings(int2 position)
    : position(position), tags(std::make_shared<std::vector<std::string>>()) {}

SlotSettings SlotSettings::GetClone() const { return *this; }

std::shared_ptr<LevelProfile> LevelProfile::GetClone() const {
    auto clone = std::make_shared<LevelProfile>(*this);
    clone->levelID = -1;
    return clone;
}

}  // namespace Korvane
