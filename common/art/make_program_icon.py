#!/usr/bin/env python3
"""Draws a program's window icon at build time: the suite's keycap with its
prompt chevron in the program's own colours.

    make_program_icon.py SUITE_ICON_SCRIPT OUT_ICO --face R,G,B --rim R,G,B

SUITE_ICON_SCRIPT is sentrix/app/art/make_icons.py, which draws the keycap
for Sentrix's tray icons; each program's icon is the same drawing, so that
its windows and taskbar button read as Orvane's, in a colour that tells the
programs apart. Writes OUT_ICO with the same sizes (16 to 48 pixels, 32-bit
with alpha).
"""
import argparse
import runpy


def colour(text):
    parts = text.split(",")
    try:
        values = tuple(int(p) for p in parts)
    except ValueError:
        values = ()
    if len(values) != 3 or any(not 0 <= v <= 255 for v in values):
        raise argparse.ArgumentTypeError(f"{text!r} is not R,G,B with each from 0 to 255")
    return values


def main():
    parser = argparse.ArgumentParser(description="Draws a program's keycap icon.")
    parser.add_argument("suite_script", help="the suite's icon drawing (make_icons.py)")
    parser.add_argument("out", help="the .ico file to write")
    parser.add_argument("--face", type=colour, required=True, help="the keycap's face, R,G,B")
    parser.add_argument("--rim", type=colour, required=True, help="the keycap's lower rim, R,G,B")
    args = parser.parse_args()

    suite = runpy.run_path(args.suite_script)  # its own main does not run
    draw, ico_image = suite["draw"], suite["ico_image"]
    rim = args.rim + (255,)
    images = [(size, ico_image(draw(size, args.face, rim, False))) for size in suite["SIZES"]]
    suite["write_ico"](args.out, images)


if __name__ == "__main__":
    main()
