"""Drawn boards to level objects of the episode files.

A level is drawn as rows of cells, top row first (y counts upwards in the level file). Every
character must be one of those listed here: anything else stops the script with the level, row and
column, so a typo never turns into a cell that silently differs from the drawing.

  board     ' ' no cell   '.' a cell with a random piece   'e' a cell that starts empty
            'c' 'C' 'K' 'M'  crate of one, two, three, four hits
            'w' weed   'h' chocolate over a piece   'b' bag around a piece   'n' candle
            'k' key box   't' thorn   's' stone   'r' bunny   'u' sugar drop
            'H' 'V' 'X' 'O' 'R' 'U' 'L'  line bombs, cross bomb, area bomb, colour bomb,
            ultra colour bomb, ladybird
  layers    '1'..'4' biscuit of that strength   'g' glass   'A' jam ('B' the computer's jam in a duel)
            '.' or ' ' none
  pieces    {(x, y): colour 1..6}: fixed colours of pieces (plain or special, in bags and under
            chocolate too); every other piece draws its colour at random
  gravity   one level-wide side, or rows of 'v' '^' '<' '>' per cell ('.' or ' ': the level's side)
  generators: the first cell against gravity in every line, unless the level draws its own rows
            ('G' a generator, '.' or ' ' none)
  drops     'bottom' tags the last cell along gravity of every line as a sugar exit, or rows of
            'D' (an exit) and '.' or ' '
  walls     wallh: cells with a wall on their bottom side, wallv: on their left side, as (x, y)
  teleports {(x, y): (tx, ty)}: pieces leaving (x, y) go to (tx, ty)

Any other keyword becomes a key of the level object as it is (difficult="Hard", stones=0.05,
ai_difficult=0.3, target_boss_count=30, ...).
"""

SIDE = {"v": "Bottom", "^": "Top", "<": "Left", ">": "Right"}
STEP = {"Bottom": (0, -1), "Top": (0, 1), "Left": (-1, 0), "Right": (1, 0)}
BLOCKS = {"c": ("Block", 0), "C": ("Block", 1), "K": ("Block", 2), "M": ("Block", 3), "w": ("Weed", 0),
          "h": ("Chocolate", 0), "b": ("Bag", 0), "n": ("Candle", 0), "k": ("KeyBox", 0), "t": ("Thorn", 0)}
HOLDS_PIECE = {"h", "b"}  # blocks that sit over a piece and keep it from falling
PIECES = {"s": "Stone", "r": "BunnyChip", "u": "Sugar", "H": "HLineBomb", "V": "VLineBomb", "X": "CrossBomb",
          "O": "SimpleBomb", "R": "ColorBomb", "U": "UltraColorBomb", "L": "Ladybird"}
BOARD_CHARS = set(" .e") | set(BLOCKS) | set(PIECES)
LAYER_CHARS = set(" .1234gAB")
GRAVITY_CHARS = set(" .") | set(SIDE)
GENERATOR_CHARS = set(" .G")
DROP_CHARS = set(" .D")
KEYS = {"number", "width", "height", "color_count", "tutorial_outer", "tutorial", "difficult", "stones",
        "stoneslevel", "bunnyportion", "star1", "star2", "star3", "limitation", "limit", "target",
        "target_color_count", "target_color_values", "target_sdrop_count", "target_stone_count",
        "target_lollipop_count", "target_bunny_count", "target_boss_count", "target_boss_color_count",
        "ai_difficult", "slot", "wallh", "wallv"}


class LevelError(ValueError):
    pass


def grid(rows, allowed, what, number):
    """{(x, y): char} of rows drawn top first; refuses a character outside allowed."""
    h = len(rows)
    out = {}
    for r, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch not in allowed:
                raise LevelError("level %d: %s row %d column %d: unknown character %r" % (number, what, r + 1,
                                                                                          x + 1, ch))
            out[(x, h - 1 - r)] = ch
    return out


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


def taught(w, rows, colors, fixed, swap, palette=None):
    """Fixed colours (1..colors) for the rows of a taught swap: the pieces of fixed where they are, the
    other cells of those rows coloured so that nothing matches before the swap and only the taught group
    after it. swap: the two cells the tutorial's hand points at. palette: the colours the other cells may
    take (all by default), to keep a goal's colours off them. Returns {(x, y): colour}."""
    palette = list(palette or range(1, colors + 1))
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
        for k in palette:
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
    if not 1 <= w <= 12 or not 1 <= h <= 12:
        raise LevelError("level %d: a board of %d x %d cells; sides go from 1 to 12" % (number, w, h))
    cells = grid(board, BOARD_CHARS, "board", number)
    lay = grid(layers, LAYER_CHARS, "layers", number) if layers else {}
    if isinstance(gravity, list):
        grav = grid(gravity, GRAVITY_CHARS, "gravity", number)
        side = "Bottom"
    elif gravity in STEP:
        grav, side = {}, gravity
    else:
        raise LevelError("level %d: gravity %r is no side" % (number, gravity))
    gens = grid(generators, GENERATOR_CHARS, "generators", number) if generators else None
    if isinstance(drops, list):
        drop = grid(drops, DROP_CHARS, "drops", number)
    elif drops in (None, "bottom"):
        drop = None
    else:
        raise LevelError("level %d: drops %r is neither 'bottom' nor rows" % (number, drops))
    teleports = teleports or {}
    pieces = pieces or {}
    for key in extra:
        if key not in KEYS:
            raise LevelError("level %d: unknown key %r" % (number, key))

    def is_cell(c):
        return cells.get(c, " ") != " "

    def gravity_at(c):
        return SIDE.get(grav.get(c), side)

    # What is drawn outside the board, or pointed at where no cell is, is a mistake in the drawing.
    for name, marks in (("layers", lay), ("gravity", grav), ("generators", gens or {}), ("drops", drop or {})):
        for c, ch in marks.items():
            if ch not in " ." and not is_cell(c):
                raise LevelError("level %d: %s %r at %s is on no cell" % (number, name, ch, c))
    for c in list(pieces) + list(teleports) + list(teleports.values()) + list(wallh) + list(wallv):
        if not is_cell(tuple(c)):
            raise LevelError("level %d: %s is on no cell" % (number, c))
    for c, k in pieces.items():
        if not 1 <= k <= colors or cells[c] not in ".bhHVXOL":
            raise LevelError("level %d: colour %d at %s: no coloured piece there, or outside 1..%d" % (
                number, k, c, colors))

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
            if drop is not None:
                if drop.get(c) == "D":
                    s["tags"] = "SugarDrop"
            elif drops == "bottom" and not is_cell((x + dx, y + dy)) and c not in teleports:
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
                    s["color_id"] = pieces.get(c, 0)
            elif ch in PIECES:
                s["chip"] = PIECES[ch]
                s["color_id"] = pieces.get(c, 0)
            elif ch == ".":
                s["chip"] = "SimpleChip"
                s["color_id"] = pieces.get(c, 0)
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


class Stage:
    """The levels of one stage in order: number, what the level is for, and the band of win rates
    (percent, for the goal-playing bot) the level is tuned into."""

    def __init__(self, first):
        self.first = first
        self.levels = []
        self.ideas = []
        self.bands = []

    def add(self, idea, band, *args, **kw):
        number = self.first + len(self.levels)
        self.levels.append(level(number, *args, **kw))
        self.ideas.append(idea)
        self.bands.append(band)
