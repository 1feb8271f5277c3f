#!/usr/bin/python3
"""The help's pictures are the ones scripts/screenshots makes: every picture
of the help's pictures/ comes from one of its scenes (none is drawn by hand
or left over from a scene that is gone), and every picture a scene makes is
there.

pictures_test.py [HELP]: HELP is a made help folder (the build's); without
it, the pictures kept with the help's sources (help/static) are looked at."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
HELP = os.path.join(ROOT, "help", "static")


class Pictures(unittest.TestCase):
    def test_the_pictures_are_the_scenes_pictures(self):
        pictures = os.path.join(HELP, "pictures")
        listed = subprocess.run([os.path.join(ROOT, "scripts", "screenshots"), "--list"],
                                capture_output=True, text=True, check=True).stdout
        made = {}
        for line in listed.splitlines():
            scene, _, names = line.partition(":")
            for name in names.split():
                self.assertNotIn(name, made, "%s.png is made by both %s and %s" % (name, made.get(name), scene))
                made[name] = scene
        self.assertTrue(made, "scripts/screenshots --list named no picture")
        present = {f[:-4] for f in os.listdir(pictures) if f.endswith(".png")}
        others = [f for f in os.listdir(pictures) if not f.endswith(".png")]
        self.assertEqual(others, [], "files that are not pictures in %s" % pictures)
        self.assertEqual(sorted(present - set(made)), [], "pictures that no scene of scripts/screenshots makes")
        self.assertEqual(sorted(set(made) - present), [], "pictures a scene makes that are missing")


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        HELP = sys.argv.pop(1)
    unittest.main()
