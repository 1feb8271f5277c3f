#!/usr/bin/python3
"""side_picture.py OUT.bmp: the picture on the left of the installer's
welcome and finish pages (164 x 314, 24 bits): a deep blue fading to the
tray icon's teal, with three keycaps, drawn here so that no artwork is
taken from elsewhere."""
import struct
import sys

W, H = 164, 314
TOP, BOTTOM = (0x1c, 0x2f, 0x5e), (0x1f, 0x8a, 0x8a)
CAP, EDGE = (0xf4, 0xf6, 0xfa), (0x9a, 0xa4, 0xb8)


def colour(x, y):
    for i in range(3):
        left, top = 30 + i * 38, 230 - i * 22
        if left <= x < left + 30 and top <= y < top + 30:
            inner = left + 2 <= x < left + 28 and top + 2 <= y < top + 26
            return CAP if inner else EDGE
    t = y / (H - 1)
    return tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))


def main():
    row = (W * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        line = bytearray()
        for x in range(W):
            r, g, b = colour(x, y)
            line += bytes((b, g, r))
        pixels += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(sys.argv[1], "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    main()
