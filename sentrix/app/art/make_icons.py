#!/usr/bin/env python3
"""Draws Sentrix's tray icons: a keycap with a prompt chevron, blue when
idle and amber while Sentrix starts a program. The build runs it:

    make_icons.py OUT_FOLDER

writes idle.ico and busy.ico (16, 24, 32 and 48 pixels, 32-bit with alpha)
into OUT_FOLDER. The other programs' icons are the same drawing in their own
colours (common/art/make_program_icon.py).

Shapes are evaluated on a 4x4 grid inside each pixel, so edges are smooth.
"""
import math
import os
import struct
import sys

SIZES = (16, 24, 32, 48)
GRID = 4


def rounded_rect(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and left <= x <= right and top <= y <= bottom


def near_segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return math.hypot(x - px, y - py) <= width / 2


def colour_at(u, v, face, rim, busy):
    """Colour (r, g, b, a) of the point (u, v) in the unit square, or None."""
    if not rounded_rect(u, v, 0.04, 0.04, 0.96, 0.96, 0.18):
        return None
    if not rounded_rect(u, v, 0.12, 0.10, 0.88, 0.80, 0.12):
        return rim  # the keycap's lower rim
    chevron = near_segment(u, v, 0.26, 0.24, 0.48, 0.45, 0.12) or near_segment(u, v, 0.48, 0.45, 0.26, 0.66, 0.12)
    underline = near_segment(u, v, 0.54, 0.64, 0.74, 0.64, 0.10)
    if chevron or underline:
        return (255, 255, 255, 255)
    if busy and math.hypot(u - 0.72, v - 0.30) <= 0.09:
        return (255, 255, 255, 255)
    shade = 1.0 - 0.25 * (v - 0.10) / 0.70  # lighter at the top of the face
    return tuple(int(c * shade) for c in face[:3]) + (255,)


def draw(size, face, rim, busy):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(GRID):
                for sx in range(GRID):
                    u = (px + (sx + 0.5) / GRID) / size
                    v = (py + (sy + 0.5) / GRID) / size
                    c = colour_at(u, v, face, rim, busy)
                    if c:
                        for i in range(3):
                            acc[i] += c[i] * c[3]
                        acc[3] += c[3]
            n = GRID * GRID
            alpha = acc[3] / n
            if alpha:
                rgb = [int(acc[i] / acc[3]) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row.append((rgb[0], rgb[1], rgb[2], int(alpha)))
        rows.append(row)
    return rows


def ico_image(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def write_ico(path, images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + entries + blobs)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUT_FOLDER")
    out = sys.argv[1]
    looks = {
        "idle.ico": ((46, 110, 214), (24, 56, 120, 255), False),
        "busy.ico": ((236, 150, 24), (150, 80, 10, 255), True),
    }
    for name, (face, rim, busy) in looks.items():
        images = [(s, ico_image(draw(s, face, rim, busy))) for s in SIZES]
        write_ico(os.path.join(out, name), images)


if __name__ == "__main__":
    main()
