"""Stage 1, levels 1 to 30: the basics, then one obstacle family after another, each brought in alone
with its tutorial and met again a few levels on. The duels and the boss close the stage."""
from .format import Stage, square, taught

S = Stage(1)
add = S.add

# Bands: what share of runs the goal-playing bot should win (percent).
TEACH = (85, 100)   # a tutorial level: nearly always won, but it takes most of the moves
EASY = (75, 98)
NORMAL = (50, 90)
HARD = (25, 60)

# 1. Plain matches on a small board with few colours. The first swap is fixed: the hand points at it.
add("Plain matches on a small board with few colours", TEACH, square(6, 6), "Score", 12, (13000, 17000, 21000),
    colors=3, tutorial="MATCH_BASIC",
    pieces=taught(6, range(1, 5), 3, {(0, 2): 1, (1, 2): 1, (2, 3): 1}, ((2, 3), (2, 2))))

# 2. Lines of four make line bombs.
add("Lines of four make line bombs", TEACH, square(7, 7), "Score", 12, (8000, 12000, 16000), colors=4,
    tutorial="MATCH_4LINE",
    pieces=taught(7, range(1, 5), 4, {(0, 2): 1, (1, 2): 1, (3, 2): 1, (2, 3): 1}, ((2, 3), (2, 2))))

# 3. Crossing lines make area bombs.
add("Crossing lines make area bombs", TEACH, square(7, 8), "Score", 13, (9000, 13000, 17000), colors=4,
    tutorial="MATCH_CROSS",
    pieces=taught(7, range(0, 5), 4, {(0, 2): 1, (1, 2): 1, (2, 0): 1, (2, 1): 1, (3, 2): 1}, ((3, 2), (2, 2))))

# 4. First colour goal: collect pieces of two colours, on a board with its corners cut.
add("First colour goal: collect pieces of two colours", TEACH, [
    " ...... ",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    " ...... ",
], "Color", 14, (4000, 8000, 12000), colors=4, target_color_values="36,36")

# 5. Lines of five make colour bombs; a fifth colour arrives.
add("Lines of five make colour bombs; a fifth colour arrives", EASY, square(8, 8), "Score", 16,
    (9000, 13000, 18000), colors=5, tutorial="MATCH_5RAINBOW",
    pieces=taught(8, range(1, 5), 5, {(0, 2): 1, (1, 2): 1, (3, 2): 1, (4, 2): 1, (2, 3): 1}, ((2, 3), (2, 2))))

# 6. Big crossings of six make ladybirds, which fly to what is needed.
add("Big crossings of six make ladybirds, which fly to what is needed", NORMAL, square(8, 8), "Color", 14,
    (4000, 8000, 12000), colors=5, target_color_values="26,26,26", tutorial="MATCH_LADYBIRD",
    pieces=taught(8, range(0, 5), 5, {(0, 2): 1, (1, 2): 1, (3, 2): 1, (2, 0): 1, (2, 1): 1, (2, 3): 1},
                  ((2, 3), (2, 2))))

# 7. Mixes: two special pieces placed side by side, swapped together.
add("Mixes: two special pieces swapped together", NORMAL, [
    "........",
    "........",
    "........",
    "...HO...",
    "...VX...",
    "........",
    "........",
    "........",
], "Score", 12, (7000, 11000, 15000), colors=5, tutorial="COMBINE_BOOSTERS")

# 8. Sugar drops come down a funnel to the exits at the bottom.
add("Sugar drops come down a funnel to the exits at the bottom", NORMAL, [
    "........",
    "........",
    "........",
    "........",
    " ...... ",
    " ...... ",
    "  ....  ",
    "  ....  ",
], "SugarDrop", 17, (3000, 6000, 9000), colors=4, drops="bottom", target_sdrop_count=2)

# 9. Crates break when something is matched next to them.
add("Crates break when something is matched next to them", NORMAL, [
    "........",
    "........",
    "........",
    ".cccccc.",
    ".cCCCCc.",
    "........",
    "........",
    "........",
], "Block", 7, (3000, 6000, 9000), colors=4, tutorial="MISSION_BLOCK")

# 10. Biscuits under the pieces: match on top of them. The first deliberate hard level.
add("Biscuits under the pieces: match on top of them", HARD, square(8, 8), "Biscuit", 10,
    (3000, 6000, 9000), colors=5, tutorial="MISSION_BISCUIT", difficult="Hard", layers=[
        "........",
        "........",
        ".111111.",
        ".122221.",
        ".122221.",
        ".111111.",
        "........",
        "........",
    ])

# 11. A rest: a board with holes in the middle; the crates and biscuits met so far, once more.
add("A board with holes: crates and biscuits met again", EASY, [
    " ...... ",
    "........",
    "........",
    "...  ...",
    "...  ...",
    "........",
    "..cccc..",
    " ...... ",
], "Block,Biscuit", 16, (4000, 8000, 12000), colors=5, layers=[
    "        ",
    "........",
    ".11..11.",
    "...  ...",
    "...  ...",
    ".11..11.",
    "........",
    "        ",
])

# 12. Jam spreads from the cells that have it to every matched cell.
add("Jam spreads from the cells that have it to every matched cell", NORMAL, square(8, 8), "Jam", 22,
    (4000, 8000, 12000), colors=4, tutorial="MISSION_JAM", layers=[
        "........",
        "........",
        "........",
        "...AA...",
        "...AA...",
        "........",
        "........",
        "........",
    ])

# 13. Chocolate: match the piece under it.
add("Chocolate: match the piece under it", NORMAL, [
    "........",
    "........",
    ".hh..hh.",
    ".hh..hh.",
    "........",
    "h......h",
    "hhhhhhhh",
    "........",
], "Chocolate", 14, (3000, 6000, 9000), colors=4, tutorial="MISSION_CHOCOLATE")

# 14. Bags keep their piece until something is matched next to them.
add("Bags keep their piece until something is matched next to them", NORMAL, [
    "........",
    "........",
    ".bbbbbb.",
    "........",
    "........",
    ".bbbbbb.",
    "........",
    "b......b",
], "Bag", 13, (3000, 6000, 9000), colors=5, tutorial="MISSION_BAG")

# 15. Stones: only matches beside them break them.
add("Stones: only matches beside them break them", NORMAL, [
    "........",
    "........",
    ".s.ss.s.",
    "........",
    "..s..s..",
    "........",
    "s.s..s.s",
    "........",
], "Stone", 7, (3000, 6000, 9000), colors=5, tutorial="MISSION_STONE")

# 16. A rest after it: bunnies come with the new pieces; bring some home.
add("Bunnies come with the new pieces; bring some home", EASY, square(8, 8), "Bunny", 18,
    (4000, 8000, 12000), colors=5, bunnyportion=0.12, target_bunny_count=10, tutorial="MISSION_BUNNY")

# 17. Weeds grow after every move that does not touch them; a harder one, with few moves.
add("Weeds grow after every move that does not touch them", HARD, [
    "........",
    "........",
    "........",
    "........",
    "w......w",
    "ww.ww.ww",
    "wwwwwwww",
    "........",
], "Weed", 15, (3000, 6000, 9000), colors=5, tutorial="MISSION_WEED",
    difficult="Hard")

# 18. Glass spreads as well, under the pieces.
add("Glass spreads as well, under the pieces", NORMAL, square(8, 8), "Glass", 20, (3000, 6000, 9000),
    colors=5, tutorial="MISSION_GLASS", layers=[
        "........",
        "........",
        "g......g",
        "...gg...",
        "..gggg..",
        "..g..g..",
        "g......g",
        "........",
    ])

# 19. Candles are lit by matches next to them.
add("Candles are lit by matches next to them", NORMAL, [
    "........",
    ".n....n.",
    "........",
    "...nn...",
    "........",
    "........",
    ".n....n.",
    "........",
], "Candle", 11, (3000, 6000, 9000), colors=5, tutorial="MISSION_CANDLE")

# 20. Key boxes hand out lollipops when matched against. Harder: few moves for many lollipops.
add("Key boxes hand out lollipops when matched against", HARD, [
    "........",
    "........",
    "..k..k..",
    "........",
    "........",
    "..k..k..",
    "........",
    "........",
], "Lollipop", 9, (3000, 6000, 9000), colors=5, target_lollipop_count=20, tutorial="MISSION_KEYBOX",
    difficult="Hard")

# 21. A rest: teleports carry the pieces from the top half to the bottom half, sugar with them.
add("Teleports: the pieces leave the top half and come in at the bottom half", EASY, [
    "       ",
    ".......",
    ".......",
    ".......",
    "       ",
    ".......",
    ".......",
    ".......",
], "SugarDrop", 40, (4000, 8000, 12000), colors=4, drops="bottom", target_sdrop_count=2,
    teleports={(x, 4): (x, 2) for x in range(7)})

# 22. Sideways gravity: pieces fall to the left, new ones come in at the right edge.
add("Sideways gravity: pieces fall to the left", NORMAL, [
    "........",
    ".......",
    "......",
    ".....",
    ".....",
    "......",
    ".......",
    "........",
], "Color", 19, (4000, 8000, 12000), colors=5, gravity="Left", target_color_values="22,22,22")

# 23. Thorns jump to a new cell every three moves and crush the pieces around them; crates around them.
add("Thorns jump every three moves and crush the pieces around them; crates of two hits", NORMAL, [
    "........",
    "........",
    "CCC..CCC",
    ".C.t.C..",
    "..C.tC..",
    "..cccc..",
    "........",
    "........",
], "Block", 17, (3000, 6000, 9000), colors=5)

# 24. Strong crates take three hits; bombs help. A hard one.
add("Strong crates take three hits; bombs help", HARD, [
    "........",
    "........",
    "........",
    "..KKKK..",
    "..K..K..",
    "..KKKK..",
    "........",
    "........",
], "Block", 16, (3000, 6000, 9000), colors=5, difficult="Hard")

# 25. A boss in the goal panel takes the pieces of its two colours; feed it before the moves run out.
# The pieces laid for the tutorial keep the boss colours to the taught swap, so the board starts no feast.
add("A boss takes the pieces of its two colours; feed it enough", NORMAL, square(8, 8), "Boss", 18,
    (4000, 8000, 12000), colors=5, target_boss_count=85, target_boss_color_count=2, tutorial="MISSION_BOSS",
    pieces=taught(8, range(2, 4), 5, {(0, 2): 1, (1, 2): 1, (2, 3): 1}, ((2, 3), (2, 2)), palette=(3, 4, 5)))

# 26. A rest: upside down, pieces rise to the top and sugar leaves there.
add("Upside down: pieces rise to the top, sugar leaves there", EASY, square(7, 8), "SugarDrop", 21,
    (3000, 6000, 9000), colors=4, gravity="Top", drops="bottom", target_sdrop_count=2)

# 27. The first duel: a gentle computer takes turns with the player; each side's matches spread its jam,
# and the player wins by taking the computer's last jam cell.
add("Duel against a gentle computer: matches spread the mover's jam", NORMAL, square(7, 8), "Duel", 28,
    (3000, 6000, 9000), colors=5, ai_difficult=0.2, tutorial="MISSION_DUEL",
    pieces=taught(7, range(0, 4), 5, {(2, 0): 1, (2, 1): 1, (3, 2): 1}, ((3, 2), (2, 2))), layers=[
        "...B...",
        ".......",
        ".......",
        ".......",
        ".......",
        "AAAAAAA",
        "AAAAAAA",
        "AAAAAAA",
    ])

# 28. A stronger computer on a board with its corners cut and a wall down the middle.
add("Duel against a stronger computer, a wall down the middle that no swap crosses", NORMAL, [
    " ...... ",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    " ...... ",
], "Duel", 30, (3000, 6000, 9000), colors=5, ai_difficult=0.4, layers=[
    " ..B... ",
    "........",
    "........",
    "........",
    "........",
    "AAAAAAAA",
    "AAAAAAAA",
    " AAAAAA ",
], wallv=[(4, y) for y in range(2, 6)])

# 29. Six colours against the clock: matches are rarer and the seconds run.
add("Against the clock: six colours, matches are rarer and the seconds run", NORMAL, square(8, 8), "Color", 70,
    (4000, 8000, 12000), colors=6, limitation="Time", target_color_values="18,18,18,18")

# 30. The stage's end: crates, biscuits and sugar on one board, each of them a real task.
add("Everything at once: crates, biscuits and sugar on a full board", HARD, [
    ".........",
    ".........",
    ".........",
    "..C...C..",
    ".........",
    "..cccccc.",
    ".........",
    ".........",
    ".........",
], "SugarDrop,Block,Biscuit", 19, (5000, 10000, 15000), colors=5, drops="bottom", target_sdrop_count=1,
    difficult="Hard", layers=[
        ".........",
        ".........",
        ".........",
        ".........",
        ".22...22.",
        "...333...",
        ".22...22.",
        ".........",
        ".........",
    ])
