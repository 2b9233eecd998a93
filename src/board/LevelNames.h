#pragma once
// The names a level text can give a cell's contents and the board builds: block kinds, jam kinds
// and starting pieces (the piece catalogue's names). Any other name builds nothing.
#include <algorithm>
#include <array>
#include <string_view>

namespace Korvane::LevelNames {

inline constexpr std::array<std::string_view, 7> blocks{"Block",  "Weed",   "Chocolate", "Bag",
                                                        "KeyBox", "Candle", "Thorn"};
inline constexpr std::array<std::string_view, 2> jams{"Jam A", "Jam B"};
inline constexpr std::array<std::string_view, 11> pieces{
    "SimpleChip",     "SimpleBomb", "HLineBomb", "VLineBomb", "CrossBomb", "ColorBomb",
    "UltraColorBomb", "Ladybird",   "Sugar",     "Stone",     "BunnyChip"};

template <size_t N>
bool Has(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace Korvane::LevelNames
