"""Stage 2, levels 31 to 60: stronger obstacles, boards that steer the pieces (exits and generators placed
for a reason, gravity to the right and per cell, walls), openings laid out by hand, and the clock again."""
from .format import Stage, square

S = Stage(31)
add = S.add

EASY = (75, 98)
NORMAL = (50, 90)
HARD = (25, 60)

# 31. The stage opens gently: a diamond board, a score to reach.
add("A diamond board to open the stage", EASY, [
    "   ..   ",
    "  ....  ",
    " ...... ",
    "........",
    "........",
    " ...... ",
    "  ....  ",
    "   ..   ",
], "Score", 16, (7000, 10000, 14000), colors=4)

# 32. An opening laid out by hand: two line bombs wait beside a colour wall of crates.
add("Placed line bombs open a wall of crates", NORMAL, [
    " ...... ",
    "........",
    "........",
    "cccCCccc",
    "...H....",
    "....V...",
    "........",
    "........",
], "Block", 8, (3000, 6000, 9000), colors=5)

# 33. Biscuits of three: the same spot has to be matched three times.
add("Biscuits of three: one spot matched three times", NORMAL, square(8, 8), "Biscuit", 15,
    (3000, 6000, 9000), colors=5, layers=[
        "........",
        "........",
        "..3333..",
        "..3..3..",
        "..3..3..",
        "..3333..",
        "........",
        "........",
    ])

# 34. Biscuits of four under crates: the crate goes first, then the biscuit.
add("Biscuits of four under the crates", NORMAL, [
    "........",
    "........",
    "........",
    "..cccc..",
    "........",
    "........",
    "........",
    "........",
], "Biscuit,Block", 14, (4000, 8000, 12000), colors=5, layers=[
    "........",
    "........",
    "........",
    "..4444..",
    "..2222..",
    "........",
    "........",
    "........",
])

# 35. Hard: thick biscuits in the corners of a cross-shaped board, where few matches reach.
add("Thick biscuits in the corners of a cross", HARD, [
    "  ....  ",
    "  ....  ",
    "........",
    "........",
    "........",
    "........",
    "  ....  ",
    "  ....  ",
], "Biscuit", 22, (4000, 8000, 12000), colors=5, difficult="Hard", layers=[
    "  2..2  ",
    "  ....  ",
    "2......2",
    "........",
    "........",
    "2......2",
    "  ....  ",
    "  2..2  ",
])

# 36. A rest: sugar in a funnel, an exit at the end of every column.
add("Sugar in a wide funnel, an exit at the end of every column", EASY, [
    "........",
    "........",
    "........",
    "........",
    "........",
    " ...... ",
    "  ....  ",
    "   ..   ",
], "SugarDrop", 25, (3000, 6000, 9000), colors=4, target_sdrop_count=2, drops="bottom")

# 37. A shelf of walls in the middle: pieces slide around it into the cells below.
add("A shelf of walls: pieces slide around it", NORMAL, square(8, 8), "Color", 18,
    (4000, 8000, 12000), colors=5, target_color_values="22,22,22", wallh=[(x, 4) for x in range(2, 6)])

# 38. Gravity to the right: the pieces fall towards the right edge.
add("Gravity to the right: pieces fall towards the right edge", NORMAL, square(8, 8), "Color", 16,
    (4000, 8000, 12000), colors=5, gravity="Right", target_color_values="24,24,24")

# 39. Gravity to the right with sugar: the exits are on the right edge, behind crates.
add("Sugar falls to the right, past crates, to the exits on the right edge", NORMAL, [
    "........",
    "........",
    ".....c..",
    ".....c..",
    ".....c..",
    ".....c..",
    "........",
    "........",
], "SugarDrop,Block", 17, (4000, 8000, 12000), colors=4, gravity="Right", drops="bottom", target_sdrop_count=2)

# 40. Hard: the board splits, the left half falls and the right half rises; sugar leaves at both ends.
add("A split board: the left half falls, the right half rises", HARD, square(8, 8), "SugarDrop", 18,
    (4000, 8000, 12000), colors=4, target_sdrop_count=4, difficult="Hard", gravity=[
        "vvvv^^^^",
        "vvvv^^^^",
        "vvvv^^^^",
        "vvvv^^^^",
        "vvvv^^^^",
        "vvvv^^^^",
        "vvvv^^^^",
        "vvvv^^^^",
    ], generators=[
        "GGGG....",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "....GGGG",
    ], drops=[
        "....DDDD",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "DDDD....",
    ])

# 41. A rest: jam on a board with two holes.
add("Jam around two holes", EASY, [
    "........",
    "........",
    ".. .. ..",
    "........",
    "........",
    ".. .. ..",
    "........",
    "........",
], "Jam", 36, (4000, 8000, 12000), colors=4, layers=[
    "........",
    "........",
    "...AA...",
    "...AA...",
    "........",
    "........",
    "........",
    "........",
])

# 42. Crates of four hits: only steady work or a bomb gets through.
add("Crates of four hits", NORMAL, [
    " ...... ",
    "........",
    "........",
    "...MM...",
    "...MM...",
    "........",
    "........",
    " ...... ",
], "Block", 11, (3000, 6000, 9000), colors=5)

# 43. Crates of four and thorns that jump and crush the pieces around them.
add("Crates of four hits with thorns among them", NORMAL, [
    "........",
    "........",
    ".M....M.",
    "..t..t..",
    "........",
    ".M....M.",
    "........",
    "........",
], "Block", 13, (3000, 6000, 9000), colors=5)

# 44. Stones now come with the new pieces: break the ones that fall in.
add("Stones come with the new pieces, around a hole", NORMAL, [
    "........",
    "........",
    "........",
    "...  ...",
    "...  ...",
    "........",
    "........",
    "........",
], "Stone", 18, (3000, 6000, 9000), colors=5,
    stones=0.06, target_stone_count=8)

# 45. Hard: falling stones and bags in a narrow board.
add("Falling stones and bags on a narrow board", HARD, [
    " ...... ",
    " ...... ",
    " .b..b. ",
    " ...... ",
    " ...... ",
    " .b..b. ",
    " ...... ",
    " ...... ",
], "Stone,Bag", 13, (3000, 6000, 9000), colors=5, stones=0.08, target_stone_count=8, difficult="Hard")

# 46. A rest against the clock: a score in seconds on a round board.
add("Against the clock on a round board", EASY, [
    "  ....  ",
    " ...... ",
    "........",
    "........",
    "........",
    "........",
    " ...... ",
    "  ....  ",
], "Score", 70, (6000, 9000, 13000), colors=5, limitation="Time")

# 47. The clock and colours: collect three colours in time.
add("Colours against the clock on a board with its corners cut", NORMAL, [
    " ...... ",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    " ...... ",
], "Color", 55, (4000, 8000, 12000), colors=5,
    limitation="Time", target_color_values="24,24,24")

# 48. Weeds and chocolate together: the weed grows while the chocolate waits.
add("Weeds grow while chocolate waits", NORMAL, [
    "........",
    "........",
    "hh....hh",
    "........",
    "........",
    "...ww...",
    "..wwww..",
    "........",
], "Weed,Chocolate", 20, (3000, 6000, 9000), colors=5)

# 49. A duel on a board with holes: the jams meet around them.
add("Duel around two holes", NORMAL, [
    "........",
    "........",
    "........",
    ".. .. ..",
    ".. .. ..",
    "........",
    "........",
    "........",
], "Duel", 36, (3000, 6000, 9000), colors=5, ai_difficult=0.0, layers=[
    "..BB....",
    "........",
    "........",
    ".. .. ..",
    ".. .. ..",
    "........",
    "AAAAAAAA",
    "AAAAAAAA",
])

# 50. Hard: the second boss, on a board shaped like a bowl, with three colours to feed it.
add("A boss of three colours in a bowl", HARD, [
    "........",
    "........",
    "........",
    "........",
    " ...... ",
    " ...... ",
    "  ....  ",
    "  ....  ",
], "Boss", 18, (4000, 8000, 12000), colors=5, target_boss_count=110, target_boss_color_count=3,
    difficult="Hard")

# 51. A rest: candles in a ring.
add("Candles in a ring", EASY, [
    "........",
    "........",
    "..n..n..",
    "........",
    "........",
    "..n..n..",
    "........",
    "........",
], "Candle", 14, (3000, 6000, 9000), colors=5)

# 52. Key boxes behind teleports: the top half pours into the bottom half.
add("Key boxes where the teleports pour in", NORMAL, [
    "........",
    "........",
    "........",
    "        ",
    "..k..k..",
    "........",
    "........",
    "........",
], "Lollipop", 16, (3000, 6000, 9000), colors=5, target_lollipop_count=14,
    teleports={(x, 5): (x, 3) for x in range(8)})

# 53. Glass and crates: the glass spreads under the crates' neighbours.
add("Glass around crates", NORMAL, [
    "........",
    "........",
    "..cccc..",
    "........",
    "........",
    "..cccc..",
    "........",
    "........",
], "Glass,Block", 20, (3000, 6000, 9000), colors=5, layers=[
    "........",
    "g......g",
    "........",
    "...gg...",
    "...gg...",
    "........",
    "g......g",
    "........",
])

# 54. Bunnies on a board whose bottom row carries the pieces to the left.
add("Bunnies ride a bottom row that runs to the left", NORMAL, square(8, 8), "Bunny", 14, (4000, 8000, 12000),
    colors=5, bunnyportion=0.12, target_bunny_count=10, gravity=[
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "<<<<<<<v",
    ], generators=[
        "GGGGGGGG",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
    ])

# 55. Hard: jam has to outrun the weeds.
add("Jam has to outrun the weeds", HARD, [
    "........",
    "........",
    "........",
    "........",
    "........",
    "w......w",
    "w......w",
    "........",
], "Jam,Weed", 34, (4000, 8000, 12000), colors=5, difficult="Hard", layers=[
    "........",
    "........",
    "...AA...",
    "........",
    "........",
    "........",
    "........",
    "........",
])

# 56. A rest: a colour bomb placed beside a line bomb; one mix clears most of the crates.
add("A placed colour bomb and line bomb: one mix clears the crates", EASY, [
    "........",
    "cccccccc",
    "........",
    "........",
    "...RH...",
    "........",
    "........",
    "cccccccc",
], "Block", 15, (4000, 8000, 12000), colors=5)

# 57. A designed opening: the bottom rows are laid out so that the first swap makes a line of four.
add("A designed opening: the first swap makes a line bomb", NORMAL, square(8, 8), "Color", 14,
    (4000, 8000, 12000), colors=5, target_color_values="30,0,30",
    pieces={(0, 0): 1, (1, 0): 1, (2, 0): 2, (3, 0): 1, (4, 0): 3, (5, 0): 3, (6, 0): 2, (7, 0): 3,
            (0, 1): 2, (1, 1): 3, (2, 1): 1, (3, 1): 2, (4, 1): 1, (5, 1): 2, (6, 1): 3, (7, 1): 2})

# 58. Sugar through teleports: the drops have to cross a gap.
add("Sugar crosses a gap by teleport", NORMAL, [
    "........",
    "........",
    "........",
    "        ",
    "........",
    "........",
    "........",
    "........",
], "SugarDrop", 28, (4000, 8000, 12000), colors=4, drops="bottom", target_sdrop_count=3,
    teleports={(x, 5): (x, 3) for x in range(8)})

# 59. A duel against a steadier computer, with a wall down the middle.
add("Duel against a steadier computer, a wall down the middle", NORMAL, square(8, 8), "Duel", 30,
    (3000, 6000, 9000), colors=5, ai_difficult=0.3, layers=[
        "...BB...",
        "........",
        "........",
        "........",
        "........",
        "........",
        "AAAAAAAA",
        "AAAAAAAA",
    ], wallv=[(4, y) for y in range(3, 7)])

# 60. The stage's end: crates of four over biscuits, and sugar to bring down between them.
add("The stage's end: strong crates, thick biscuits and sugar", HARD, [
    ".........",
    ".........",
    ".........",
    "..M...M..",
    ".........",
    "...KKK...",
    ".........",
    ".........",
    ".........",
], "SugarDrop,Block,Biscuit", 24, (5000, 10000, 15000), colors=5, drops="bottom", target_sdrop_count=2,
    difficult="Hard", layers=[
        ".........",
        ".........",
        ".........",
        "..4...4..",
        ".........",
        "...333...",
        ".........",
        ".........",
        ".........",
    ])
