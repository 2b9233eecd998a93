#pragma once
// Counts over the live board that the goals are judged by. Each counts cells of Slot::all.
#include <string>

namespace Korvane {

class BoardCensus {
  public:
    // Cells whose block is of the plain crate kind, chocolate, an unlit candle, a bag.
    static int Blocks();
    static int Chocolates();
    static int UnlitCandles();
    static int Bags();
    // Cells whose layer is a biscuit / a glass.
    static int Biscuits();
    static int Glasses();
    // Weeds on the board.
    static int Weeds();
    // Cells without a block or whose block can be covered by jam.
    static int Coverable();
    // Cells whose jam is of that kind ("Jam A", "Jam B").
    static int JamOfType(const std::string& type);
    // Cells holding a stone piece / a bunny piece.
    static int StonePieces();
    static int BunnyPieces();
};

}  // namespace Korvane
