#pragma once
// What the match resolution asks of the duel, which may not be built into this program yet.
namespace Korvane {

class SessionSeams {
  public:
    // Whether it is the player's turn on a duel level (true while there is no duel panel).
    static bool DuelPlayerTurn();
};

}  // namespace Korvane
