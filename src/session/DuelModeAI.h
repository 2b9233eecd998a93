#pragma once
// The computer's side of a duel: it waits for the player's swap, then shows and makes its own,
// valued so that it spreads its jam ("Jam B") and keeps off the player's ("Jam A").
#include <optional>
#include <vector>

#include "engine/Routine.h"
#include "session/Move.h"

namespace Korvane {

class SessionAssistant;

class DuelModeAI {
  public:
    // The moves the computer may make, with their values raised or lowered by the jam their group
    // touches; a pure mix stays only beside a "Jam B" cell and is turned to land on it. Reads the
    // live board (it tries each swap and puts it back).
    static std::vector<Move> ValueMoves(SessionAssistant& session, std::vector<Move> moves);
    // Sorts by value and picks by strength d (0..1) with the draw r (0..1): d = 1 always the best,
    // d = 0 any of the upper 70 %. Nothing for an empty list.
    static std::optional<Move> Pick(std::vector<Move> moves, float difficulty, float r);
    // Both, on the board as it stands.
    static std::optional<Move> ChooseMove(SessionAssistant& session, float difficulty, float r);

    // The opponent's turn loop, run by the session until the goals routine is over; then every
    // cell gets the player's jam.
    static engine::Routine Run(SessionAssistant* session);
    // Starts Run on the session (the hook the goals routine calls on a duel level).
    static void Install();
};

}  // namespace Korvane
