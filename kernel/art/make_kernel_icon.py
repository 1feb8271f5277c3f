#!/usr/bin/env python3
"""Draws Kernel's window icon at build time.

    make_kernel_icon.py SUITE_ICON_SCRIPT OUT_ICO

SUITE_ICON_SCRIPT is sentrix/app/art/make_icons.py, which draws the suite's
keycap with its prompt chevron. Kernel's icon is that keycap in Kernel's own
green, so that its windows and taskbar button read as Orvane's and still
stand apart from Sentrix's tray icon. Writes OUT_ICO with the same sizes.
"""
import runpy
import sys

FACE = (38, 150, 94)
RIM = (18, 82, 50, 255)


def main():
    script, out = sys.argv[1], sys.argv[2]
    suite = runpy.run_path(script)  # its own main does not run
    draw, ico_image = suite["draw"], suite["ico_image"]
    images = [(size, ico_image(draw(size, FACE, RIM, False))) for size in suite["SIZES"]]
    suite["write_ico"](out, images)


if __name__ == "__main__":
    main()
