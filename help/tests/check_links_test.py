#!/usr/bin/python3
"""The help's link checker against small help folders: a sound one passes,
and each kind of fault is found and named with its page and line."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-links")

PICTURE = (b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4"
           b"\x89\x00\x00\x00\rIDATx\x9cc\xf8\x0f\x00\x00\x01\x01\x00\x05\x18\xd8N\x00\x00\x00\x00IEND\xaeB`\x82")

# A sound help folder: an index, a page in a sub-folder, a style sheet with
# a picture of its own, anchors reached from both sides.
SOUND = {
    "INDEX.HTM": '<html><head><link rel="stylesheet" href="style.css"></head><body>\n'
                 '<a href="pages/keys.htm#chords">Keys</a>\n'
                 '<a href="#top" id="top">Top</a>\n'
                 '<img src="pictures/tree.png" alt="">\n'
                 '<a href="https://example.com/">the maker</a>\n'
                 '</body></html>\n',
    "style.css": "body { background: url('pictures/back.png'); }\n",
    "pages/keys.htm": '<h2 id="chords">Chords</h2><a name="old"></a><a href="../INDEX.HTM">Back</a>'
                      '<a href="keys.htm#old">here</a>\n',
    "pictures/tree.png": PICTURE,
    "pictures/back.png": PICTURE,
}


def make(folder, files):
    for name, content in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode("utf-8"))


def run(files, removed=()):
    with tempfile.TemporaryDirectory() as folder:
        make(folder, files)
        for name in removed:
            os.remove(os.path.join(folder, name))
        done = subprocess.run([sys.executable, CHECKER, folder], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def changed(name, old, new):
    files = dict(SOUND)
    files[name] = files[name].replace(old, new)
    assert files[name] != SOUND[name], "the case does not change the page"
    return files


class CheckLinks(unittest.TestCase):
    def test_sound_folder_passes(self):
        code, output = run(SOUND)
        self.assertEqual(code, 0, output)
        self.assertIn("2 page(s), 1 style sheet(s), 2 picture(s)", output)

    def test_each_fault_is_named_with_its_place(self):
        cases = [
            ("missing page", changed("INDEX.HTM", "pages/keys.htm#chords", "pages/mouse.htm"),
             'INDEX.HTM:2: the link "pages/mouse.htm" does not exist'),
            ("missing picture", changed("INDEX.HTM", "pictures/tree.png", "pictures/grid.png"),
             'INDEX.HTM:4: the picture "pictures/grid.png" does not exist'),
            ("letter case", changed("INDEX.HTM", "pictures/tree.png", "Pictures/Tree.png"),
             'the picture "Pictures/Tree.png" is spelled "pictures" in the folder'),
            ("missing place", changed("INDEX.HTM", "keys.htm#chords", "keys.htm#modules"),
             'INDEX.HTM:2: pages/keys.htm has no place named "modules"'),
            ("missing place on the same page", changed("pages/keys.htm", "keys.htm#old", "#new"),
             'pages/keys.htm:1: pages/keys.htm has no place named "new"'),
            ("script", changed("pages/keys.htm", "<h2", "<script>x()</script><h2"),
             "pages/keys.htm:1: a script; the help has none"),
            ("script in an attribute", changed("pages/keys.htm", '<h2 id', '<h2 onclick="x()" id'),
             "a script in the attribute onclick"),
            ("outside style sheet", changed("INDEX.HTM", 'href="style.css"', 'href="https://cdn.example/x.css"'),
             'the style sheet "https://cdn.example/x.css" is not a file of the help'),
            ("outside font", changed("style.css", "url('pictures/back.png')", "url(https://fonts.example/f.woff)"),
             'style.css:1: the style "https://fonts.example/f.woff" is not a file of the help'),
            ("missing picture of the style sheet", changed("style.css", "back.png", "front.png"),
             'style.css:1: the style "pictures/front.png" does not exist'),
            ("backslashes", changed("INDEX.HTM", "pictures/tree.png", "pictures\\tree.png"),
             "uses backslashes"),
            ("leaving the folder", changed("pages/keys.htm", "../INDEX.HTM", "../../INDEX.HTM"),
             'the link "../../INDEX.HTM" leaves the help folder'),
            ("file link", changed("INDEX.HTM", "https://example.com/", "file:///c:/orvane/x.htm"),
             'the link "file:///c:/orvane/x.htm" is not a file of the help'),
            ("a picture that is no picture", changed("INDEX.HTM", "pictures/tree.png", "style.css"),
             'the picture "style.css" is not a PNG, GIF or JPEG file'),
            ("unreached picture", dict(SOUND, **{"pictures/old.png": PICTURE}),
             "pictures/old.png: not reached from INDEX.HTM"),
            ("unreached page", dict(SOUND, **{"draft.htm": "<p>draft</p>"}),
             "draft.htm: not reached from INDEX.HTM"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                code, output = run(files)
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)

    def test_no_index(self):
        code, output = run(SOUND, removed=["INDEX.HTM"])
        self.assertEqual(code, 1)
        self.assertIn("no INDEX.HTM", output)


if __name__ == "__main__":
    unittest.main()
