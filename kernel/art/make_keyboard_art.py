#!/usr/bin/env python3
"""Draws the shortcut dialogs' artwork at build time.

    make_keyboard_art.py KEY_TABLE_SOURCE LAYOUT_HEADER OUT_CPP OUT_AVI

KEY_TABLE_SOURCE is kernel/core/shortcut_entry.cpp: its key table (the lines
between "keyboard-keys-begin" and "keyboard-keys-end") places the keys that
can be typed or clicked. LAYOUT_HEADER is kernel/art/keyboard_art.h, whose
marked lines give the picture's size and the display's place. Everything is
in twips and drawn at 15 twips per pixel (96 DPI).

Writes OUT_CPP, the keyboard picture and the pressed-key picture as 8-bit
RLE8 data for kernel::art, and OUT_AVI, the intro clip keyboard.avi: an
RLE8 video (the animation control plays only uncompressed or RLE8 clips)
in which the keyboard fades in and a wave of pressed keys runs across it,
ending on the keyboard picture itself.

Shapes are drawn with their coverage of each pixel, so edges are smooth;
legends use a small stroke font of our own.
"""
import math
import re
import struct
import sys

TWIPS_PER_PIXEL = 15
FRAMES = 14
FRAME_MICROSECONDS = 75000

BACKGROUND_TOP = (238, 241, 246)
BACKGROUND_BOTTOM = (222, 227, 235)
DISPLAY = (24, 33, 46)
DISPLAY_RIM = (70, 86, 108)
BODY = (56, 63, 78)
BODY_RIM = (92, 101, 120)
KEY_EDGE = (120, 126, 140)
KEY_FACE = ((251, 251, 253), (226, 229, 236))
KEY_LEGEND = (34, 38, 48)
HOT_EDGE = (176, 118, 30)
HOT_FACE = ((255, 214, 122), (244, 180, 74))
HOT_LEGEND = (72, 40, 0)
DIM_EDGE = (104, 110, 124)
DIM_FACE = ((214, 218, 226), (196, 201, 210))
DIM_LEGEND = (84, 90, 104)
# The pressed key is drawn over a key with AND: white keeps, these bits tint.
PRESSED = (0x9F, 0xBF, 0xFF)
PRESSED_RIM = (0x7F, 0x9F, 0xEF)

# A stroke font on a 4 x 6 grid (y down); each glyph is a list of polylines.
O_SHAPE = [(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]
P_SHAPE = [(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]
GLYPHS = {
    "A": [[(0, 6), (0, 2), (2, 0), (4, 2), (4, 6)], [(0, 3.5), (4, 3.5)]],
    "B": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(0, 0), (3, 0), (4, 1), (4, 2), (3, 3)]],
    "C": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5)]],
    "D": [[(0, 0), (0, 6), (2.5, 6), (4, 4.5), (4, 1.5), (2.5, 0), (0, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "F": [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    "G": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.5), (2.5, 3.5)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(1, 0), (3, 0)], [(2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "J": [[(4, 0), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "K": [[(0, 0), (0, 6)], [(4, 0), (0, 3.5)], [(1.4, 2.6), (4, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3.5), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [O_SHAPE],
    "P": [P_SHAPE],
    "Q": [O_SHAPE, [(2.5, 4.5), (4, 6.3)]],
    "R": [P_SHAPE, [(2, 3), (4, 6)]],
    "S": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 5), (1, 6), (3, 6), (4, 5), (4, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 3), (3, 6), (4, 0)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
    "0": [O_SHAPE, [(3.3, 1.2), (0.7, 4.8)]],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (0, 6), (4, 6)]],
    "3": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1.5, 3)], [(3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "4": [[(3, 6), (3, 0), (0, 4), (4, 4)]],
    "5": [[(4, 0), (0, 0), (0, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "6": [[(3.5, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)]],
    "7": [[(0, 0), (4, 0), (1.5, 6)]],
    "8": [[(1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1, 3), (0, 2), (0, 1), (1, 0)],
          [(1, 3), (0, 4), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3)]],
    "9": [[(4, 3), (1, 3), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (0.5, 6)]],
    "-": [[(0.5, 3), (3.5, 3)]],
    "=": [[(0.5, 2), (3.5, 2)], [(0.5, 4), (3.5, 4)]],
    "[": [[(3, 0), (1.5, 0), (1.5, 6), (3, 6)]],
    "]": [[(1, 0), (2.5, 0), (2.5, 6), (1, 6)]],
    ";": [[(2, 1.6), (2, 2.1)], [(2, 4.2), (2, 4.8), (1.4, 6)]],
    "'": [[(2, 0), (2, 1.6)]],
    ",": [[(2, 5.0), (2, 5.6), (1.4, 6.6)]],
    ".": [[(2, 5.5), (2, 6)]],
    "/": [[(4, 0), (0, 6)]],
    "`": [[(1.4, 0), (2.6, 1.2)]],
    "#": [[(1.5, 0), (1, 6)], [(3, 0), (2.5, 6)], [(0, 2), (4, 2)], [(0, 4), (4, 4)]],
    # Backspace and Enter: arrows, 6 units wide.
    "\b": [[(6, 3), (0, 3)], [(2, 1), (0, 3), (2, 5)]],
    "\r": [[(5.5, 0), (5.5, 4), (0, 4)], [(2, 2), (0, 4), (2, 6)]],
}


def glyph_width(ch):
    return 6 if ch in "\b\r" else 4


# --- Reading the sources ------------------------------------------------------------


def between(text, begin, end):
    start = text.index(begin)
    return text[start:text.index(end, start)]


def read_keys(path):
    with open(path, encoding="utf-8") as f:
        block = between(f.read(), "keyboard-keys-begin", "keyboard-keys-end")
    keys = []
    for ch, top, left, width, height in re.findall(r"\{'(\\?.)',\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\}", block):
        ch = {"\\b": "\b", "\\r": "\r"}.get(ch, ch)
        keys.append((ch, int(left), int(top), int(width), int(height)))
    if len(keys) != 38:
        raise SystemExit("make_keyboard_art: expected 38 keys in %s, found %d" % (path, len(keys)))
    return keys


def read_layout(path):
    with open(path, encoding="utf-8") as f:
        block = between(f.read(), "keyboard-layout-begin", "keyboard-layout-end")
    return {name: int(value) for name, value in re.findall(r"constexpr int (k\w+) = (\d+);", block)}


# --- Drawing --------------------------------------------------------------------------


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Canvas:
    """An RGB picture of float channels; coordinates in twips."""

    def __init__(self, width_twips, height_twips, scale):
        self.scale = scale
        self.width = int(round(width_twips / scale))
        self.height = int(round(height_twips / scale))
        self.pixels = [[0.0, 0.0, 0.0] for _ in range(self.width * self.height)]

    def copy(self):
        other = Canvas.__new__(Canvas)
        other.scale, other.width, other.height = self.scale, self.width, self.height
        other.pixels = [p[:] for p in self.pixels]
        return other

    def span(self, lo, hi, size):
        return max(0, int(lo / self.scale) - 1), min(size, int(hi / self.scale) + 2)

    def paint(self, box, coverage, colour):
        """Blends colour(x, y) into every pixel by coverage(x, y), within box (l, t, r, b)."""
        x0, x1 = self.span(box[0], box[2], self.width)
        y0, y1 = self.span(box[1], box[3], self.height)
        s = self.scale
        for py in range(y0, y1):
            y = (py + 0.5) * s
            row = py * self.width
            for px in range(x0, x1):
                x = (px + 0.5) * s
                c = coverage(x, y)
                if c <= 0:
                    continue
                col = colour(x, y)
                p = self.pixels[row + px]
                if c >= 1:
                    p[0], p[1], p[2] = col
                else:
                    for i in range(3):
                        p[i] += (col[i] - p[i]) * c


def rounded_box(left, top, right, bottom, radius, pixel):
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hx, hy = (right - left) / 2 - radius, (bottom - top) / 2 - radius

    def coverage(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        distance = outside + min(max(qx, qy), 0.0) - radius
        return min(1.0, max(0.0, 0.5 - distance / pixel))

    return coverage


def vertical(top, bottom, colours):
    def colour(_, y):
        return mix(colours[0], colours[1], min(1.0, max(0.0, (y - top) / max(1, bottom - top))))

    return colour


def flat(c):
    return lambda x, y: c


def fill_rounded(canvas, left, top, right, bottom, radius, colour):
    canvas.paint((left, top, right, bottom), rounded_box(left, top, right, bottom, radius, canvas.scale), colour)


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def draw_text(canvas, text, centre_x, centre_y, height, colour, max_width):
    """Stroke text of the given cap height (less when it would be wider than
    max_width), centred on the point."""
    gap = 1.6
    widths = [glyph_width(ch) for ch in text]
    units = sum(widths) + gap * (len(text) - 1)
    height = min(height, max_width / units * 6.0)
    unit = height / 6.0
    total = units * unit
    x = centre_x - total / 2
    top = centre_y - height / 2
    pen = max(canvas.scale * 1.15, unit * 0.75)
    segments = []
    for ch, w in zip(text, widths):
        for line in GLYPHS.get(ch, []):
            pts = [(x + px * unit, top + py * unit) for px, py in line]
            segments += [(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1]) for i in range(len(pts) - 1)]
        x += (w + gap) * unit
    if not segments:
        return
    half = pen / 2

    def coverage(px, py):
        d = min(segment_distance(px, py, *s) for s in segments)
        return min(1.0, max(0.0, 0.5 + (half - d) / canvas.scale))

    margin = pen
    box = (centre_x - total / 2 - margin, top - margin, centre_x + total / 2 + margin, top + height + margin)
    canvas.paint(box, coverage, flat(colour))


def draw_key(canvas, left, top, width, height, legend, look, legend_height):
    edge, face, ink = look
    right, bottom = left + width, top + height
    fill_rounded(canvas, left, top, right, bottom, 60, flat(edge))
    inset_x, inset_top, inset_bottom = 30, 18, min(70, height * 0.22)
    fill_rounded(canvas, left + inset_x, top + inset_top, right - inset_x, bottom - inset_bottom, 45,
                 vertical(top + inset_top, bottom - inset_bottom, face))
    if legend:
        draw_text(canvas, legend, (left + right) / 2, top + inset_top + (height - inset_top - inset_bottom) / 2,
                  legend_height, ink, width - 2 * inset_x - 90)


NORMAL = (KEY_EDGE, KEY_FACE, KEY_LEGEND)
HOT = (HOT_EDGE, HOT_FACE, HOT_LEGEND)
DIM = (DIM_EDGE, DIM_FACE, DIM_LEGEND)

# Keys that only decorate: (legend, left, top, width, height, look).
DECORATION = [
    ("ESC", 1050, 1950, 405, 225, DIM),
] + [("F%d" % (i + 1), 1740 + (i // 4) * 2085 + (i % 4) * 495, 1950, 435, 225, DIM) for i in range(12)] + [
    ("`", 1035, 2280, 420, 255, DIM), ("-", 6495, 2280, 435, 255, DIM), ("=", 6990, 2280, 435, 255, DIM),
    ("", 7485, 2280, 540, 255, DIM),
    ("[", 6225, 2640, 405, 465, DIM), ("]", 6720, 2640, 405, 465, DIM),
    ("", 1050, 3210, 300, 465, DIM), (";", 5925, 3210, 405, 465, DIM), ("'", 6420, 3210, 405, 465, DIM),
    ("#", 6915, 3210, 405, 465, DIM), ("", 7410, 3210, 615, 465, DIM),
    ("SHIFT", 1050, 3750, 510, 465, HOT), (",", 5115, 3750, 405, 465, DIM), (".", 5610, 3750, 405, 465, DIM),
    ("/", 6105, 3750, 405, 465, DIM), ("SHIFT", 6600, 3750, 450, 465, DIM),
    ("CTRL", 1050, 4320, 630, 465, HOT), ("", 1770, 4320, 405, 465, DIM), ("ALT", 2265, 4320, 495, 465, DIM),
    ("", 2850, 4320, 2910, 465, DIM), ("ALT", 5850, 4320, 495, 465, DIM), ("", 6435, 4320, 405, 465, DIM),
    ("CTRL", 6930, 4320, 1095, 465, DIM),
]


def draw_scene(layout, keys, scale):
    """The keyboard picture; returns it with the pictures of the empty background."""
    w, h = layout["kPictureWidth"], layout["kPictureHeight"]
    canvas = Canvas(w, h, scale)
    canvas.paint((0, 0, w, h), lambda x, y: 1.0, vertical(0, h, (BACKGROUND_TOP, BACKGROUND_BOTTOM)))
    background = canvas.copy()
    dl, dt = layout["kDisplayLeft"], layout["kDisplayTop"]
    dr, db = dl + layout["kDisplayWidth"], dt + layout["kDisplayHeight"]
    fill_rounded(canvas, dl, dt, dr, db, 120, flat(DISPLAY_RIM))
    fill_rounded(canvas, dl + 30, dt + 30, dr - 30, db - 30, 95, flat(DISPLAY))
    bl, bt = layout["kBodyLeft"], layout["kBodyTop"]
    br, bb = bl + layout["kBodyWidth"], bt + layout["kBodyHeight"]
    fill_rounded(canvas, bl, bt, br, bb, 200, flat(BODY_RIM))
    fill_rounded(canvas, bl + 30, bt + 40, br - 30, bb - 30, 180, vertical(bt + 40, bb - 30, (BODY, mix(BODY, (0, 0, 0), 0.18))))
    for legend, left, top, width, height, look in DECORATION:
        draw_key(canvas, left, top, width, height, legend, look, 105 if height < 300 else 150)
    for ch, left, top, width, height in keys:
        draw_key(canvas, left, top, width, height, ch, NORMAL, 125 if height < 300 else 190)
    return canvas, background


def pressed_key(scale):
    """picButton: a key's size; ANDed over a key, it tints it without hiding the legend."""
    canvas = Canvas(405, 465, scale)
    canvas.paint((0, 0, 405, 465), lambda x, y: 1.0, flat(PRESSED_RIM))
    canvas.paint((0, 0, 405, 465), rounded_box(30, 25, 375, 440, 40, scale), flat(PRESSED))
    return canvas


def frames(picture, background, keys, count):
    """The intro: the keyboard fades in, then a wave of pressed keys runs
    from left to right; the last frame is the picture itself."""
    out = []
    fade = 5
    lefts = [k[1] for k in keys]
    span_lo, span_hi = min(lefts) - 600, max(k[1] + k[3] for k in keys) + 600
    for i in range(count):
        frame = picture.copy()
        if i < fade:
            t = (i + 1) / (fade + 1)
            for p, q in zip(frame.pixels, background.pixels):
                for c in range(3):
                    p[c] = q[c] + (p[c] - q[c]) * t
        elif i < count - 1:
            wave = span_lo + (span_hi - span_lo) * (i - fade + 1) / (count - fade)
            for ch, left, top, width, height in keys:
                centre = left + width / 2
                strength = max(0.0, 1.0 - abs(centre - wave) / 700)
                if strength > 0:
                    tint_key(frame, left, top, width, height, strength)
        out.append(frame)
    return out


def tint_key(canvas, left, top, width, height, strength):
    s = canvas.scale
    for py in range(int(top / s), min(canvas.height, int((top + height) / s) + 1)):
        for px in range(int(left / s), min(canvas.width, int((left + width) / s) + 1)):
            p = canvas.pixels[py * canvas.width + px]
            for c in range(3):
                anded = int(p[c]) & PRESSED[c]
                p[c] += (anded - p[c]) * strength


# --- Colours ----------------------------------------------------------------------------


def to_ints(canvas):
    # Every colour is a blend of colours within 0..255, so rounding keeps it there.
    return [(int(r + 0.5), int(g + 0.5), int(b + 0.5)) for r, g, b in canvas.pixels]


def median_cut(counts, size):
    """A palette of at most `size` colours for a {colour: count} table."""
    boxes = [list(counts.items())]
    while len(boxes) < size:
        best, best_score = None, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            ranges = [max(c[0][k] for c in box) - min(c[0][k] for c in box) for k in range(3)]
            score = max(ranges) * math.log(1 + sum(n for _, n in box))
            if score > best_score:
                best, best_score = i, score
        if best is None:
            break
        box = boxes.pop(best)
        ranges = [max(c[0][k] for c in box) - min(c[0][k] for c in box) for k in range(3)]
        axis = ranges.index(max(ranges))
        box.sort(key=lambda c: c[0][axis])
        total, run, cut = sum(n for _, n in box), 0, 1
        for j, (_, n) in enumerate(box):
            run += n
            if run * 2 >= total:
                cut = max(1, min(len(box) - 1, j + 1))
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple(int(sum(c[k] * n for c, n in box) / total + 0.5) for k in range(3)))
    return palette


class Mapper:
    def __init__(self, palette):
        self.palette = palette
        self.cache = {}

    def index(self, colour):
        found = self.cache.get(colour)
        if found is None:
            r, g, b = colour
            found = min(range(len(self.palette)),
                        key=lambda i: (self.palette[i][0] - r) ** 2 * 3 + (self.palette[i][1] - g) ** 2 * 4 +
                        (self.palette[i][2] - b) ** 2 * 2)
            self.cache[colour] = found
        return found


def rle8(indices, width, height):
    """A DIB's RLE8 data: bottom row first, each row ended, the picture ended."""
    out = bytearray()
    for row in range(height - 1, -1, -1):
        line = indices[row * width:(row + 1) * width]
        x = 0
        literal = []

        def flush():
            while literal:
                chunk = literal[:255]
                del literal[:255]
                if len(chunk) < 3:
                    for v in chunk:
                        out.extend((1, v))
                else:
                    out.extend((0, len(chunk)))
                    out.extend(chunk)
                    if len(chunk) & 1:
                        out.append(0)

        while x < width:
            run = 1
            while x + run < width and run < 255 and line[x + run] == line[x]:
                run += 1
            if run >= 3:
                flush()
                out.extend((run, line[x]))
            else:
                literal.extend(line[x:x + run])
            x += run
        flush()
        out.extend((0, 0) if row > 0 else (0, 1))
    return bytes(out)


# --- Output --------------------------------------------------------------------------------


def c_bytes(data):
    lines = []
    for i in range(0, len(data), 24):
        lines.append("    " + ", ".join(str(b) for b in data[i:i + 24]) + ",")
    return "\n".join(lines)


def write_cpp(path, images):
    parts = ["// Generated by kernel/art/make_keyboard_art.py: do not edit.",
             '#include "kernel/art/keyboard_art.h"', "", "namespace kernel::art {", "", "namespace {", ""]
    for name, (width, height, palette, data) in images.items():
        parts.append("const unsigned char k%sPalette[] = {\n%s\n};" % (name, c_bytes(bytes(sum(palette, ())))))
        parts.append("const unsigned char k%sRle[] = {\n%s\n};" % (name, c_bytes(data)))
        parts.append("")
    parts += ["}  // namespace", ""]
    for name, (width, height, palette, data) in images.items():
        parts.append("const ArtImage k%s = {%d, %d, %d, k%sPalette, %d, k%sRle, sizeof k%sRle};" %
                     (name, width, height, TWIPS_PER_PIXEL, name, len(palette), name, name))
    parts += ["", "}  // namespace kernel::art", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


def chunk(fourcc, data):
    body = fourcc + struct.pack("<I", len(data)) + data
    return body + (b"\0" if len(data) & 1 else b"")


def riff_list(kind, fourcc, data):
    return kind + struct.pack("<I", len(data) + 4) + fourcc + data


def write_avi(path, width, height, palette, frame_data):
    biggest = max(len(d) for d in frame_data)
    padded_palette = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    bih = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, biggest, 0, 0, 256, 0)
    bih += b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in padded_palette)
    avih = struct.pack("<IIIIIIIIII4I", FRAME_MICROSECONDS, biggest * 1000000 // FRAME_MICROSECONDS, 0, 0x10,
                       len(frame_data), 0, 1, biggest, width, height, 0, 0, 0, 0)
    strh = b"vids" + b"RLE " + struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, FRAME_MICROSECONDS // 1000, 1000, 0,
                                            len(frame_data), biggest, 0xFFFFFFFF, 0, 0, 0, width, height)
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) +
                     riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", bih)))
    movi_body, index, offset = b"", b"", 4
    for data in frame_data:
        piece = chunk(b"00dc", data)
        index += b"00dc" + struct.pack("<III", 0x10, offset, len(data))
        movi_body += piece
        offset += len(piece)
    body = b"AVI " + hdrl + riff_list(b"LIST", b"movi", movi_body) + chunk(b"idx1", index)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def main(argv):
    if len(argv) != 5:
        raise SystemExit(__doc__)
    keys = read_keys(argv[1])
    layout = read_layout(argv[2])
    picture, background = draw_scene(layout, keys, TWIPS_PER_PIXEL)
    clip = [to_ints(f) for f in frames(picture, background, keys, FRAMES)]
    pressed = to_ints(pressed_key(TWIPS_PER_PIXEL))

    counts = {}
    for frame in [clip[-1]] * 4 + clip:  # the picture itself counts most
        for colour in frame:
            counts[colour] = counts.get(colour, 0) + 1
    palette = median_cut(counts, 256)
    mapper = Mapper(palette)
    w, h = picture.width, picture.height
    clip_data = [rle8([mapper.index(c) for c in frame], w, h) for frame in clip]

    pressed_palette = sorted(set(pressed))
    lookup = {c: i for i, c in enumerate(pressed_palette)}
    pw, ph = pressed_key(TWIPS_PER_PIXEL).width, pressed_key(TWIPS_PER_PIXEL).height
    write_cpp(argv[3], {
        "KeyboardPicture": (w, h, palette, clip_data[-1]),
        "PressedKey": (pw, ph, pressed_palette, rle8([lookup[c] for c in pressed], pw, ph)),
    })
    write_avi(argv[4], w, h, palette, clip_data)


if __name__ == "__main__":
    main(sys.argv)
