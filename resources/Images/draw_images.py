#!/usr/bin/python3
"""Draw Kalvo's embedded images: the logo Kalvo.png and the flags flag1.png
to flag7.png of the configuration dialog's language buttons.

Run it from anywhere with the Python 3 standard library alone:

    /usr/bin/python3 resources/Images/draw_images.py

It rewrites the eight PNG files beside this script. The drawing is fixed and
the files carry no time stamp, so a second run gives the same bytes (the
compressed data comes from zlib's deflate at level 9).

Every file is an 8-bit RGBA PNG with every alpha at 255: Qt decodes that as
QImage::Format_ARGB32, the layout the animation walks when it recolours the
logo. Like the files an image editor saves, each one says that its colours
are sRGB (perceptual rendering intent, gamma 1/2.2) and at what resolution it
was drawn (96 dots per inch; the German flag 120), and the logo carries two
text entries, the program that drew it and a comment. Qt reads the pixels as
they are stored whatever these chunks say.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- PNG output

def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filtered_rows(rows, stride):
    """Pick for each scanline the PNG filter whose output has the smallest sum
    of magnitudes, the usual heuristic; it keeps the files small."""
    previous = bytes(len(rows[0]))
    out = bytearray()
    for row in rows:
        candidates = []
        n = len(row)
        sub = bytes((row[i] - (row[i - stride] if i >= stride else 0)) & 255 for i in range(n))
        up = bytes((row[i] - previous[i]) & 255 for i in range(n))
        avg = bytes((row[i] - (((row[i - stride] if i >= stride else 0) + previous[i]) >> 1)) & 255
                    for i in range(n))
        paeth = bytes((row[i] - _paeth(row[i - stride] if i >= stride else 0, previous[i],
                                       previous[i - stride] if i >= stride else 0)) & 255
                      for i in range(n))
        for kind, data in enumerate((bytes(row), sub, up, avg, paeth)):
            cost = sum(v if v < 128 else 256 - v for v in data)
            candidates.append((cost, kind, data))
        cost, kind, data = min(candidates, key=lambda c: (c[0], c[1]))
        out.append(kind)
        out += data
        previous = row
    return bytes(out)


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _dots_per_metre(dpi):
    return int(round(dpi / 0.0254))


def write_png(path, image, dpi=96, texts=()):
    """Write an opaque RGB canvas as an 8-bit RGBA PNG (colour type 6), with
    the sRGB, gamma and physical-size chunks and the (keyword, text) pairs of
    `texts` as tEXt chunks, all before the image data."""
    rows = []
    for y in range(image.height):
        row = bytearray()
        for x in range(image.width):
            row += bytes(image.rgb(x, y)) + b"\xff"
        rows.append(row)
    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 6, 0, 0, 0)
    data = zlib.compress(_filtered_rows(rows, 4), 9)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", header))
        f.write(_chunk(b"sRGB", b"\x00"))  # perceptual
        f.write(_chunk(b"gAMA", struct.pack(">I", 45455)))  # 1/2.2, times 100000
        ppm = _dots_per_metre(dpi)
        f.write(_chunk(b"pHYs", struct.pack(">IIB", ppm, ppm, 1)))  # per metre
        for keyword, text in texts:
            f.write(_chunk(b"tEXt", keyword.encode("latin-1") + b"\x00" + text.encode("latin-1")))
        f.write(_chunk(b"IDAT", data))
        f.write(_chunk(b"IEND", b""))


# ----------------------------------------------------------------- rendering

class Canvas:
    """Floating-point RGB pixels, rounded to bytes only when written out."""

    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.pixels = [[list(map(float, colour)) for _ in range(width)] for _ in range(height)]

    def rgb(self, x, y):
        return tuple(min(255, max(0, int(math.floor(c + 0.5)))) for c in self.pixels[y][x])

    def set(self, x, y, colour):
        self.pixels[y][x] = list(map(float, colour))

    def rect(self, x0, y0, x1, y1, colour):
        """Fill whole pixels: columns x0 to x1 - 1, rows y0 to y1 - 1."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, colour)

    def blend(self, coverage, colour):
        """Lay colour over the canvas, each pixel by its coverage (0 to 1)."""
        for (x, y), c in coverage.items():
            old = self.pixels[y][x]
            self.pixels[y][x] = [o + (n - o) * c for o, n in zip(old, colour)]

    def paint(self, shapes, colour, samples=8):
        self.blend(coverage(shapes, self.width, self.height, samples), colour)

    def sprite(self, x0, y0, rows, palette):
        """Place hand-set pixels; '.' leaves the canvas as it is."""
        for dy, line in enumerate(rows):
            for dx, key in enumerate(line):
                if key != ".":
                    self.set(x0 + dx, y0 + dy, palette[key])


def coverage(shapes, width, height, samples):
    """The share of each pixel that the union of the shapes covers, measured
    on a samples x samples grid per pixel. A shape is a list of closed
    contours filled by the even-odd rule, so a contour inside another cuts a
    hole; shapes overlap without adding up. Returns {(x, y): share} for the
    touched pixels."""
    sub_w = width * samples
    counts = {}
    for sy in range(height * samples):
        y = (sy + 0.5) / samples
        line = bytearray(sub_w)
        touched = False
        for shape in shapes:
            xs = []
            for contour in shape:
                n = len(contour)
                for i in range(n):
                    (x0, y0), (x1, y1) = contour[i], contour[(i + 1) % n]
                    if (y0 <= y) != (y1 <= y):
                        xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                first = max(0, math.ceil(a * samples - 0.5))
                last = min(sub_w, math.ceil(b * samples - 0.5))
                if first < last:
                    line[first:last] = b"\x01" * (last - first)
                    touched = True
        if not touched:
            continue
        py = sy // samples
        for px in range(width):
            hits = sum(line[px * samples:(px + 1) * samples])
            if hits:
                counts[(px, py)] = counts.get((px, py), 0) + hits
    total = samples * samples
    return {key: hits / total for key, hits in counts.items()}


# --------------------------------------------------------------- geometry

def box(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def slab(top, bottom, weight, y0, y1):
    """A straight stroke of the given perpendicular weight whose centre line
    runs through the points top and bottom, cut square by the horizontals y0
    and y1; the diagonals of the letters."""
    (xt, yt), (xb, yb) = top, bottom
    dx, dy = xb - xt, yb - yt
    half = weight / 2 * math.hypot(dx, dy) / dy     # horizontal half width

    def centre(y):
        return xt + (y - yt) * dx / dy

    return [(centre(y0) - half, y0), (centre(y0) + half, y0),
            (centre(y1) + half, y1), (centre(y1) - half, y1)]


def superellipse(cx, cy, rx, ry, power, steps=160):
    """A rounded square between circle (power 2) and rectangle (large power)."""
    points = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        c, s = math.cos(t), math.sin(t)
        points.append((cx + rx * math.copysign(abs(c) ** (2 / power), c),
                       cy + ry * math.copysign(abs(s) ** (2 / power), s)))
    return points


def ellipse(cx, cy, rx, ry, steps=96):
    return superellipse(cx, cy, rx, ry, 2, steps)


# ------------------------------------------------------------------- logo

RED = (255, 0, 0)
WHITE = (255, 255, 255)

# The letters are laid out in a unit square of cap height 100, then slanted
# and scaled into the logo. Stroke weights are in the same units.
CAP = 100.0
STEM = 25.0          # vertical strokes
DIAGONAL = 23.0      # diagonal strokes look heavier, so they are a bit thinner
BAR = 20.0           # horizontals


def letter_k(x):
    w = 60.0
    return w, [
        [box(x, 0, x + STEM, CAP)],
        [slab((x + w - 13, 0), (x + STEM - 4, 68), DIAGONAL, 0, 68)],
        [slab((x + 22, 40), (x + w - 13, CAP), DIAGONAL, 44, CAP)],
    ]


def letter_a(x):
    w = 68.0
    # The legs part a little at the top, leaving a flat apex and room for
    # the counter above the crossbar.
    legs = [
        [slab((x + w / 2 - 6, 0), (x + 12, CAP), DIAGONAL, 0, CAP)],
        [slab((x + w / 2 + 6, 0), (x + w - 12, CAP), DIAGONAL, 0, CAP)],
    ]
    return w, legs + [[box(x + 14, 62, x + w - 14, 62 + BAR)]]


def letter_l(x):
    w = 50.0
    return w, [
        [box(x, 0, x + STEM, CAP)],
        [box(x, CAP - BAR - 2, x + w, CAP)],
    ]


def letter_v(x):
    w = 68.0
    return w, [
        [slab((x + 12, 0), (x + w / 2 - 6, CAP), DIAGONAL, 0, CAP)],
        [slab((x + w - 12, 0), (x + w / 2 + 6, CAP), DIAGONAL, 0, CAP)],
    ]


def letter_o(x):
    w = 66.0
    cx, cy = x + w / 2, CAP / 2
    return w, [[superellipse(cx, cy, w / 2, CAP / 2, 2.8),
                superellipse(cx, cy, w / 2 - STEM, CAP / 2 - BAR - 2, 2.8)]]


def draw_logo():
    # Letters with their spacing; the V tucks over the foot of the L.
    gaps = [8.0, 8.0, -4.0, 8.0]
    shapes = []
    x = 0.0
    for i, letter in enumerate((letter_k, letter_a, letter_l, letter_v, letter_o)):
        w, parts = letter(x)
        shapes += parts
        x += w + (gaps[i] if i < len(gaps) else 0)
    word_width = x

    # A bar under the word with a pointed tail on the left: the logo's
    # glide across the screen.
    under_top, under_bottom = CAP + 14, CAP + 14 + 16
    shapes.append([[(-2, under_top), (word_width, under_top),
                    (word_width, under_bottom), (34, under_bottom)]])

    # Slant everything to the right, then scale and centre it on the logo.
    slant = 0.18
    left, right = -2.0, word_width + slant * (under_bottom - 0)
    scale = 164.0 / (right - left)
    height = under_bottom * scale
    ox = 100.0 - (right - left) * scale / 2
    oy = 100.0 - height / 2

    def place(point):
        u, v = point
        u += slant * (under_bottom - v)
        return (ox + (u - left) * scale, oy + v * scale)

    placed = [[[place(p) for p in contour] for contour in shape] for shape in shapes]

    logo = Canvas(200, 200, RED)
    logo.paint(placed, WHITE)
    return logo


def check_logo(logo):
    """The animation swaps red with green or blue to recolour the logo, so
    green must equal blue everywhere; the emblem must stay well inside."""
    for y in range(logo.height):
        for x in range(logo.width):
            r, g, b = logo.rgb(x, y)
            assert r == 255 and g == b, (x, y)
            if not (15 <= x <= 184 and 52 <= y <= 148):
                assert g == 0, ("emblem outside its box", x, y)


# ------------------------------------------------------------------ flags

FLAG_W = 28
BLACK = (0, 0, 0)
EDGE_GREY = (192, 192, 192)


def finish_flag(flag, edge):
    """The one-pixel edge down the hoist side, drawn last over everything."""
    flag.rect(0, 0, 1, flag.height, edge)
    return flag


def union_jack():
    # Drawn on the flag's own 60 x 30 grid, squeezed into 27 x 18 pixels.
    blue, red = (1, 33, 105), (200, 16, 46)
    flag = Canvas(FLAG_W, 18, blue)
    sx, sy = 27.0 / 60, 18.0 / 30

    def shape(points):
        return [[(1 + u * sx, v * sy) for u, v in points]]

    def band(p, q, left_offset, right_offset):
        """The strip along the segment p->q between two offsets measured
        perpendicular to it, in grid units; positive is to the right of the
        direction of travel (screen coordinates, y down)."""
        (x0, y0), (x1, y1) = p, q
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length
        return [(x0 + nx * left_offset, y0 + ny * left_offset),
                (x1 + nx * left_offset, y1 + ny * left_offset),
                (x1 + nx * right_offset, y1 + ny * right_offset),
                (x0 + nx * right_offset, y0 + ny * right_offset)]

    centre = (30, 15)
    corners = [(0, 0), (60, 0), (60, 30), (0, 30)]
    # The white saltire, running past the corners: 6 units on the real
    # flag, a little more here so that it survives the squeeze.
    arms = [(2 * u - 30, 2 * v - 15) for u, v in corners]
    for far in arms:
        flag.paint([shape(band(centre, far, -3.5, 3.5))], WHITE)
    # The red saltire, counterchanged: the broad white lies above it on the
    # hoist side and below it on the fly side, so that, travelling out from
    # the centre, every arm keeps its red on the same hand.
    for far in arms:
        flag.paint([shape(band(centre, far, -2.6, 0))], red)
    # The upright cross on whole pixels, so that it stays sharp: red 3
    # columns and 4 rows (6 units), each edged by a pixel of white.
    flag.rect(12, 0, 17, 18, WHITE)
    flag.rect(1, 6, 28, 12, WHITE)
    flag.rect(13, 0, 16, 18, red)
    flag.rect(1, 7, 28, 11, red)
    return finish_flag(flag, BLACK)


def galicia():
    field, blue = (250, 250, 248), (0, 153, 204)
    flag = Canvas(FLAG_W, 18, field)
    # The band from the top hoist corner to the bottom fly corner, about a
    # third of the flag high where it crosses any column.
    half = 3.2
    flag.paint([[[(1, -half), (1, half), (28, 18 + half), (28, 18 - half)]]], blue)
    # The arms: a crown over a blue shield bearing a gold chalice among
    # silver crosses, outlined so that it stands out from the blue band.
    palette = {
        "y": (240, 190, 40), "r": (190, 30, 45), "k": (40, 40, 90),
        "b": (0, 75, 160), "w": (235, 235, 235), "g": (250, 205, 60),
    }
    flag.sprite(12, 5, [
        ".ryr.",
        "kyyyk",
        "kbwbk",
        "kgggk",
        "kbgbk",
        "kwgwk",
        ".kbk.",
        "..k..",
    ], palette)
    return finish_flag(flag, BLACK)


def spain():
    red, yellow = (170, 21, 27), (241, 191, 0)
    flag = Canvas(FLAG_W, 18, yellow)
    # Red, yellow, red, the yellow twice as high as each red band as near
    # as whole rows allow: 4, 10 and 4.
    flag.rect(1, 0, 28, 4, red)
    flag.rect(1, 14, 28, 18, red)
    # The arms towards the hoist: a crowned shield of red, white and gold
    # quarters between the two silver Pillars of Hercules.
    palette = {
        "c": (200, 140, 20), "r": (198, 11, 30), "w": (240, 236, 226),
        "g": (250, 200, 40), "s": (176, 176, 186), "d": (120, 30, 30),
        "b": (40, 80, 170),
    }
    flag.sprite(6, 5, [
        "..c.c..",
        "..ccc..",
        "s.rwd.s",
        "s.rwr.s",
        "s.grr.s",
        "s.grr.s",
        "b..r..b",
    ], palette)
    return finish_flag(flag, (255, 255, 255))


def vertical_tricolour(height, edge, colours):
    flag = Canvas(FLAG_W, height, colours[0])
    flag.rect(10, 0, 19, height, colours[1])
    flag.rect(19, 0, 28, height, colours[2])
    return finish_flag(flag, edge)


def france():
    return vertical_tricolour(17, EDGE_GREY, [(0, 35, 149), WHITE, (237, 41, 57)])


def germany():
    flag = Canvas(FLAG_W, 17, (0, 0, 0))
    flag.rect(1, 6, 28, 11, (221, 0, 0))
    flag.rect(1, 11, 28, 17, (255, 206, 0))
    return finish_flag(flag, EDGE_GREY)


def italy():
    return vertical_tricolour(17, BLACK, [(0, 146, 70), (244, 245, 240), (206, 43, 55)])


def portugal():
    green, red = (0, 102, 0), (255, 0, 0)
    flag = Canvas(FLAG_W, 18, red)
    # Green over the hoist 11 of the 27 columns, two fifths to the nearest
    # whole column.
    split = 12
    flag.rect(1, 0, split, 18, green)
    # The armillary sphere: a yellow ring half the flag high, centred on the
    # line between the colours, with the shield inside it.
    cx, cy = float(split), 9.0
    flag.paint([[ellipse(cx, cy, 4.7, 4.7), ellipse(cx, cy, 3.2, 3.2)]], (255, 220, 0))
    palette = {"r": (220, 20, 30), "w": (255, 255, 255), "b": (0, 50, 160)}
    flag.sprite(10, 7, [
        "rrrr",
        "rwbr",
        "rbwr",
        ".rr.",
    ], palette)
    return finish_flag(flag, (255, 255, 255))


LOGO_TEXTS = (
    ("Software", "draw_images.py, the Kalvo image script"),
    ("Comment", "Kalvo logo: white lettering on a red ground, 200 x 200"),
)


def main():
    logo = draw_logo()
    check_logo(logo)
    write_png(os.path.join(HERE, "Kalvo.png"), logo, texts=LOGO_TEXTS)
    for number, draw in enumerate((union_jack, galicia, spain, france, germany,
                                   italy, portugal), start=1):
        write_png(os.path.join(HERE, "flag%d.png" % number), draw(),
                  dpi=120 if number == 5 else 96)


if __name__ == "__main__":
    main()
