#pragma once
// One number for everything a player could see or the rules could read at this frame: the pieces
// (kind, colour, where they are drawn, busy) and the session's counters and flags. Two runs that
// agree on it frame by frame played alike; it is the same on every machine and build.
#include <cstdint>
#include <string>

namespace sim {

uint64_t StateHash();
// The hash as sixteen hex digits (JSON numbers lose the top bits in many readers).
std::string StateHashText();

}  // namespace sim
