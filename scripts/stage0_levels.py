#!/usr/bin/env python3
"""Writes the first stage (levels 1 to 30) as the built-in episodes data/resources/ep/ep_0001.txt and
ep_0002.txt, and the version map ep_version.json.

Each level is drawn as rows of cells, top row first (y counts upwards in the level file):

  board     ' ' no cell   '.' a cell with a random piece   'e' a cell that starts empty
            'c' 'C' 'K'  crate of level 0, 1, 2 (one, two, three hits)
            'w' weed   'h' chocolate over a piece   'b' bag around a piece   'n' candle
            'k' key box   't' thorn   's' stone   'r' bunny (random colour)
            'H' 'V' 'X' 'O' 'R' 'U' 'L'  line bombs, cross bomb, area bomb, colour bomb,
            ultra colour bomb, ladybird (random colour)
  layers    '1'..'4' biscuit of that level   'g' glass   'A' jam ('B' the computer's jam in a duel)
            anything else: none
  pieces    {(x, y): colour 1..6}: fixed colours of plain pieces, for the swaps tutorials teach
  gravity   one level-wide side, or rows of 'v' '^' '<' '>' per cell
  generators: the first cell against gravity in every line, unless the level lists its own ('G' rows)
  drops     'bottom' tags the last cell along gravity of every line as a sugar exit, or rows with 'D'
  walls     "wallh": cells with a wall on their bottom side, "wallv": on their left side (x, y)
  teleports {(x, y): (tx, ty)}: pieces leaving (x, y) go to (tx, ty)

Run it from anywhere: python3 scripts/stage0_levels.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "resources", "ep")

SIDE = {"v": "Bottom", "^": "Top", "<": "Left", ">": "Right"}
STEP = {"Bottom": (0, -1), "Top": (0, 1), "Left": (-1, 0), "Right": (1, 0)}
BLOCKS = {"c": ("Block", 0), "C": ("Block", 1), "K": ("Block", 2), "w": ("Weed", 0), "h": ("Chocolate", 0),
          "b": ("Bag", 0), "n": ("Candle", 0), "k": ("KeyBox", 0), "t": ("Thorn", 0)}
HOLDS_PIECE = {"h", "b"}  # blocks that sit over a piece and keep it from falling
PIECES = {"s": "Stone", "r": "BunnyChip", "H": "HLineBomb", "V": "VLineBomb", "X": "CrossBomb",
          "O": "SimpleBomb", "R": "ColorBomb", "U": "UltraColorBomb", "L": "Ladybird"}


def grid(rows):
    """{(x, y): char} of rows drawn top first."""
    h = len(rows)
    return {(x, h - 1 - r): ch for r, row in enumerate(rows) for x, ch in enumerate(row)}


def has_line(col, c):
    """Whether the cell c is part of three in a line of one colour in {(x, y): colour}."""
    k = col.get(c)
    if not k:
        return False
    for dx, dy in ((1, 0), (0, 1)):
        n = 1
        for sgn in (1, -1):
            x, y = c[0] + sgn * dx, c[1] + sgn * dy
            while col.get((x, y)) == k:
                n += 1
                x, y = x + sgn * dx, y + sgn * dy
        if n >= 3:
            return True
    return False


def taught(w, rows, colors, fixed, swap):
    """Fixed colours (1..colors) for the rows of a taught swap: the pieces of fixed where they are, the
    other cells of those rows coloured so that nothing matches before the swap and only the taught group
    after it. swap: the two cells the tutorial's hand points at. Returns {(x, y): colour}."""
    cells = [(x, y) for y in rows for x in range(w)]
    col = dict(fixed)
    free = [c for c in cells if c not in col]

    def after_swap_ok(col):
        a, b = swap
        moved = dict(col)
        moved[a], moved[b] = col.get(b), col.get(a)
        # The taught group forms, and no other group besides it.
        if not (has_line(moved, a) or has_line(moved, b)):
            return False
        group_colours = {moved[c] for c in (a, b) if has_line(moved, c)}
        return all(not has_line(moved, c) or moved[c] in group_colours for c in moved)

    def fill(i):
        if i == len(free):
            return after_swap_ok(col)
        c = free[i]
        for k in range(1, colors + 1):
            col[c] = k
            if not has_line(col, c) and fill(i + 1):
                return True
        del col[c]
        return False

    assert all(not has_line(col, c) for c in col), "the fixed pieces match already"
    assert fill(0), "no colouring keeps the taught swap alone"
    return col


def level(number, board, goal, limit, stars, colors=4, limitation="Moves", layers=None, gravity="Bottom",
          generators=None, drops=None, wallh=(), wallv=(), teleports=None, tutorial=None, pieces=None,
          **extra):
    h = len(board)
    w = max(len(r) for r in board)
    cells = grid(board)
    lay = grid(layers) if layers else {}
    grav = grid(gravity) if isinstance(gravity, list) else {}
    gens = grid(generators) if generators else None
    drop = grid(drops) if isinstance(drops, list) else None
    teleports = teleports or {}

    def gravity_at(c):
        return SIDE.get(grav.get(c), gravity if isinstance(gravity, str) else "Bottom")

    def is_cell(c):
        return cells.get(c, " ") != " "

    slots = []
    for y in range(h):
        for x in range(w):
            c = (x, y)
            ch = cells.get(c, " ")
            if ch == " ":
                continue
            s = {"x": x, "y": y}
            g = gravity_at(c)
            if g != "Bottom":
                s["gravity"] = g
            dx, dy = STEP[g]
            if gens is not None:
                gen = gens.get(c) == "G"
            else:
                # First cell against gravity: nothing feeds it from behind.
                gen = not is_cell((x - dx, y - dy)) and not any(t == c for t in teleports.values())
            if gen:
                s["generator"] = True
            if drops == "bottom" and not is_cell((x + dx, y + dy)) and c not in teleports:
                s["tags"] = "SugarDrop"
            elif drop is not None and drop.get(c) == "D":
                s["tags"] = "SugarDrop"
            if c in teleports:
                s["teleport"] = "%d,%d" % teleports[c]
            if ch in BLOCKS:
                kind, lvl = BLOCKS[ch]
                s["block"] = kind
                if lvl:
                    s["block_level"] = lvl
                if ch in HOLDS_PIECE:
                    s["chip"] = "SimpleChip"
                    s["color_id"] = 0
            elif ch in PIECES:
                s["chip"] = PIECES[ch]
                s["color_id"] = 0
            elif ch == ".":
                s["chip"] = "SimpleChip"
                # Fixed colours where a tutorial teaches a swap; 0 draws one at random.
                s["color_id"] = (pieces or {}).get(c, 0)
            l = lay.get(c, ".")
            if l in "1234":
                s["biscuit"] = int(l)
            elif l == "g":
                s["glass_level"] = 1
            elif l == "A":
                s["jam"] = "Jam A"
            elif l == "B":
                s["jam"] = "Jam B"
            slots.append(s)

    out = {"number": number, "width": w, "height": h, "color_count": colors, "limitation": limitation,
           "limit": limit, "target": goal, "star1": stars[0], "star2": stars[1], "star3": stars[2]}
    if tutorial:
        out["tutorial"] = tutorial
    for key, value in extra.items():
        out[key] = value
    out["slot"] = slots
    if wallh:
        out["wallh"] = [{"x": x, "y": y} for x, y in wallh]
    if wallv:
        out["wallv"] = [{"x": x, "y": y} for x, y in wallv]
    return out


def square(w, h, ch="."):
    return [ch * w for _ in range(h)]


LEVELS = []
IDEAS = []  # what each level introduces, for the balance table


def add(idea, *args, **kw):
    LEVELS.append(level(len(LEVELS) + 1, *args, **kw))
    IDEAS.append(idea)


# --- episode 1: the basics ---------------------------------------------------------------------

# 1. Plain matches on a small board with few colours.
# The first swap a new player makes is fixed: the tutorial's hand points at it.
add("Plain matches on a small board with few colours", square(6, 6), "Score", 20, (6000, 12000, 20000), colors=3,
    tutorial="MATCH_BASIC",
    pieces=taught(6, range(1, 5), 3, {(0, 2): 1, (1, 2): 1, (2, 3): 1}, ((2, 3), (2, 2))))

# 2. Lines of four make line bombs.
add("Lines of four make line bombs", square(7, 7), "Score", 20, (5000, 9000, 14000), colors=4, tutorial="MATCH_4LINE",
    pieces=taught(7, range(1, 5), 4, {(0, 2): 1, (1, 2): 1, (3, 2): 1, (2, 3): 1}, ((2, 3), (2, 2))))

# 3. Crossing lines make area bombs.
add("Crossing lines make area bombs", square(7, 8), "Score", 20, (7000, 11000, 16000), colors=4, tutorial="MATCH_CROSS",
    pieces=taught(7, range(0, 5), 4, {(0, 2): 1, (1, 2): 1, (2, 0): 1, (2, 1): 1, (3, 2): 1}, ((3, 2), (2, 2))))

# 4. First colour goal: collect pieces of two colours.
add("First colour goal: collect pieces of two colours", square(8, 8), "Color", 20, (4000, 8000, 12000), colors=4, target_color_values="30,30")

# 5. Lines of five make colour bombs; a fifth colour arrives.
add("Lines of five make colour bombs; a fifth colour arrives", square(8, 8), "Score", 22, (6000, 10000, 15000), colors=5,
    tutorial="MATCH_5RAINBOW",
    pieces=taught(8, range(1, 5), 5, {(0, 2): 1, (1, 2): 1, (3, 2): 1, (4, 2): 1, (2, 3): 1}, ((2, 3), (2, 2))))

# 6. Squares of four make ladybirds, which fly to what is needed.
add("Big crossings of six make ladybirds, which fly to what is needed", square(8, 8), "Color", 18, (4000, 8000, 12000), colors=5,
    target_color_values="25,25,25", tutorial="MATCH_LADYBIRD",
    pieces=taught(8, range(0, 5), 5, {(0, 2): 1, (1, 2): 1, (3, 2): 1, (2, 0): 1, (2, 1): 1, (2, 3): 1},
                  ((2, 3), (2, 2))))

# 7. Mixes: two special pieces swapped together.
add("Mixes: two special pieces swapped together", [
    "........",
    "........",
    "........",
    "...HO...",
    "...VX...",
    "........",
    "........",
    "........",
], "Score", 14, (6000, 10000, 15000), colors=5, tutorial="COMBINE_BOOSTERS")

# 8. Sugar drops come down to the exits at the bottom.
add("Sugar drops come down to the exits at the bottom", square(8, 8), "SugarDrop", 22, (3000, 6000, 9000), colors=4, drops="bottom", target_sdrop_count=2)

# 9. Crates break when something is matched next to them.
add("Crates break when something is matched next to them", [
    "........",
    "........",
    "........",
    ".cccccc.",
    ".cCCCCc.",
    "........",
    "........",
    "........",
], "Block", 8, (3000, 6000, 9000), colors=4, tutorial="MISSION_BLOCK")

# 10. Biscuits under the pieces: match on top of them.
add("Biscuits under the pieces: match on top of them", square(8, 8), "Biscuit", 14, (3000, 6000, 9000), colors=5,
    tutorial="MISSION_BISCUIT", layers=[
    "........",
    "........",
    ".111111.",
    ".122221.",
    ".122221.",
    ".111111.",
    "........",
    "........",
])

# 11. Against the clock, on a shaped board with holes and walls: the seconds left burst into bombs.
add("Against the clock: a score in seconds, on a shaped board with holes and walls", [
    " ...... ",
    "........",
    "........",
    "...  ...",
    "...  ...",
    "........",
    "........",
    " ...... ",
], "Score", 57, (5000, 8000, 12000), colors=5, limitation="Time", wallh=[(0, 4), (7, 4)])

# 12. Jam spreads from the cells that have it to every matched cell.
add("Jam spreads from the cells that have it to every matched cell", square(8, 8), "Jam", 26, (4000, 8000, 12000), colors=4,
    tutorial="MISSION_JAM", layers=[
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
add("Chocolate: match the piece under it", [
    "........",
    "........",
    ".hh..hh.",
    ".hh..hh.",
    "........",
    "h......h",
    "hhhhhhhh",
    "........",
], "Chocolate", 13, (3000, 6000, 9000), colors=4, tutorial="MISSION_CHOCOLATE")

# 14. Bags keep their piece until something is matched next to them.
add("Bags keep their piece until something is matched next to them", [
    "........",
    "........",
    ".bbbbbb.",
    "........",
    "........",
    ".bbbbbb.",
    "........",
    "b......b",
], "Bag", 16, (3000, 6000, 9000), colors=5, tutorial="MISSION_BAG")

# 15. Stones: only matches beside them break them.
add("Stones: only matches beside them break them", [
    "........",
    "........",
    ".s.ss.s.",
    "........",
    "..s..s..",
    "........",
    "s.s..s.s",
    "........",
], "Stone", 17, (3000, 6000, 9000), colors=5, tutorial="MISSION_STONE")

# --- episode 2: obstacles, shapes and time ------------------------------------------------------

# 16. Bunnies come with the new pieces; bring some home.
add("Bunnies come with the new pieces; bring some home", square(8, 8), "Bunny", 18, (4000, 8000, 12000), colors=5, bunnyportion=0.12, target_bunny_count=12,
    tutorial="MISSION_BUNNY")

# 17. Weeds grow after every move that does not touch them.
add("Weeds grow after every move that does not touch them", [
    "........",
    "........",
    "........",
    "........",
    "w......w",
    "ww.ww.ww",
    "wwwwwwww",
    "........",
], "Weed", 21, (3000, 6000, 9000), colors=5, tutorial="MISSION_WEED")

# 18. Glass spreads as well, under the pieces.
add("Glass spreads as well, under the pieces", square(8, 8), "Glass", 20, (3000, 6000, 9000), colors=5,
    tutorial="MISSION_GLASS", layers=[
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
add("Candles are lit by matches next to them", [
    "........",
    ".n....n.",
    "........",
    "...nn...",
    "........",
    "........",
    ".n....n.",
    "........",
], "Candle", 11, (3000, 6000, 9000), colors=5, tutorial="MISSION_CANDLE")

# 20. Key boxes hand out lollipops when matched against.
add("Key boxes hand out lollipops when matched against", [
    "........",
    "........",
    "..k..k..",
    "........",
    "........",
    "..k..k..",
    "........",
    "........",
], "Lollipop", 10, (3000, 6000, 9000), colors=5, target_lollipop_count=16,
    tutorial="MISSION_KEYBOX")

# 21. Teleports: the pieces leave the top half and come in at the bottom half.
add("Teleports: the pieces leave the top half and come in at the bottom half", [
    "       ",
    ".......",
    ".......",
    ".......",
    "       ",
    ".......",
    ".......",
    ".......",
], "SugarDrop", 38, (4000, 8000, 12000), colors=4, drops="bottom", target_sdrop_count=2,
    teleports={(x, 4): (x, 2) for x in range(7)})

# 22. Sideways gravity: pieces fall to the left.
add("Sideways gravity: pieces fall to the left", square(8, 8), "Color", 15, (4000, 8000, 12000), colors=5, gravity="Left", target_color_values="28,28,28")

# 23. Thorns stay where they are; crates of two levels around them.
add("Thorns stay where they are; crates of two levels around them", [
    "........",
    "........",
    "CCC..CCC",
    ".CtttC..",
    "..CttC..",
    "..cccc..",
    "........",
    "........",
], "Block", 17, (3000, 6000, 9000), colors=5)

# 24. Strong crates take three hits; bombs help.
add("Strong crates take three hits; bombs help", [
    "........",
    "........",
    "........",
    "..KKKK..",
    "..K..K..",
    "..KKKK..",
    "........",
    "........",
], "Block", 17, (3000, 6000, 9000), colors=5)

# 25. A boss in the goal panel takes the pieces of its two colours; feed it enough of them.
add("A boss takes the pieces of its two colours; feed it enough", square(8, 8), "Boss", 20, (4000, 8000, 12000),
    colors=5, target_boss_count=40, target_boss_color_count=2, tutorial="MISSION_BOSS",
    pieces=taught(8, range(1, 5), 5, {(0, 2): 1, (1, 2): 1, (2, 3): 1}, ((2, 3), (2, 2))))

# 26. Upside down: pieces rise to the top, sugar leaves there.
add("Upside down: pieces rise to the top, sugar leaves there", square(7, 8), "SugarDrop", 18, (3000, 6000, 9000), colors=4, gravity="Top", drops="bottom",
    target_sdrop_count=2)

# 27. The first duel: a gentle computer takes turns with the player; each side's matches spread its jam,
# and whoever's jam is left wins.
add("Duel against a gentle computer: matches spread the mover's jam", square(8, 8), "Duel", 40,
    (3000, 6000, 9000), colors=5, ai_difficult=0.2, tutorial="MISSION_DUEL",
    pieces=taught(8, range(0, 4), 5, {(2, 0): 1, (2, 1): 1, (3, 2): 1}, ((3, 2), (2, 2))), layers=[
    "BBBBBBBB",
    "........",
    "........",
    "........",
    "........",
    "........",
    "AAAAAAAA",
    "AAAAAAAA",
])

# 28. A stronger computer, and a wall through the middle of the board.
add("Duel against a stronger computer, with a wall through the middle", [
    " ...... ",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    " ...... ",
], "Duel", 32, (3000, 6000, 9000), colors=5, ai_difficult=0.6, layers=[
    " BBBBBB ",
    "........",
    "........",
    "........",
    "........",
    "........",
    "AAAAAAAA",
    " AAAAAA ",
], wallv=[(4, y) for y in range(2, 6)])

# 29. Six colours against the clock: matches are rarer and the seconds run.
add("Six colours against the clock: matches are rarer and the seconds run", square(8, 8), "Color", 50,
    (4000, 8000, 12000), colors=6, limitation="Time", target_color_values="20,20,20,20")

# 30. Everything at once: crates, biscuits and sugar on a full board.
add("Everything at once: crates, biscuits and sugar on a full board", [
    ".........",
    ".........",
    ".........",
    "..C...C..",
    ".........",
    "...ccc...",
    ".........",
    ".........",
    ".........",
], "SugarDrop,Block,Biscuit", 21, (5000, 10000, 15000), colors=5, drops="bottom", target_sdrop_count=2,
    layers=[
    ".........",
    ".........",
    ".........",
    ".........",
    "..1...1..",
    "...222...",
    "..1...1..",
    ".........",
    ".........",
])


def write_episode(path, version, levels):
    lines = ",\n".join("  " + json.dumps(l, separators=(",", ":")) for l in levels)
    with open(path, "w") as f:
        f.write('{"version":%d,"levels":[\n%s\n]}\n' % (version, lines))


def main():
    assert len(LEVELS) == 30, len(LEVELS)
    os.makedirs(OUT, exist_ok=True)
    write_episode(os.path.join(OUT, "ep_0001.txt"), 1, LEVELS[:15])
    write_episode(os.path.join(OUT, "ep_0002.txt"), 1, LEVELS[15:])
    with open(os.path.join(OUT, "ep_version.json"), "w") as f:
        f.write('{"ep_0001":1,"ep_0002":1}\n')


if __name__ == "__main__":
    main()
