#!/usr/bin/env python3
"""Writes the game's SVG pictures into assets/sprites/.

The pictures are drawn here in code so that the six colours, their special pieces and the
bunnies share one set of silhouettes and one shading. Only SVG features the game's loader
understands are used: paths and basic shapes, linear and radial gradients, opacity and
transforms (no filters, masks, clip paths, text or <use>).

Run: python3 assets/make_sprites.py   (rewrites every file it owns)
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sprites")

# name: (base, light, dark)
COLOURS = {
    "red": ("#e8283a", "#ff8a8f", "#7d0c18"),
    "orange": ("#ff8c1a", "#ffc877", "#9a4404"),
    "yellow": ("#ffd119", "#fff5a3", "#9a7400"),
    "green": ("#32c04a", "#a4f294", "#10621f"),
    "blue": ("#2a86ff", "#94d4ff", "#0c3a8f"),
    "purple": ("#a048ff", "#ddb0ff", "#4d1793"),
}
# One silhouette per colour, so the colours can be told apart without seeing colour.
SHAPE_OF = {
    "red": "heart",
    "orange": "square",
    "yellow": "star",
    "green": "triangle",
    "blue": "drop",
    "purple": "diamond",
}


def f(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


# ---------------------------------------------------------------- shapes in unit space
# Shapes are drawn in a [-1, 1] square (y down) and mapped to pixels by a Map.


class Map:
    def __init__(self, cx, cy, s, angle=0.0):
        self.cx, self.cy, self.s, self.a = cx, cy, s, math.radians(angle)

    def __call__(self, x, y):
        ca, sa = math.cos(self.a), math.sin(self.a)
        x, y = x * ca - y * sa, x * sa + y * ca
        return f"{f(self.cx + x * self.s)},{f(self.cy + y * self.s)}"


def rounded_polygon(points, r, m):
    """Closed path through points with every corner rounded by r (unit space)."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        d0 = math.hypot(p0[0] - p1[0], p0[1] - p1[1])
        d2 = math.hypot(p2[0] - p1[0], p2[1] - p1[1])
        k0 = min(r, d0 / 2) / d0
        k2 = min(r, d2 / 2) / d2
        a = (p1[0] + (p0[0] - p1[0]) * k0, p1[1] + (p0[1] - p1[1]) * k0)
        b = (p1[0] + (p2[0] - p1[0]) * k2, p1[1] + (p2[1] - p1[1]) * k2)
        out.append(("L" if out else "M") + m(*a))
        out.append("Q" + m(*p1) + " " + m(*b))
    return " ".join(out) + " Z"


def cubic_path(cmds, m):
    """cmds: list of ('M', x, y) / ('C', x1, y1, x2, y2, x, y) in unit space."""
    out = []
    for c in cmds:
        if c[0] == "M":
            out.append("M" + m(c[1], c[2]))
        else:
            out.append("C" + m(c[1], c[2]) + " " + m(c[3], c[4]) + " " + m(c[5], c[6]))
    return " ".join(out) + " Z"


def star_points(n, outer, inner, cy=0.0, start=-90.0):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(start + i * 180.0 / n)
        pts.append((math.cos(a) * r, cy + math.sin(a) * r))
    return pts


def shape_path(shape, m):
    if shape == "heart":
        return cubic_path([
            ("M", 0, 0.84),
            ("C", -0.56, 0.46, -0.9, 0.14, -0.88, -0.28),
            ("C", -0.86, -0.62, -0.62, -0.82, -0.37, -0.82),
            ("C", -0.18, -0.82, -0.06, -0.72, 0, -0.56),
            ("C", 0.06, -0.72, 0.18, -0.82, 0.37, -0.82),
            ("C", 0.62, -0.82, 0.86, -0.62, 0.88, -0.28),
            ("C", 0.9, 0.14, 0.56, 0.46, 0, 0.84),
        ], m)
    if shape == "square":
        return rounded_polygon([(-0.8, -0.8), (0.8, -0.8), (0.8, 0.8), (-0.8, 0.8)], 0.3, m)
    if shape == "star":
        return rounded_polygon(star_points(5, 0.96, 0.47, cy=0.08), 0.12, m)
    if shape == "triangle":
        return rounded_polygon([(0, -0.88), (0.94, 0.78), (-0.94, 0.78)], 0.24, m)
    if shape == "drop":
        return cubic_path([
            ("M", 0, -0.94),
            ("C", 0.24, -0.56, 0.76, -0.18, 0.76, 0.24),
            ("C", 0.76, 0.64, 0.42, 0.92, 0, 0.92),
            ("C", -0.42, 0.92, -0.76, 0.64, -0.76, 0.24),
            ("C", -0.76, -0.18, -0.24, -0.56, 0, -0.94),
        ], m)
    if shape == "diamond":
        return rounded_polygon([(0, -0.95), (0.82, 0), (0, 0.95), (-0.82, 0)], 0.14, m)
    if shape == "circle":
        k = 0.5523
        return cubic_path([
            ("M", 0, -0.9),
            ("C", 0.9 * k, -0.9, 0.9, -0.9 * k, 0.9, 0),
            ("C", 0.9, 0.9 * k, 0.9 * k, 0.9, 0, 0.9),
            ("C", -0.9 * k, 0.9, -0.9, 0.9 * k, -0.9, 0),
            ("C", -0.9, -0.9 * k, -0.9 * k, -0.9, 0, -0.9),
        ], m)
    raise ValueError(shape)


# Where the gloss sits inside each silhouette (unit space): x, y, rx, ry, rotation.
GLOSS = {
    "heart": (-0.44, -0.46, 0.26, 0.14, -35),
    "square": (-0.2, -0.52, 0.46, 0.15, -8),
    "star": (-0.02, -0.2, 0.2, 0.1, -10),
    "triangle": (-0.2, 0.02, 0.3, 0.09, -60),
    "drop": (-0.34, 0.08, 0.14, 0.3, 18),
    "diamond": (-0.3, -0.3, 0.3, 0.1, -48),
    "circle": (-0.3, -0.44, 0.36, 0.16, -25),
}
# Inner facet centre offset (unit space) and scale.
FACET = {
    "heart": (0, -0.02, 0.56),
    "square": (0, 0, 0.58),
    "star": (0, 0.06, 0.5),
    "triangle": (0, 0.22, 0.5),
    "drop": (0, 0.18, 0.54),
    "diamond": (0, 0, 0.55),
    "circle": (0, 0, 0.6),
}


def pc(v):
    # Gradient geometry as percentages: the loader reads bare fractions as user units.
    return f(v * 100) + "%"


class Svg:
    def __init__(self, w, h, slice=None, zoom=1):
        self.zoom = zoom  # drawn in w x h units, written zoom times larger
        self.w, self.h = w, h
        self.slice = slice  # nine-slice borders (left, top, right, bottom) for stretchable frames
        self.defs = []
        self.body = []
        self.ids = 0

    def gid(self, prefix):
        self.ids += 1
        return f"{prefix}{self.ids}"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        i = self.gid("r")
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        s = "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>' for o, c, a in stops)
        self.defs.append(f'<radialGradient id="{i}" cx="{pc(cx)}" cy="{pc(cy)}" r="{pc(r)}" fx="{pc(fx)}" '
                         f'fy="{pc(fy)}">{s}</radialGradient>')
        return f"url(#{i})"

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        i = self.gid("l")
        s = "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>' for o, c, a in stops)
        self.defs.append(f'<linearGradient id="{i}" x1="{pc(x1)}" y1="{pc(y1)}" x2="{pc(x2)}" y2="{pc(y2)}">'
                         f"{s}</linearGradient>")
        return f"url(#{i})"

    def add(self, s):
        self.body.append(s)

    def text(self):
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        sl = f' data-slice="{" ".join(f(v) for v in self.slice)}"' if self.slice else ""
        body = "\n".join(self.body)
        if self.zoom != 1:
            body = f'<g transform="scale({f(self.zoom)})">\n{body}\n</g>'
        w, h = self.w * self.zoom, self.h * self.zoom
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(w)}" height="{f(h)}" '
                f'viewBox="0 0 {f(w)} {f(h)}"{sl}>{defs}\n' + body + "\n</svg>\n")


def path(d, fill="none", stroke=None, sw=0, opacity=1.0, extra=""):
    s = f'<path d="{d}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    if opacity != 1.0:
        s += f' opacity="{f(opacity)}"'
    return s + extra + "/>"


def ellipse(cx, cy, rx, ry, fill, rot=0.0, opacity=1.0, stroke=None, sw=0):
    s = f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{f(sw)}"'
    if rot:
        s += f' transform="rotate({f(rot)} {f(cx)} {f(cy)})"'
    if opacity != 1.0:
        s += f' opacity="{f(opacity)}"'
    return s + "/>"


def sparkle(cx, cy, r, fill="#ffffff", opacity=1.0):
    pts = star_points(4, r, r * 0.28, start=-90)
    d = "M" + " L".join(f"{f(cx + x)},{f(cy + y)}" for x, y in pts) + " Z"
    return path(d, fill=fill, opacity=opacity)


# ---------------------------------------------------------------- pieces


def draw_gem(svg, colour, cx, cy, s, shadow=True, shape=None):
    """A coloured piece of the colour's silhouette centred at (cx, cy) with half size s."""
    base, light, dark = COLOURS[colour]
    shape = shape or SHAPE_OF[colour]
    m = Map(cx, cy, s)
    d = shape_path(shape, m)
    if shadow:
        svg.add(path(shape_path(shape, Map(cx, cy + s * 0.08, s)), fill="#000000", opacity=0.28))
    body = svg.radial([(0, light, 1), (0.5, base, 1), (1, dark, 1)], cx=0.4, cy=0.32, r=0.78)
    svg.add(path(d, fill=body, stroke=dark, sw=s * 0.07))
    fx, fy, fs = FACET[shape]
    facet = svg.linear([(0, "#ffffff", 0.5), (1, light, 0.05)])
    svg.add(path(shape_path(shape, Map(cx + fx * s, cy + fy * s, s * fs)), fill=facet))
    svg.add(path(shape_path(shape, Map(cx, cy, s * 0.9)), stroke="#ffffff", sw=s * 0.035, opacity=0.3))
    gx, gy, grx, gry, grot = GLOSS[shape]
    gloss = svg.linear([(0, "#ffffff", 0.95), (1, "#ffffff", 0.1)])
    svg.add(ellipse(cx + gx * s, cy + gy * s, grx * s, gry * s, gloss, rot=grot))
    svg.add(sparkle(cx + (gx - grx * 0.55) * s, cy + (gy + 0.02) * s, s * 0.13, opacity=0.9))


def emblem(svg, colour, cx, cy, s, fill="#ffffff", outline=None):
    """The colour's silhouette as a flat mark (on special pieces)."""
    d = shape_path(SHAPE_OF[colour], Map(cx, cy, s))
    svg.add(path(d, fill=fill, stroke=outline or COLOURS[colour][2], sw=max(2.0, s * 0.16)))


def chip(colour):
    svg = Svg(128, 128)
    draw_gem(svg, colour, 64, 62, 56)
    return svg.text()


def chord(r, d):
    """Half length of the chord at distance d from the centre of a circle of radius r."""
    return math.sqrt(max(r * r - d * d, 0.0))


def candy_body(svg, colour, cx, cy, r):
    """The round, glossy body of the striped and wrapped specials."""
    base, light, dark = COLOURS[colour]
    svg.add(ellipse(cx, cy + r * 0.08, r, r, "#000000", opacity=0.28))
    body = svg.radial([(0, light, 1), (0.55, base, 1), (1, dark, 1)], cx=0.38, cy=0.32, r=0.78)
    svg.add(ellipse(cx, cy, r, r, body, stroke=dark, sw=4))


def band(svg, x0, y0, x1, y1, width, fill="#ffffff", outline=None, opacity=1.0):
    """A straight band with round ends from (x0, y0) to (x1, y1)."""
    d = f"M{f(x0)},{f(y0)} L{f(x1)},{f(y1)}"
    if outline:
        svg.add(path(d, stroke=outline, sw=width + 4, opacity=opacity))
    svg.add(path(d, stroke=fill, sw=width, opacity=opacity))


def line_bomb(colour, vertical, horizontal):
    """Striped candy: the stripes run the way its wave goes; a plus of broad stripes for the cross."""
    base, light, dark = COLOURS[colour]
    svg = Svg(128, 128)
    cx, cy, r = 64, 62, 54
    candy_body(svg, colour, cx, cy, r)
    if horizontal and vertical:
        h = r - 10
        band(svg, cx - h, cy, cx + h, cy, 20, outline=dark)
        band(svg, cx, cy - h, cx, cy + h, 20, outline=dark)
        svg.add(ellipse(cx, cy, 17, 17, light, stroke=dark, sw=3))
    else:
        for off in (-27, 0, 27):
            h = chord(r, off) - 9
            if horizontal:
                band(svg, cx - h, cy + off, cx + h, cy + off, 12, outline=dark, opacity=0.95)
            else:
                band(svg, cx + off, cy - h, cx + off, cy + h, 12, outline=dark, opacity=0.95)
    emblem(svg, colour, cx, cy, 11, fill=base, outline="#ffffff")
    svg.add(ellipse(cx - 20, cy - 30, 16, 7, "#ffffff", rot=-30, opacity=0.55))
    return svg.text()


def simple_bomb(colour):
    """A wrapped sweet: twisted wrapper ends either side of a round body."""
    base, light, dark = COLOURS[colour]
    svg = Svg(128, 128)
    cx, cy = 64, 62
    for side in (-1, 1):
        tip = cx + side * 60
        neck = cx + side * 30
        svg.add(path(f"M{neck},{cy + 5} L{tip},{cy - 25} Q{tip - side * 8},{cy + 5} {tip},{cy + 35} Z",
                     fill="#000000", opacity=0.25))
        wrap = svg.linear([(0, light, 1), (0.5, base, 1), (1, dark, 1)])
        svg.add(path(f"M{neck},{cy} L{tip},{cy - 30} Q{tip - side * 8},{cy} {tip},{cy + 30} Z",
                     fill=wrap, stroke=dark, sw=3.5))
        for k in (-14, 0, 14):
            svg.add(path(f"M{neck + side * 4},{cy} L{tip - side * 6},{f(cy + k * 1.6)}", stroke=dark, sw=2,
                         opacity=0.6))
    candy_body(svg, colour, cx, cy, 34)
    # The twist of the wrapper across the body.
    for k in (-16, 0, 16):
        h = chord(30, k)
        band(svg, cx + k - h * 0.45, cy - h * 0.9, cx + k + h * 0.45, cy + h * 0.9, 5, fill=light, opacity=0.8)
    emblem(svg, colour, cx, cy, 12, fill="#ffffff")
    svg.add(ellipse(cx - 12, cy - 18, 10, 5, "#ffffff", rot=-30, opacity=0.6))
    return svg.text()


def ladybird(colour):
    base, light, dark = COLOURS[colour]
    svg = Svg(128, 128)
    svg.add(ellipse(64, 74, 46, 44, "#000000", opacity=0.28))
    # legs
    for side in (-1, 1):
        for i, y in enumerate((52, 70, 88)):
            x0 = 64 + side * 30
            svg.add(path(f"M{x0},{y} L{64 + side * (50 + 4 * (i == 1))},{y - 6 + 6 * i}", stroke="#1a1a22", sw=5))
    # head and antennae
    svg.add(path("M54,24 Q46,8 38,10", stroke="#1a1a22", sw=4))
    svg.add(path("M74,24 Q82,8 90,10", stroke="#1a1a22", sw=4))
    head = svg.radial([(0, "#4a4d5c", 1), (1, "#101116", 1)], cx=0.4, cy=0.35, r=0.7)
    svg.add(ellipse(64, 34, 22, 16, head, stroke="#000000", sw=3))
    svg.add(ellipse(55, 31, 5, 5, "#ffffff"))
    svg.add(ellipse(73, 31, 5, 5, "#ffffff"))
    svg.add(ellipse(56, 32, 2.4, 2.4, "#000000"))
    svg.add(ellipse(72, 32, 2.4, 2.4, "#000000"))
    # shell
    shell = svg.radial([(0, light, 1), (0.55, base, 1), (1, dark, 1)], cx=0.38, cy=0.3, r=0.8)
    svg.add(ellipse(64, 72, 42, 40, shell, stroke=dark, sw=4))
    svg.add(path("M64,34 L64,112", stroke="#1a1a22", sw=4))
    for x, y, r in ((42, 60, 7), (86, 60, 7), (40, 88, 6), (88, 88, 6)):
        svg.add(ellipse(x, y, r, r, "#1a1a22"))
    svg.add(ellipse(48, 50, 12, 6, "#ffffff", rot=-30, opacity=0.55))
    emblem(svg, colour, 64, 78, 14)
    return svg.text()


def bunny(colour):
    base, light, dark = COLOURS[colour]
    svg = Svg(128, 128)
    # ears behind the body
    for side in (-1, 1):
        x = 64 + side * 20
        svg.add(ellipse(x, 30, 12, 28, "#fdf7ff", rot=side * 12, stroke="#6d6275", sw=3))
        svg.add(ellipse(x, 32, 6, 19, "#ffb3cf", rot=side * 12))
    draw_gem(svg, colour, 64, 76, 46)
    # face
    svg.add(ellipse(50, 72, 9, 10, "#ffffff", stroke="#2a2030", sw=2))
    svg.add(ellipse(78, 72, 9, 10, "#ffffff", stroke="#2a2030", sw=2))
    svg.add(ellipse(52, 74, 4.5, 5.5, "#1d1624"))
    svg.add(ellipse(76, 74, 4.5, 5.5, "#1d1624"))
    svg.add(ellipse(53.5, 72, 1.6, 1.6, "#ffffff"))
    svg.add(ellipse(77.5, 72, 1.6, 1.6, "#ffffff"))
    svg.add(path("M60,86 L68,86 L64,91 Z", fill="#ff7fa8", stroke="#5b2440", sw=1.5))
    svg.add(path("M64,91 Q60,97 55,95 M64,91 Q68,97 73,95", stroke="#3a2030", sw=2.2))
    svg.add(ellipse(42, 88, 7, 4, "#ff9ec0", opacity=0.6))
    svg.add(ellipse(86, 88, 7, 4, "#ff9ec0", opacity=0.6))
    return svg.text()


def color_bomb():
    svg = Svg(128, 128)
    svg.add(ellipse(64, 69, 52, 52, "#000000", opacity=0.3))
    ball = svg.radial([(0, "#5b4b78", 1), (0.6, "#2a2140", 1), (1, "#120c1f", 1)], cx=0.38, cy=0.32, r=0.75)
    svg.add(ellipse(64, 64, 52, 52, ball, stroke="#07040d", sw=4))
    # sprinkles of every colour, each in its own silhouette
    names = list(COLOURS)
    for i in range(18):
        a = math.radians(i * 137.5)
        r = 12 + 30 * math.sqrt((i + 0.5) / 18)
        c = names[i % 6]
        emblem(svg, c, 64 + math.cos(a) * r, 64 + math.sin(a) * r, 6.5, fill=COLOURS[c][0], outline="#ffffff")
    svg.add(ellipse(46, 40, 18, 9, "#ffffff", rot=-35, opacity=0.45))
    svg.add(sparkle(36, 44, 9, opacity=0.9))
    return svg.text()


def color_bomb_of(colour):
    # The sprinkled ball, ringed in its colour and marked with its silhouette.
    base, light, dark = COLOURS[colour]
    svg = Svg(128, 128)
    svg.add(ellipse(64, 69, 54, 54, "#000000", opacity=0.3))
    ring = svg.radial([(0, light, 1), (0.6, base, 1), (1, dark, 1)], cx=0.4, cy=0.32, r=0.8)
    svg.add(ellipse(64, 64, 56, 56, ring, stroke=dark, sw=3))
    ball = svg.radial([(0, "#5b4b78", 1), (0.6, "#2a2140", 1), (1, "#120c1f", 1)], cx=0.38, cy=0.32, r=0.75)
    svg.add(ellipse(64, 64, 45, 45, ball, stroke="#07040d", sw=3))
    names = list(COLOURS)
    for i in range(14):
        a = math.radians(i * 137.5)
        r = 16 + 24 * math.sqrt((i + 0.5) / 14)
        c = names[i % 6]
        svg.add(ellipse(64 + math.cos(a) * r, 64 + math.sin(a) * r, 3.2, 3.2, COLOURS[c][1]))
    emblem(svg, colour, 64, 64, 17, fill=light, outline="#ffffff")
    svg.add(ellipse(46, 40, 16, 8, "#ffffff", rot=-35, opacity=0.45))
    return svg.text()


def ultra_color_bomb():
    """Rainbow rings round a white star."""
    svg = Svg(128, 128)
    cx, cy = 64, 64
    svg.add(ellipse(cx, cy + 5, 54, 54, "#000000", opacity=0.3))
    for i, c in enumerate(COLOURS):
        svg.add(ellipse(cx, cy, 54 - i * 7, 54 - i * 7, COLOURS[c][0]))
    svg.add(ellipse(cx, cy, 13, 13, "#ffffff"))
    shade = svg.radial([(0, "#ffffff", 0.5), (0.45, "#ffffff", 0.05), (1, "#000000", 0.4)],
                       cx=0.38, cy=0.32, r=0.75)
    svg.add(ellipse(cx, cy, 54, 54, shade, stroke="#1b1030", sw=4))
    star = rounded_polygon(star_points(5, 0.96, 0.45, cy=0.06), 0.1, Map(cx, cy, 20))
    svg.add(path(star, fill="#ffffff", stroke="#1b1030", sw=3.5))
    svg.add(ellipse(46, 36, 16, 7, "#ffffff", rot=-35, opacity=0.55))
    svg.add(sparkle(96, 30, 10, opacity=0.95))
    return svg.text()


def ladybird_wing(kind):
    """Markings over the ladybird's shell for the bomb it carries (same frame as the ladybird)."""
    svg = Svg(128, 128)
    cx, cy, rx, ry = 64, 72, 42, 40
    ink = "#1a1a22"
    if kind == "wing_vertical":
        for x in (44, 84):
            h = ry * math.sqrt(max(1 - ((x - cx) / rx) ** 2, 0)) - 7
            band(svg, x, cy - h, x, cy + h, 9, outline=ink)
    elif kind == "wing_horizontal":
        for y in (58, 88):
            h = rx * math.sqrt(max(1 - ((y - cy) / ry) ** 2, 0)) - 7
            band(svg, cx - h, y, cx + h, y, 9, outline=ink)
    else:
        rhombus = [(0, -1), (0.8, 0), (0, 1), (-0.8, 0)]
        d = rounded_polygon(rhombus, 0.1, Map(cx, cy + 2, 26))
        svg.add(path(d, stroke=ink, sw=10))
        svg.add(path(d, stroke="#ffffff", sw=6))
        for x in (34, 94):
            svg.add(path(rounded_polygon(rhombus, 0.1, Map(x, cy - 4, 8)), fill="#ffffff", stroke=ink, sw=2.5))
    return svg.text()


def sugar():
    # Twice the size of a piece: the board scales sugar down harder than other pieces.
    svg = Svg(128, 128, zoom=2)
    svg.add(ellipse(64, 112, 40, 9, "#000000", opacity=0.25))
    top = "M64,14 L108,36 L64,58 L20,36 Z"
    left = "M20,36 L64,58 L64,112 L20,90 Z"
    right = "M108,36 L64,58 L64,112 L108,90 Z"
    svg.add(path(left, fill=svg.linear([(0, "#f2ecff", 1), (1, "#cfc4ec", 1)]), stroke="#6a5a9c", sw=3))
    svg.add(path(right, fill=svg.linear([(0, "#ddd3f7", 1), (1, "#a99bd6", 1)]), stroke="#6a5a9c", sw=3))
    svg.add(path(top, fill=svg.linear([(0, "#ffffff", 1), (1, "#efe9ff", 1)]), stroke="#6a5a9c", sw=3))
    # pink icing dripping over the top
    svg.add(path("M64,20 L98,37 Q100,44 94,46 Q90,52 86,47 L64,58 Q62,66 57,62 L30,40 Q28,34 34,34 Z",
                 fill="#ff8fc0", stroke="#c2407d", sw=2.5))
    svg.add(ellipse(58, 30, 14, 5, "#ffffff", rot=24, opacity=0.7))
    for x, y in ((36, 62), (46, 82), (84, 70), (92, 86), (76, 96)):
        svg.add(ellipse(x, y, 2.4, 2.4, "#ffffff", opacity=0.9))
    svg.add(sparkle(104, 20, 11, fill="#fff6b0"))
    svg.add(sparkle(22, 22, 7))
    return svg.text()


def stone():
    svg = Svg(128, 128)
    pts = [(-0.62, -0.78), (0.18, -0.9), (0.78, -0.52), (0.92, 0.18), (0.6, 0.8), (-0.2, 0.9),
           (-0.82, 0.5), (-0.92, -0.22)]
    svg.add(path(rounded_polygon(pts, 0.22, Map(64, 70, 54)), fill="#000000", opacity=0.3))
    body = svg.radial([(0, "#c9ced8", 1), (0.55, "#8a909e", 1), (1, "#474c58", 1)], cx=0.38, cy=0.3, r=0.8)
    svg.add(path(rounded_polygon(pts, 0.22, Map(64, 64, 54)), fill=body, stroke="#2b2e36", sw=4))
    facet = [(-0.5, -0.6), (0.15, -0.7), (0.5, -0.35), (0.2, 0.05), (-0.45, -0.1)]
    svg.add(path(rounded_polygon(facet, 0.1, Map(64, 64, 54)), fill="#ffffff", opacity=0.18))
    svg.add(path("M30,78 L46,70 L52,84 L64,80", stroke="#2b2e36", sw=3, opacity=0.8))
    svg.add(path("M84,44 L90,60 L100,64", stroke="#2b2e36", sw=2.5, opacity=0.7))
    svg.add(path("M60,98 L72,104", stroke="#2b2e36", sw=2.5, opacity=0.6))
    svg.add(ellipse(44, 36, 12, 6, "#ffffff", rot=-25, opacity=0.45))
    return svg.text()


# ---------------------------------------------------------------- board


def cell(shade):
    # Opaque, so the board's many cells are cheap to draw without a graphics card.
    svg = Svg(128, 128)
    fill = ("#2d3d78", "#3a4d92")[shade]
    top = ("#3a4c8e", "#4a5fa8")[shade]
    edge = ("#26346a", "#31427f")[shade]
    g = svg.linear([(0, top, 1), (1, fill, 1)])
    svg.add(f'<rect x="0" y="0" width="128" height="128" fill="{edge}"/>')
    svg.add(f'<rect x="2" y="2" width="124" height="124" rx="10" fill="{g}"/>')
    svg.add('<rect x="5" y="5" width="118" height="118" rx="8" fill="none" stroke="#ffffff" '
            'stroke-width="2" opacity="0.07"/>')
    return svg.text()


def wall():
    # Vertical segment between two cells; the board turns it for top and bottom edges. Its ends
    # are cut straight, so segments in a row join into one rail.
    svg = Svg(24, 128)
    g = svg.linear([(0, "#fff3d1", 1), (0.5, "#f0c979", 1), (1, "#b8823a", 1)], x1=0, y1=0, x2=1, y2=0)
    svg.add(f'<rect x="4" y="0" width="16" height="128" fill="{g}"/>')
    svg.add('<rect x="3" y="0" width="2.5" height="128" fill="#6b3f10"/>')
    svg.add('<rect x="18.5" y="0" width="2.5" height="128" fill="#6b3f10"/>')
    svg.add('<rect x="8" y="0" width="4" height="128" fill="#ffffff" opacity="0.55"/>')
    return svg.text()


def warp():
    # A portal lying along the lower edge of a cell; the board turns it with gravity.
    svg = Svg(128, 48)
    outer = svg.radial([(0, "#1a0b3d", 1), (0.7, "#3b1c8c", 1), (1, "#7f5bff", 1)])
    svg.add(ellipse(64, 24, 60, 20, outer, stroke="#35e0ff", sw=4))
    svg.add(ellipse(64, 24, 46, 13, "none", stroke="#a8f4ff", sw=2.5, opacity=0.8))
    svg.add(ellipse(64, 24, 30, 7, "none", stroke="#ffffff", sw=2, opacity=0.6))
    svg.add(sparkle(24, 14, 6, fill="#bff8ff"))
    svg.add(sparkle(100, 32, 5, fill="#bff8ff"))
    return svg.text()


def sugar_drop():
    # Exit marker below a cell: chevrons pointing along gravity (down when unturned).
    svg = Svg(128, 128)
    for i, y in enumerate((26, 58, 90)):
        op = 0.55 + 0.2 * i
        d = f"M24,{y} L64,{y + 26} L104,{y} L104,{y + 14} L64,{y + 40} L24,{y + 14} Z"
        g = svg.linear([(0, "#fff3a0", 1), (1, "#ffb300", 1)])
        svg.add(path(d, fill=g, stroke="#8a5200", sw=3, opacity=op))
    return svg.text()


def cursor():
    svg = Svg(128, 128)
    svg.add('<rect x="5" y="5" width="118" height="118" rx="18" fill="#ffffff" opacity="0.16"/>')
    svg.add('<rect x="5" y="5" width="118" height="118" rx="18" fill="none" stroke="#fff7b8" '
            'stroke-width="6"/>')
    for cx, cy, sx, sy in ((5, 5, 1, 1), (123, 5, -1, 1), (5, 123, 1, -1), (123, 123, -1, -1)):
        d = f"M{cx},{cy + sy * 34} L{cx},{cy + sy * 14} Q{cx},{cy} {cx + sx * 14},{cy} L{cx + sx * 34},{cy}"
        svg.add(path(d, stroke="#ffffff", sw=9))
    return svg.text()


def score_bubble():
    svg = Svg(128, 128)
    g = svg.radial([(0, "#ffffff", 0.9), (0.5, "#ffffff", 0.35), (1, "#ffffff", 0)])
    svg.add(ellipse(64, 64, 62, 62, g))
    return svg.text()


def board_frame():
    # Drawn stretched around the board; the transparent middle lets the cells show.
    svg = Svg(256, 256, slice=(44, 44, 44, 44))
    g = svg.linear([(0, "#a77bff", 1), (1, "#5a36c2", 1)])
    # Only the rim: the middle stays clear (the cells fill it), which keeps it cheap to draw.
    svg.add(f'<rect x="6" y="6" width="244" height="244" rx="26" fill="none" stroke="{g}" stroke-width="10"/>')
    svg.add('<rect x="12" y="12" width="232" height="232" rx="21" fill="none" stroke="#ffffff" '
            'stroke-width="2" opacity="0.35"/>')
    return svg.text()


def background():
    svg = Svg(1080, 1920)
    g = svg.linear([(0, "#2b1b63", 1), (0.55, "#4b2a8f", 1), (1, "#1b2a6b", 1)])
    svg.add(f'<rect x="0" y="0" width="1080" height="1920" fill="{g}"/>')
    glow = svg.radial([(0, "#ff9de2", 0.35), (1, "#ff9de2", 0)])
    svg.add(ellipse(180, 320, 420, 420, glow))
    glow2 = svg.radial([(0, "#7fd8ff", 0.3), (1, "#7fd8ff", 0)])
    svg.add(ellipse(940, 1500, 480, 480, glow2))
    # soft floating shapes of the six silhouettes
    spots = [(120, 1650, "red"), (960, 260, "yellow"), (880, 900, "blue"), (160, 1000, "green"),
             (560, 1800, "purple"), (620, 120, "orange"), (300, 620, "blue"), (780, 1250, "red")]
    for i, (x, y, c) in enumerate(spots):
        s = 60 + (i * 37) % 50
        d = shape_path(SHAPE_OF[c], Map(x, y, s, angle=(i * 23) % 40 - 20))
        svg.add(path(d, fill=COLOURS[c][1], opacity=0.12))
    for i in range(40):
        x = (i * 263) % 1080
        y = (i * 577) % 1920
        svg.add(ellipse(x, y, 3 + i % 4, 3 + i % 4, "#ffffff", opacity=0.15 + 0.05 * (i % 3)))
    return svg.text()


# ---------------------------------------------------------------- interface


BUTTONS = {
    "green": ("#7be35a", "#38a523", "#1d5e10"),
    "orange": ("#ffc35a", "#ff8a1a", "#8c4304"),
    "blue": ("#78c8ff", "#2a84ea", "#0f3f8a"),
    "red": ("#ff8a8a", "#e2313c", "#7a0c14"),
}


def button(name):
    light, base, dark = BUTTONS[name]
    svg = Svg(320, 120, slice=(54, 50, 54, 50))
    svg.add(f'<rect x="6" y="14" width="308" height="102" rx="40" fill="{dark}"/>')
    g = svg.linear([(0, light, 1), (1, base, 1)])
    svg.add(f'<rect x="6" y="4" width="308" height="100" rx="40" fill="{g}" stroke="{dark}" stroke-width="4"/>')
    svg.add('<rect x="26" y="14" width="268" height="34" rx="17" fill="#ffffff" opacity="0.35"/>')
    return svg.text()


def button_round():
    svg = Svg(128, 128)
    svg.add(ellipse(64, 70, 56, 56, "#0f3f8a"))
    g = svg.linear([(0, "#8fd4ff", 1), (1, "#2a84ea", 1)])
    svg.add(ellipse(64, 62, 56, 56, g, stroke="#0f3f8a", sw=4))
    svg.add(ellipse(58, 34, 34, 14, "#ffffff", opacity=0.35))
    return svg.text()


def panel():
    svg = Svg(256, 256, slice=(56, 56, 56, 56))
    svg.add('<rect x="8" y="14" width="240" height="238" rx="34" fill="#000000" opacity="0.3"/>')
    g = svg.linear([(0, "#fff8ec", 1), (1, "#f2dcc0", 1)])
    svg.add(f'<rect x="8" y="8" width="240" height="238" rx="34" fill="{g}" stroke="#8a5a2e" stroke-width="6"/>')
    svg.add('<rect x="18" y="18" width="220" height="218" rx="26" fill="none" stroke="#ffffff" '
            'stroke-width="3" opacity="0.7"/>')
    return svg.text()


def panel_dark():
    svg = Svg(256, 256, slice=(48, 48, 48, 48))
    g = svg.linear([(0, "#3a2f7a", 1), (1, "#231a52", 1)])
    svg.add(f'<rect x="4" y="4" width="248" height="248" rx="30" fill="{g}" stroke="#8f78ff" stroke-width="5" '
            'opacity="0.95"/>')
    svg.add('<rect x="12" y="12" width="232" height="60" rx="22" fill="#ffffff" opacity="0.08"/>')
    return svg.text()


def panel_header():
    svg = Svg(512, 128, slice=(60, 40, 60, 40))
    g = svg.linear([(0, "#ff9ad0", 1), (1, "#d8459a", 1)])
    svg.add('<path d="M30,20 L482,20 L506,64 L482,108 L30,108 L6,64 Z" fill="#000000" opacity="0.25"/>')
    svg.add(f'<path d="M30,12 L482,12 L506,56 L482,100 L30,100 L6,56 Z" fill="{g}" stroke="#7a1650" '
            'stroke-width="5" stroke-linejoin="round"/>')
    svg.add('<rect x="40" y="22" width="432" height="24" rx="12" fill="#ffffff" opacity="0.3"/>')
    return svg.text()


def bar_back():
    svg = Svg(512, 48, slice=(26, 22, 26, 22))
    svg.add('<rect x="2" y="2" width="508" height="44" rx="22" fill="#170f38" stroke="#6a56c9" '
            'stroke-width="4"/>')
    return svg.text()


def bar_fill():
    svg = Svg(512, 48, slice=(26, 22, 26, 22))
    g = svg.linear([(0, "#fff29a", 1), (0.5, "#ffc21a", 1), (1, "#e88a00", 1)])
    svg.add(f'<rect x="2" y="2" width="508" height="44" rx="22" fill="{g}"/>')
    svg.add('<rect x="14" y="8" width="484" height="12" rx="6" fill="#ffffff" opacity="0.5"/>')
    return svg.text()


def star_icon(full):
    svg = Svg(128, 128)
    m = Map(64, 66, 60)
    d = rounded_polygon(star_points(5, 0.96, 0.46, cy=0.04), 0.1, m)
    if full:
        g = svg.radial([(0, "#fffbd0", 1), (0.5, "#ffd21f", 1), (1, "#e08a00", 1)], cx=0.45, cy=0.35, r=0.7)
        svg.add(path(d, fill=g, stroke="#8a4f00", sw=5))
        svg.add(ellipse(50, 44, 14, 6, "#ffffff", rot=-30, opacity=0.7))
    else:
        svg.add(path(d, fill="#2a2050", stroke="#6a5ab0", sw=5, opacity=0.9))
    return svg.text()


def icon(kind):
    svg = Svg(128, 128)
    w = "#ffffff"
    sh = "#0b2a66"
    if kind == "pause":
        for x in (40, 72):
            svg.add(f'<rect x="{x}" y="30" width="18" height="68" rx="6" fill="{w}" stroke="{sh}" stroke-width="4"/>')
    elif kind == "play" or kind == "next":
        svg.add(path(rounded_polygon([(-0.5, -0.7), (0.75, 0), (-0.5, 0.7)], 0.12, Map(64, 64, 46)),
                     fill=w, stroke=sh, sw=5))
        if kind == "next":
            svg.add(f'<rect x="86" y="32" width="14" height="64" rx="5" fill="{w}" stroke="{sh}" stroke-width="4"/>')
    elif kind == "retry":
        svg.add(path("M92,44 A34,34 0 1 0 98,76", stroke=sh, sw=18))
        svg.add(path("M92,44 A34,34 0 1 0 98,76", stroke=w, sw=10))
        svg.add(path("M78,30 L104,30 L98,56 Z", fill=w, stroke=sh, sw=4))
    elif kind == "close":
        for d in ("M36,36 L92,92", "M92,36 L36,92"):
            svg.add(path(d, stroke=sh, sw=24))
            svg.add(path(d, stroke=w, sw=14))
    elif kind == "music":
        svg.add(path("M52,90 L52,34 L96,24 L96,80", stroke=sh, sw=12))
        svg.add(path("M52,90 L52,34 L96,24 L96,80", stroke=w, sw=6))
        svg.add(ellipse(42, 92, 14, 11, w, rot=-20, stroke=sh, sw=4))
        svg.add(ellipse(86, 82, 14, 11, w, rot=-20, stroke=sh, sw=4))
    elif kind == "sound":
        svg.add(path("M26,50 L46,50 L70,28 L70,100 L46,78 L26,78 Z", fill=w, stroke=sh, sw=5))
        svg.add(path("M82,46 Q94,64 82,82", stroke=w, sw=7))
        svg.add(path("M92,34 Q112,64 92,94", stroke=w, sw=7))
    elif kind == "moves":
        svg.add(ellipse(64, 64, 58, 58, "#2a1f60", stroke="#a48cff", sw=6))
    return svg.text()


# ---------------------------------------------------------------- effects


def particle_dot():
    svg = Svg(32, 32)
    g = svg.radial([(0, "#ffffff", 1), (0.4, "#ffffff", 0.8), (1, "#ffffff", 0)])
    svg.add(ellipse(16, 16, 16, 16, g))
    return svg.text()


def particle_star():
    svg = Svg(64, 64)
    svg.add(sparkle(32, 32, 30))
    return svg.text()


def particle_shard():
    svg = Svg(32, 32)
    svg.add(path("M4,18 L14,4 L28,10 L24,26 L10,28 Z", fill="#ffffff", opacity=0.95))
    return svg.text()


def glow():
    svg = Svg(128, 128)
    g = svg.radial([(0, "#ffffff", 0.85), (0.35, "#ffffff", 0.4), (1, "#ffffff", 0)])
    svg.add(ellipse(64, 64, 64, 64, g))
    return svg.text()


def fx_beam():
    # A bright line of light; effects stretch it along its length.
    svg = Svg(128, 64)
    across = svg.linear([(0, "#ffffff", 0), (0.35, "#ffffff", 0.35), (0.5, "#ffffff", 1), (0.65, "#ffffff", 0.35),
                         (1, "#ffffff", 0)])
    svg.add(f'<rect x="0" y="0" width="128" height="64" fill="{across}"/>')
    return svg.text()


def fx_star():
    svg = Svg(128, 128)
    g = svg.radial([(0, "#ffffff", 0.9), (0.5, "#ffffff", 0.25), (1, "#ffffff", 0)])
    svg.add(ellipse(64, 64, 64, 64, g))
    svg.add(sparkle(64, 64, 62))
    svg.add(path("M" + " L".join(f"{f(64 + x)},{f(64 + y)}" for x, y in star_points(4, 40, 9, start=-45)) + " Z",
                 fill="#ffffff", opacity=0.7))
    return svg.text()


def ring():
    svg = Svg(128, 128)
    svg.add(ellipse(64, 64, 56, 56, "none", stroke="#ffffff", sw=8))
    return svg.text()


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for c in COLOURS:
        files[f"chip_{c}"] = chip(c)
        files[f"bomb_{c}"] = simple_bomb(c)
        files[f"hline_bomb_{c}"] = line_bomb(c, vertical=False, horizontal=True)
        files[f"vline_bomb_{c}"] = line_bomb(c, vertical=True, horizontal=False)
        files[f"cross_bomb_{c}"] = line_bomb(c, vertical=True, horizontal=True)
        files[f"ladybird_{c}"] = ladybird(c)
        files[f"bunny_{c}"] = bunny(c)
        files[f"color_bomb_{c}"] = color_bomb_of(c)
    files["color_bomb"] = color_bomb()
    files["ultra_color_bomb"] = ultra_color_bomb()
    for k in ("wing_vertical", "wing_horizontal", "wing_rhombus"):
        files[f"ladybird_{k}"] = ladybird_wing(k)
    files["sugar"] = sugar()
    files["stone"] = stone()
    files["cell_0"] = cell(0)
    files["cell_1"] = cell(1)
    files["wall"] = wall()
    files["warp"] = warp()
    files["sugar_drop"] = sugar_drop()
    files["cursor"] = cursor()
    files["score_bubble"] = score_bubble()
    files["board_frame"] = board_frame()
    files["background"] = background()
    for b in BUTTONS:
        files[f"button_{b}"] = button(b)
    files["button_round"] = button_round()
    files["panel"] = panel()
    files["panel_dark"] = panel_dark()
    files["panel_header"] = panel_header()
    files["bar_back"] = bar_back()
    files["bar_fill"] = bar_fill()
    files["star_full"] = star_icon(True)
    files["star_empty"] = star_icon(False)
    for k in ("pause", "play", "next", "retry", "close", "music", "sound"):
        files[f"icon_{k}"] = icon(k)
    files["moves_badge"] = icon("moves")
    files["particle_dot"] = particle_dot()
    files["particle_star"] = particle_star()
    files["particle_shard"] = particle_shard()
    files["glow"] = glow()
    files["ring"] = ring()
    files["fx_beam"] = fx_beam()
    files["fx_star"] = fx_star()
    for name, text in files.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as fh:
            fh.write(text)
    print(f"wrote {len(files)} pictures to {OUT}")


if __name__ == "__main__":
    main()
