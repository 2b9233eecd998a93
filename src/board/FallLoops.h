#pragma once
// Fall links that lead round in a circle. A piece leaves a cell along its gravity, through its
// teleport or by a diagonal slide into a cell no generator feeds; when such links close a loop,
// the pieces in it chase the gap round for ever and the board never comes to rest.
#include <vector>

#include "board/LevelProfile.h"
#include "board/int2.h"

namespace Korvane {

// The loops of a level that can keep moving, each as its cells sorted by x then y. A loop that a
// generator reaches (on it, or upstream of it) has every gap filled and comes to rest full; a loop
// that no piece ever reaches stays empty. Every other loop moves for ever once it holds a gap,
// which a cell starting empty or the first match that takes some of its pieces gives it. Only the
// first entry of a cell counts, and only cells inside the board; blocks are taken as gone, as
// most of them break.
std::vector<std::vector<int2>> FindEndlessFallLoops(const LevelProfile& level);

}  // namespace Korvane
