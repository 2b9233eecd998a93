"""Stage 3, levels 61 to 90: everything met so far, two and three at a time, on boards built around
them; per-cell gravity and placed pieces shape the harder ones, and the last level asks for it all."""
from .format import Stage, square

S = Stage(61)
add = S.add

EASY = (75, 98)
NORMAL = (50, 90)
HARD = (25, 60)

# 61. The stage opens gently: an hourglass and a score.
add("An hourglass to open the stage", EASY, [
    "........",
    " ...... ",
    "  ....  ",
    "   ..   ",
    "   ..   ",
    "  ....  ",
    " ...... ",
    "........",
], "Score", 16, (6000, 9000, 13000), colors=4)

# 62. Colours with the pieces falling left, on a board stepped like stairs.
add("Colours on stairs, falling to the left", NORMAL, [
    "........",
    "........",
    ".......",
    ".......",
    "......",
    "......",
    ".....",
    ".....",
], "Color", 16, (4000, 8000, 12000), colors=5, gravity="Left", target_color_values="22,22,22")

# 63. Chocolate in a diamond in the middle.
add("Chocolate in a diamond in the middle", NORMAL, [
    "........",
    "........",
    "...hh...",
    "..hhhh..",
    "..hhhh..",
    "...hh...",
    "........",
    "........",
], "Chocolate", 11, (3000, 6000, 9000), colors=4, generators=[
    "GGGGGGGG",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
])

# 64. Weeds and glass: both spread, from opposite ends.
add("Weeds from below and glass from above", NORMAL, [
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "ww....ww",
    "www..www",
], "Weed,Glass", 29, (3000, 6000, 9000), colors=5, layers=[
    "g......g",
    ".g....g.",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
])

# 65. Hard: crates of three and four hits in a wall across the board.
add("A wall of three- and four-hit crates", HARD, [
    "........",
    "........",
    "........",
    "KMKMKMKM",
    "........",
    "........",
    "........",
    "........",
], "Block", 18, (3000, 6000, 9000), colors=5, difficult="Hard")

# 66. A rest: bags on a board with a hole in the middle.
add("Bags around a hole", EASY, [
    "........",
    "........",
    ".bb..bb.",
    "...  ...",
    "...  ...",
    ".bb..bb.",
    "........",
    "........",
], "Bag", 16, (3000, 6000, 9000), colors=5)

# 67. Candles among thorns.
add("Candles among jumping thorns", NORMAL, [
    "........",
    ".n....n.",
    "........",
    "...tt...",
    "........",
    "........",
    ".n....n.",
    "........",
], "Candle", 11, (3000, 6000, 9000), colors=5)

# 68. Key boxes with the pieces falling right.
add("Key boxes, the pieces falling right", NORMAL, [
    "........",
    "........",
    ".k....k.",
    "........",
    "........",
    ".k....k.",
    "........",
    "........",
], "Lollipop", 10, (3000, 6000, 9000), colors=5, gravity="Right", target_lollipop_count=16)

# 69. Bunnies and falling stones together.
add("Bunnies and falling stones", NORMAL, square(8, 8), "Bunny,Stone", 20, (4000, 8000, 12000), colors=5,
    bunnyportion=0.1, target_bunny_count=8, stones=0.06, target_stone_count=6)

# 70. Hard: sugar against the clock, down a narrow channel.
add("Sugar against the clock down a narrow channel", HARD, [
    "........",
    "........",
    "........",
    "........",
    "  ....  ",
    "  ....  ",
    "  ....  ",
    "  ....  ",
], "SugarDrop", 70, (4000, 8000, 12000), colors=4, limitation="Time", drops="bottom", target_sdrop_count=3,
    difficult="Hard")

# 71. A rest: biscuits in an hourglass.
add("Biscuits in an hourglass", EASY, [
    "........",
    " ...... ",
    "  ....  ",
    "  ....  ",
    "  ....  ",
    "  ....  ",
    " ...... ",
    "........",
], "Biscuit", 16, (3000, 6000, 9000), colors=4, layers=[
    "........",
    " 1....1 ",
    "  1111  ",
    "  ....  ",
    "  ....  ",
    "  1111  ",
    " 1....1 ",
    "........",
])

# 72. Jam on both sides of a gap that the pieces cross by teleport.
add("Jam on both sides of a gap the teleports cross", NORMAL, [
    "........",
    "........",
    "........",
    "        ",
    "........",
    "........",
    "........",
    "........",
], "Jam", 30, (4000, 8000, 12000), colors=4, teleports={(x, 5): (x, 3) for x in range(8)}, layers=[
    "...AA...",
    "........",
    "........",
    "        ",
    "........",
    "........",
    "........",
    "...AA...",
])

# 73. Per-cell gravity: the top half falls down, the bottom half rises; they meet in the middle.
add("A folding board: the top half falls, the bottom half rises", NORMAL, square(8, 8), "Color", 10,
    (4000, 8000, 12000), colors=4, target_color_values="34,34", gravity=[
        "vvvvvvvv",
        "vvvvvvvv",
        "vvvvvvvv",
        "vvvvvvvv",
        "^^^^^^^^",
        "^^^^^^^^",
        "^^^^^^^^",
        "^^^^^^^^",
    ], generators=[
        "GGGGGGGG",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "GGGGGGGG",
    ])

# 74. A duel against a computer that looks ahead more often.
add("Duel against a sharper computer", NORMAL, [
    " ...... ",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    " ...... ",
], "Duel", 30, (3000, 6000, 9000), colors=5, ai_difficult=0.3, layers=[
    " .BB... ",
    "........",
    "........",
    "........",
    "........",
    "........",
    "AAAAAAAA",
    " AAAAAA ",
])

# 75. Hard: a boss behind crates.
add("A boss behind crates", HARD, [
    "........",
    "........",
    "........",
    "c......c",
    "cc....cc",
    "........",
    "........",
    "........",
], "Boss,Block", 20, (4000, 8000, 12000), colors=5, target_boss_count=95, target_boss_color_count=2,
    difficult="Hard")

# 76. A rest: colours on a wide board.
add("Colours on a wide board", EASY, square(9, 7), "Color", 16, (4000, 8000, 12000), colors=5,
    target_color_values="20,20,20")

# 77. Glass and biscuits on the same cells.
add("Glass spreading over biscuits", NORMAL, square(8, 8), "Glass,Biscuit", 13, (3000, 6000, 9000), colors=5,
    layers=[
        "........",
        "........",
        "..2222..",
        "..2gg2..",
        "..2gg2..",
        "..2222..",
        "........",
        "........",
    ])

# 78. Stones among crates; more stones keep falling.
add("Stones among crates, more falling in", NORMAL, [
    "........",
    "........",
    ".s.CC.s.",
    "........",
    "..s..s..",
    ".C....C.",
    "........",
    "........",
], "Stone,Block", 15, (3000, 6000, 9000), colors=5, stones=0.04, target_stone_count=8)

# 79. Weeds, bags and chocolate: three holders at once.
add("Weeds, bags and chocolate at once", NORMAL, [
    "........",
    "........",
    ".b....b.",
    "...hh...",
    "...hh...",
    ".b....b.",
    "w......w",
    "ww....ww",
], "Weed,Bag,Chocolate", 22, (3000, 6000, 9000), colors=5)

# 80. Hard: six colours against the clock on a cut board.
add("Six colours against the clock on a cut board", HARD, [
    " ...... ",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    " ...... ",
], "Color", 70, (4000, 8000, 12000), colors=6, limitation="Time", target_color_values="20,20,20,20",
    difficult="Hard")

# 81. A rest: bombs laid out at the start, a score to reach with them.
add("Bombs laid out at the start", EASY, [
    "........",
    "........",
    "..O..O..",
    "........",
    "........",
    "..X..L..",
    "........",
    "........",
], "Score", 18, (8000, 12000, 16000), colors=5)

# 82. The bottom row carries what reaches it to two exits in the middle.
add("The bottom row carries the sugar to two exits in the middle", NORMAL, square(8, 8), "SugarDrop", 24,
    (4000, 8000, 12000), colors=4, target_sdrop_count=2, gravity=[
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        ">>>vv<<<",
    ], generators=[
        "GGGGGGGG",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
    ], drops=[
        "        ",
        "        ",
        "        ",
        "        ",
        "        ",
        "        ",
        "        ",
        "   DD   ",
    ])

# 83. Candles and key boxes.
add("Candles and key boxes", NORMAL, [
    "........",
    ".n....n.",
    "........",
    "...kk...",
    "........",
    "........",
    ".n....n.",
    "........",
], "Candle,Lollipop", 14, (3000, 6000, 9000), colors=5, target_lollipop_count=8)

# 84. A duel against a strong computer, on a cross-shaped board.
add("Duel against a strong computer on a cross", NORMAL, [
    "  ....  ",
    "  ....  ",
    "........",
    "........",
    "........",
    "........",
    "  ....  ",
    "  ....  ",
], "Duel", 30, (3000, 6000, 9000), colors=5, ai_difficult=0.4, layers=[
    "  .BB.  ",
    "  ....  ",
    "........",
    "........",
    "........",
    "........",
    "  AAAA  ",
    "  AAAA  ",
])

# 85. Hard: jam under strong crates.
add("Jam under strong crates", HARD, [
    "........",
    "........",
    "........",
    "..CCCC..",
    "........",
    "........",
    "........",
    "........",
], "Jam,Block", 32, (4000, 8000, 12000), colors=5, difficult="Hard", layers=[
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "AAAAAAAA",
])

# 86. A rest: bunnies on a diamond.
add("Bunnies on a diamond", EASY, [
    "   ..   ",
    "  ....  ",
    " ...... ",
    "........",
    "........",
    " ...... ",
    "  ....  ",
    "   ..   ",
], "Bunny", 11, (4000, 8000, 12000), colors=4, bunnyportion=0.12, target_bunny_count=8)

# 87. Biscuits of four with the pieces falling right.
add("Thick biscuits, the pieces falling right", NORMAL, square(8, 8), "Biscuit", 17, (3000, 6000, 9000),
    colors=5, gravity="Right", layers=[
        "........",
        "........",
        ".....44.",
        ".....44.",
        ".....44.",
        ".....44.",
        "........",
        "........",
    ])

# 88. Per-cell gravity: two halves fall towards the middle; sugar leaves there, past crates.
add("Two halves fall towards the middle; sugar leaves there", NORMAL, [
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "...cc...",
    "........",
], "SugarDrop,Block", 24, (4000, 8000, 12000), colors=4, target_sdrop_count=2, gravity=[
    ">>>vv<<<",
    ">>>vv<<<",
    ">>>vv<<<",
    ">>>vv<<<",
    ">>>vv<<<",
    ">>>vv<<<",
    ">>>vv<<<",
    ">>>vv<<<",
], generators=[
    "G..GG..G",
    "G......G",
    "G......G",
    "G......G",
    "G......G",
    "G......G",
    "G......G",
    "G......G",
], drops=[
    "        ",
    "        ",
    "        ",
    "        ",
    "        ",
    "        ",
    "        ",
    "   DD   ",
])

# 89. The last boss: four colours to feed it, against the clock of the moves.
add("The last boss: four colours to feed it", NORMAL, square(8, 8), "Boss", 20, (4000, 8000, 12000), colors=6,
    target_boss_count=100, target_boss_color_count=4)

# 90. The finale: a bit of everything on a shaped board.
add("The finale: crates, biscuits, sugar and chocolate", HARD, [
    " ......... ",
    "...........",
    "...........",
    "..M.....M..",
    "...........",
    "...hhhhh...",
    "...........",
    "...........",
    " ......... ",
], "SugarDrop,Block,Biscuit,Chocolate", 28, (5000, 10000, 15000), colors=5, drops="bottom",
    target_sdrop_count=2, difficult="Hard", layers=[
        "           ",
        "...........",
        "...........",
        "...........",
        "..3.....3..",
        "...........",
        "...........",
        "...........",
        "           ",
    ])
