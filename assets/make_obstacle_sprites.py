#!/usr/bin/env python3
"""Writes the pictures of the obstacles and layers into assets/sprites/.

Crates (one picture per remaining strength), weed, chocolate, bag, key box, candle and its
flame, thorn, the four stacked biscuit layers, glass, the two jam colours and the lollipop.
Only what the game's SVG loader reads is used: paths and basic shapes, linear and radial
gradients, opacity and transforms.

Every picture is 128 x 128 and meant to cover one board cell (the template looks in
data/scene/obstacles.json scale them so); layers are drawn to the cell's edge so that they show
around the piece standing on them.

Run: python3 assets/make_obstacle_sprites.py   (rewrites only the files listed in PICTURES)
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sprites")


def f(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


class Svg:
    def __init__(self):
        self.defs = []
        self.body = []
        self.n = 0

    def _id(self, p):
        self.n += 1
        return f"{p}{self.n}"

    @staticmethod
    def _stops(stops):
        out = []
        for stop in stops:
            off, col = stop[0], stop[1]
            op = stop[2] if len(stop) > 2 else 1
            out.append(f'<stop offset="{f(off)}" stop-color="{col}" stop-opacity="{f(op)}"/>')
        return "".join(out)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        i = self._id("l")
        self.defs.append(
            f'<linearGradient id="{i}" x1="{f(x1 * 100)}%" y1="{f(y1 * 100)}%" x2="{f(x2 * 100)}%" '
            f'y2="{f(y2 * 100)}%">{self._stops(stops)}</linearGradient>')
        return f"url(#{i})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5):
        i = self._id("r")
        self.defs.append(
            f'<radialGradient id="{i}" cx="{f(cx * 100)}%" cy="{f(cy * 100)}%" r="{f(r * 100)}%" '
            f'fx="{f(cx * 100)}%" fy="{f(cy * 100)}%">{self._stops(stops)}</radialGradient>')
        return f"url(#{i})"

    def add(self, s):
        self.body.append(s)

    def text(self):
        head = '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">'
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return head + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{f(v) if isinstance(v, (int, float)) else v}"')
    return " ".join(out)


def rect(svg, x, y, w, h, r=0, **kw):
    svg.add(f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" {attrs(**kw)}/>')


def circle(svg, cx, cy, r, **kw):
    svg.add(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {attrs(**kw)}/>')


def ellipse(svg, cx, cy, rx, ry, **kw):
    svg.add(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {attrs(**kw)}/>')


def path(svg, d, **kw):
    svg.add(f'<path d="{d}" {attrs(**kw)}/>')


def poly(points):
    return "M" + " L".join(f"{f(x)},{f(y)}" for x, y in points) + " Z"


# ---------------------------------------------------------------- crate


def crate(level):
    """A wooden crate; each extra strength adds bracing, iron corners, bands and rivets."""
    s = Svg()
    wood = s.linear([(0, "#e7b26c"), (0.5, "#c98a44"), (1, "#9a6128")])
    dark = "#5b3512"
    rect(s, 6, 8, 116, 116, 12, fill="#000000", opacity=0.28)
    rect(s, 4, 4, 120, 118, 12, fill=wood, stroke=dark, stroke_width=4)
    # Planks.
    for y in (34, 64, 94):
        path(s, f"M10,{y} L118,{y}", stroke=dark, stroke_width=2.5, opacity=0.55)
    for x, y in ((30, 20), (84, 48), (44, 78), (96, 108)):
        path(s, f"M{x},{y} q6,-3 12,0", fill="none", stroke=dark, stroke_width=1.6, opacity=0.45)
    # Frame.
    rect(s, 12, 12, 104, 102, 6, fill="none", stroke="#f6d29a", stroke_width=2, opacity=0.45)
    if level == 0:
        # Worn through: cracks.
        path(s, "M20,22 L40,46 L34,60 L52,80", fill="none", stroke=dark, stroke_width=3,
             stroke_linecap="round", stroke_linejoin="round")
        path(s, "M104,100 L88,84 L94,72", fill="none", stroke=dark, stroke_width=3,
             stroke_linecap="round", stroke_linejoin="round")
    if level >= 1:
        # Cross brace.
        for d in ("M16,18 L112,108", "M112,18 L16,108"):
            path(s, d, stroke=dark, stroke_width=15, stroke_linecap="round", opacity=0.85)
            path(s, d, stroke="#d69a52", stroke_width=10, stroke_linecap="round")
    if level >= 2:
        # Iron corners.
        iron = s.linear([(0, "#d9dee6"), (1, "#7b8491")])
        for cx, cy, sx, sy in ((4, 4, 1, 1), (124, 4, -1, 1), (4, 122, 1, -1), (124, 122, -1, -1)):
            pts = [(cx, cy), (cx + 30 * sx, cy), (cx + 30 * sx, cy + 9 * sy), (cx + 9 * sx, cy + 9 * sy),
                   (cx + 9 * sx, cy + 30 * sy), (cx, cy + 30 * sy)]
            path(s, poly(pts), fill=iron, stroke="#3c424b", stroke_width=2, stroke_linejoin="round")
    if level >= 3:
        # Iron bands with rivets.
        band = s.linear([(0, "#eef1f5"), (0.5, "#9aa3af"), (1, "#5d6570")])
        for y in (44, 76):
            rect(s, 4, y, 120, 10, 2, fill=band, stroke="#3c424b", stroke_width=2)
            for x in (16, 40, 64, 88, 112):
                circle(s, x, y + 5, 2.6, fill="#f7f9fb", stroke="#3c424b", stroke_width=1)
    # Strength pips: one per hit still needed.
    for i in range(level + 1):
        cx = 64 + (i - level / 2) * 15
        circle(s, cx, 112, 5.5, fill="#fff3d6", stroke=dark, stroke_width=2)
    return s.text()


# ---------------------------------------------------------------- weed


def leaf(cx, cy, length, width, angle):
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)

    def p(x, y):
        return f"{f(cx + x * ca - y * sa)},{f(cy + x * sa + y * ca)}"

    return (f"M{p(0, 0)} Q{p(length * 0.5, -width)} {p(length, 0)} "
            f"Q{p(length * 0.5, width)} {p(0, 0)} Z")


def weed():
    s = Svg()
    base = s.radial([(0, "#8fe36a"), (0.7, "#3f9e2f"), (1, "#1f5e1a")], cx=0.45, cy=0.4, r=0.6)
    circle(s, 66, 70, 54, fill="#000000", opacity=0.25)
    circle(s, 64, 64, 54, fill=base, stroke="#18481a", stroke_width=3.5)
    for i in range(9):
        ang = i * 40 + 10
        r = 26
        cx = 64 + r * math.cos(math.radians(ang))
        cy = 64 + r * math.sin(math.radians(ang))
        shade = "#2f7d27" if i % 2 else "#56b83c"
        path(s, leaf(cx, cy, 30, 11, ang + 20), fill=shade, stroke="#18481a", stroke_width=1.8,
             stroke_linejoin="round")
    for i in range(5):
        ang = i * 72 + 40
        path(s, leaf(64, 64, 28, 10, ang), fill="#6fd04a", stroke="#1f5e1a", stroke_width=1.6)
    for x, y in ((40, 38), (90, 52), (58, 96), (86, 90)):
        circle(s, x, y, 5, fill="#d9364a", stroke="#6d1020", stroke_width=1.5)
        circle(s, x - 1.5, y - 1.5, 1.6, fill="#ffffff", opacity=0.8)
    ellipse(s, 46, 34, 14, 7, fill="#ffffff", opacity=0.22, transform="rotate(-30 46 34)")
    return s.text()


# ---------------------------------------------------------------- chocolate


def chocolate():
    """A chocolate shell: thick bars at the edge, a thin glaze over the middle so the piece shows."""
    s = Svg()
    choc = s.linear([(0, "#8a4f2a"), (1, "#4a250f")])
    glaze = s.radial([(0, "#7a4424", 0.25), (1, "#4a250f", 0.55)])
    rect(s, 4, 4, 120, 120, 14, fill=glaze)
    # Bars around the edge, in segments.
    for x in (4, 44, 84):
        rect(s, x + 1, 4, 38, 18, 5, fill=choc, stroke="#2b1407", stroke_width=2)
        rect(s, x + 1, 106, 38, 18, 5, fill=choc, stroke="#2b1407", stroke_width=2)
    for y in (24, 64):
        rect(s, 4, y + 1, 18, 38, 5, fill=choc, stroke="#2b1407", stroke_width=2)
        rect(s, 106, y + 1, 18, 38, 5, fill=choc, stroke="#2b1407", stroke_width=2)
    # Drips from the top bars.
    for x, h in ((26, 16), (58, 24), (96, 12)):
        path(s, f"M{x - 6},20 L{x - 6},{20 + h} Q{x},{28 + h} {x + 6},{20 + h} L{x + 6},20 Z", fill=choc)
    # Shine.
    for x in (10, 50, 90):
        rect(s, x, 7, 20, 4, 2, fill="#ffffff", opacity=0.25)
    rect(s, 4, 4, 120, 120, 14, fill="none", stroke="#2b1407", stroke_width=3)
    return s.text()


# ---------------------------------------------------------------- bag


def bag():
    """A net bag tied at the top: the piece inside stays visible through the mesh."""
    s = Svg()
    cloth = s.radial([(0, "#e9d2a0", 0.2), (1, "#b8904f", 0.55)])
    body = "M20,40 Q14,84 30,108 Q64,126 98,108 Q114,84 108,40 Q86,30 64,34 Q42,30 20,40 Z"
    path(s, body, fill=cloth, stroke="#6e4b1f", stroke_width=4, stroke_linejoin="round")
    # Mesh.
    for i in range(-3, 5):
        x = 30 + i * 16
        path(s, f"M{x},36 Q{x + 18},76 {x + 34},118", fill="none", stroke="#8a6230", stroke_width=2,
             opacity=0.75)
        path(s, f"M{x + 40},36 Q{x + 22},76 {x + 6},118", fill="none", stroke="#8a6230", stroke_width=2,
             opacity=0.75)
    # Gathered neck and knot.
    path(s, "M40,40 Q64,22 88,40 Q76,30 64,30 Q52,30 40,40 Z", fill="#c9a063", stroke="#6e4b1f",
         stroke_width=3)
    path(s, "M50,20 Q64,30 78,20", fill="none", stroke="#7a3b12", stroke_width=6, stroke_linecap="round")
    circle(s, 64, 24, 8, fill="#a0521f", stroke="#5a2708", stroke_width=2.5)
    path(s, "M58,28 Q50,40 44,44", fill="none", stroke="#a0521f", stroke_width=4, stroke_linecap="round")
    path(s, "M70,28 Q80,40 86,42", fill="none", stroke="#a0521f", stroke_width=4, stroke_linecap="round")
    return s.text()


# ---------------------------------------------------------------- key box


def keybox():
    s = Svg()
    wood = s.linear([(0, "#b5542f"), (1, "#6e2a14")])
    lid = s.linear([(0, "#d06a3c"), (1, "#8d3a1d")])
    gold = s.linear([(0, "#fff1a6"), (0.5, "#f3c23a"), (1, "#a8750c")])
    rect(s, 10, 16, 112, 106, 12, fill="#000000", opacity=0.28)
    rect(s, 8, 50, 112, 68, 8, fill=wood, stroke="#3d1407", stroke_width=3.5)
    path(s, "M8,56 L8,36 Q8,12 64,12 Q120,12 120,36 L120,56 Z", fill=lid, stroke="#3d1407", stroke_width=3.5,
         stroke_linejoin="round")
    for x in (26, 94):
        rect(s, x, 12, 10, 106, 2, fill=gold, stroke="#6b4a06", stroke_width=1.5)
    rect(s, 8, 50, 112, 10, 2, fill=gold, stroke="#6b4a06", stroke_width=1.5)
    # Lock plate with a keyhole.
    rect(s, 48, 46, 32, 36, 6, fill=gold, stroke="#6b4a06", stroke_width=2.5)
    circle(s, 64, 59, 5.5, fill="#2b1a05")
    path(s, "M61,60 L58,74 L70,74 L67,60 Z", fill="#2b1a05")
    ellipse(s, 40, 22, 18, 5, fill="#ffffff", opacity=0.25)
    return s.text()


# ---------------------------------------------------------------- candle


def candle():
    s = Svg()
    wax = s.linear([(0, "#fff9ea"), (0.55, "#f4e2bd"), (1, "#cfb27e")], x1=0, y1=0, x2=1, y2=0)
    ellipse(s, 64, 116, 40, 8, fill="#000000", opacity=0.28)
    # Holder.
    holder = s.linear([(0, "#ffe08a"), (1, "#b8860b")])
    ellipse(s, 64, 110, 44, 12, fill=holder, stroke="#6b4a06", stroke_width=3)
    rect(s, 38, 34, 52, 76, 8, fill=wax, stroke="#9c7a45", stroke_width=3)
    # Drips.
    path(s, "M38,42 Q38,34 46,34 L82,34 Q90,34 90,42 L90,52 Q86,60 82,52 L78,44 Q74,62 68,50 L62,42 "
            "Q56,58 50,46 Q44,56 40,50 Z", fill="#fffdf5", stroke="#9c7a45", stroke_width=1.5)
    # Wick.
    path(s, "M64,34 L64,20", stroke="#2a2119", stroke_width=4, stroke_linecap="round")
    rect(s, 44, 60, 7, 40, 3, fill="#ffffff", opacity=0.5)
    return s.text()


def candle_fire():
    s = Svg()
    glow = s.radial([(0, "#fff3b0", 0.9), (0.6, "#ffb23a", 0.35), (1, "#ff7a00", 0)])
    circle(s, 64, 70, 56, fill=glow)
    outer = s.linear([(0, "#fff6c2"), (0.5, "#ffb01f"), (1, "#ff5a1a")])
    path(s, "M64,8 Q92,54 86,82 Q80,110 64,110 Q48,110 42,82 Q36,54 64,8 Z", fill=outer, stroke="#d9480f",
         stroke_width=2.5)
    inner = s.linear([(0, "#ffffff"), (1, "#ffe066")])
    path(s, "M64,44 Q78,74 74,88 Q70,100 64,100 Q58,100 54,88 Q50,74 64,44 Z", fill=inner)
    return s.text()


# ---------------------------------------------------------------- thorn


def thorn():
    s = Svg()
    spikes = []
    n = 12
    for i in range(n * 2):
        a = math.radians(i * 180 / n - 90)
        r = 60 if i % 2 == 0 else 34
        spikes.append((64 + r * math.cos(a), 66 + r * math.sin(a)))
    spike = s.linear([(0, "#c7b3e6"), (1, "#4b2f78")])
    path(s, poly([(x + 2, y + 4) for x, y in spikes]), fill="#000000", opacity=0.28)
    path(s, poly(spikes), fill=spike, stroke="#251338", stroke_width=3, stroke_linejoin="round")
    core = s.radial([(0, "#9c7cd0"), (0.7, "#5a3a8c"), (1, "#2f1a52")], cx=0.4, cy=0.38, r=0.6)
    circle(s, 64, 66, 34, fill=core, stroke="#251338", stroke_width=3)
    # Angry eyes.
    for x in (52, 76):
        ellipse(s, x, 64, 7, 8, fill="#ffffff")
        circle(s, x + (2 if x < 64 else -2), 66, 3.5, fill="#1a0b2e")
    path(s, "M42,52 L58,58", stroke="#1a0b2e", stroke_width=4, stroke_linecap="round")
    path(s, "M86,52 L70,58", stroke="#1a0b2e", stroke_width=4, stroke_linecap="round")
    ellipse(s, 52, 46, 10, 5, fill="#ffffff", opacity=0.3, transform="rotate(-25 52 46)")
    return s.text()


# ---------------------------------------------------------------- biscuit layers


BISCUIT = [("#f4cf86", "#c98e3e"), ("#eab869", "#b57a2c"), ("#dba054", "#9d6420"), ("#c98942", "#865217")]


def biscuit(k):
    """Layer k (1 = bottom): each higher layer sits a little up and to the left, so a stack shows
    one edge per layer at the lower right."""
    s = Svg()
    light, dark = BISCUIT[k - 1]
    off = 19 - 3 * k
    size = 104
    fill = s.linear([(0, light), (1, dark)])
    rect(s, off + 2, off + 3, size, size, 14, fill="#3b2208", opacity=0.3)
    rect(s, off, off, size, size, 14, fill=fill, stroke="#6a3f12", stroke_width=3)
    rect(s, off + 6, off + 6, size - 12, size - 12, 10, fill="none", stroke="#fff0c8", stroke_width=2,
         opacity=0.5)
    # Docking holes along the rim.
    for i in range(5):
        t = off + 14 + i * (size - 28) / 4
        for x, y in ((t, off + 10), (t, off + size - 10), (off + 10, t), (off + size - 10, t)):
            circle(s, x, y, 2.4, fill="#7a4a18", opacity=0.8)
    return s.text()


# ---------------------------------------------------------------- glass


def glass():
    s = Svg()
    pane = s.linear([(0, "#e8f7ff", 0.75), (0.5, "#9fd8f5", 0.55), (1, "#5eb6e6", 0.7)], x1=0, y1=0, x2=1, y2=1)
    rect(s, 3, 3, 122, 122, 12, fill=pane, stroke="#eafaff", stroke_width=4)
    rect(s, 9, 9, 110, 110, 9, fill="none", stroke="#2f86bd", stroke_width=2, opacity=0.6)
    for d, w in (("M14,46 L46,14", 7), ("M14,64 L64,14", 3.5), ("M70,116 L116,70", 5)):
        path(s, d, stroke="#ffffff", stroke_width=w, stroke_linecap="round", opacity=0.75)
    # Frosted corners.
    for cx, cy in ((16, 112), (112, 16)):
        circle(s, cx, cy, 4, fill="#ffffff", opacity=0.6)
    return s.text()


# ---------------------------------------------------------------- jam


def jam(base, light, dark):
    s = Svg()
    fill = s.radial([(0, light), (0.65, base), (1, dark)], cx=0.4, cy=0.35, r=0.75)
    # A thick spread with a wavy edge, filling the cell.
    pts = []
    for i in range(96):
        a = 2 * math.pi * i / 96
        # A rounded square with a small wobble along its edge.
        c, sn = math.cos(a), math.sin(a)
        r = 58 / (abs(c) ** 6 + abs(sn) ** 6) ** (1 / 6)
        r -= 1.6 * (1 + math.sin(8 * a))
        pts.append((64 + r * c, 64 + r * sn))
    path(s, poly(pts), fill=fill, stroke=dark, stroke_width=3, stroke_linejoin="round", opacity=0.92)
    for x, y, r in ((36, 34, 9), (92, 88, 6), (84, 30, 4)):
        circle(s, x, y, r, fill="#ffffff", opacity=0.35)
    path(s, "M22,52 Q26,30 46,22", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round",
         opacity=0.45)
    return s.text()


# ---------------------------------------------------------------- lollipop


def lollipop():
    s = Svg()
    path(s, "M64,70 L64,122", stroke="#f4efe6", stroke_width=8, stroke_linecap="round")
    path(s, "M64,70 L64,122", stroke="#b9ad99", stroke_width=2, stroke_linecap="round", opacity=0.7)
    candy = s.radial([(0, "#ffd3e6"), (1, "#e83f8a")], cx=0.4, cy=0.35, r=0.7)
    circle(s, 64, 44, 38, fill=candy, stroke="#8a1746", stroke_width=3)
    # Swirl.
    d = []
    for i in range(0, 200):
        t = i / 199 * 3.2 * math.pi
        r = 3 + t * 3.2
        d.append((64 + r * math.cos(t), 44 + r * math.sin(t)))
    path(s, "M" + " L".join(f"{f(x)},{f(y)}" for x, y in d), fill="none", stroke="#ffffff", stroke_width=5,
         stroke_linecap="round", opacity=0.85)
    ellipse(s, 50, 26, 10, 5, fill="#ffffff", opacity=0.5, transform="rotate(-30 50 26)")
    return s.text()


PICTURES = {
    **{f"block_{lv}": (lambda lv=lv: crate(lv)) for lv in range(4)},
    "weed": weed,
    "chocolate": chocolate,
    "bag": bag,
    "keybox": keybox,
    "candle": candle,
    "candle_fire": candle_fire,
    "thorn": thorn,
    **{f"biscuit_{k}": (lambda k=k: biscuit(k)) for k in range(1, 5)},
    "glass": glass,
    "jam_a": lambda: jam("#e8365a", "#ff9fb2", "#8c0f2b"),
    "jam_b": lambda: jam("#5b5ee8", "#b3b8ff", "#23248c"),
    "lollipop": lollipop,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in PICTURES.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as fh:
            fh.write(make())
    print(f"{len(PICTURES)} pictures written to {OUT}")


if __name__ == "__main__":
    main()
