#pragma once
// The bot that plays for the level's goals: each possible move is judged by what it does for them
// on the board as it stands after the swap (the groups it forms, the specials it sets off and what
// they reach), never by pieces that have not fallen in yet.
#include <optional>
#include <vector>

#include "session/Move.h"

namespace sim {

class GoalBot {
  public:
    // What the move is worth to the goals still open. Reads the live board, which it gives back
    // exactly as it found it.
    static double Value(const Korvane::Move& move);
    // The move of highest value; on a tie the earlier one. nullopt for no moves.
    static std::optional<Korvane::Move> Choose(const std::vector<Korvane::Move>& moves);
};

}  // namespace sim
