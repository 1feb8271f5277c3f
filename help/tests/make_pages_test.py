#!/usr/bin/python3
"""The help's page maker against small help folders: each page is the
template with its title, its navigation item marked and its content, the
static files come along, and a faulty folder is refused with the reason and
nothing written."""
import os
import subprocess
import sys
import tempfile
import unittest

MAKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "make-pages")

TEMPLATE = ('<html><head><title>@TITLE@</title></head><body>\n'
            '<a class="brand" href="INDEX.HTM">Help</a>\n'
            '<div class="nav">\n'
            '<li><a href="INDEX.HTM">Welcome</a></li>\n'
            '<li><a href="keys.htm">Keys</a></li>\n'
            '</div>\n'
            '<div class="content">\n'
            '@CONTENT@</div>\n'
            '</body></html>\n')

SOUND = {
    "template.htm": TEMPLATE,
    "source/INDEX.HTM": "<h1>Welcome</h1>\n<p>See <a href=\"keys.htm\">the keys</a>.</p>\n",
    # A mark and a navigation link written in a page's content stay as written;
    # Windows line ends are kept.
    "source/keys.htm": '<title>Keys of it</title>\r\n<h1>Keys</h1>\r\n<p>@TITLE@ <a href="INDEX.HTM">back</a></p>\r\n',
    "static/style.css": "body { margin: 0; }\n",
    "static/pictures/tree.png": b"\x89PNG\r\n\x1a\n",
}


def make_folder(folder, files):
    for name, content in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode("utf-8"))


def run(files):
    """(exit code, error output, {made file: bytes}) for a help folder of files."""
    with tempfile.TemporaryDirectory() as temp:
        source = os.path.join(temp, "help")
        out = os.path.join(temp, "out")
        make_folder(source, files)
        result = subprocess.run([sys.executable, MAKER, out, "--from", source], capture_output=True, text=True)
        made = {}
        for folder, _, names in os.walk(out):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    made[os.path.relpath(path, out).replace(os.sep, "/")] = f.read()
        return result.returncode, result.stderr, made


class Making(unittest.TestCase):
    def test_a_sound_folder_makes_every_page_from_the_template(self):
        code, errors, made = run(SOUND)
        self.assertEqual((code, errors), (0, ""))
        self.assertEqual(sorted(made), ["INDEX.HTM", "keys.htm", "pictures/tree.png", "style.css"])
        self.assertEqual(made["style.css"], b"body { margin: 0; }\n")
        self.assertEqual(made["pictures/tree.png"], SOUND["static/pictures/tree.png"])
        self.assertEqual(made["INDEX.HTM"].decode("utf-8"),
                         '<html><head><title>Orvane Help</title></head><body>\n'
                         '<a class="brand" href="INDEX.HTM">Help</a>\n'
                         '<div class="nav">\n'
                         '<li><a href="INDEX.HTM" class="here">Welcome</a></li>\n'
                         '<li><a href="keys.htm">Keys</a></li>\n'
                         '</div>\n'
                         '<div class="content">\n'
                         '<h1>Welcome</h1>\n<p>See <a href="keys.htm">the keys</a>.</p>\n'
                         '</div>\n'
                         '</body></html>\n')
        self.assertEqual(made["keys.htm"].decode("utf-8"),
                         '<html><head><title>Keys of it - Orvane Help</title></head><body>\n'
                         '<a class="brand" href="INDEX.HTM">Help</a>\n'
                         '<div class="nav">\n'
                         '<li><a href="INDEX.HTM">Welcome</a></li>\n'
                         '<li><a href="keys.htm" class="here">Keys</a></li>\n'
                         '</div>\n'
                         '<div class="content">\n'
                         '<h1>Keys</h1>\r\n<p>@TITLE@ <a href="INDEX.HTM">back</a></p>\r\n'
                         '</div>\n'
                         '</body></html>\n')

    def test_a_faulty_folder_is_refused_with_its_reason(self):
        cases = [
            ("a page the navigation leaves out",
             {"source/log.htm": "<title>Log</title>\n<h1>Log</h1>\n"},
             "source/log.htm: the template's navigation has no item for it"),
            ("a navigation item without its page",
             {"template.htm": TEMPLATE.replace('</div>\n<div class="content">',
                                               '<li><a href="log.htm">Log</a></li>\n</div>\n<div class="content">')},
             "the template's navigation names log.htm, which source/ does not hold"),
            ("a page named twice in the navigation",
             {"template.htm": TEMPLATE.replace('<li><a href="keys.htm">Keys</a></li>\n',
                                               '<li><a href="keys.htm">Keys</a></li>\n' * 2)},
             "the template's navigation names keys.htm more than once"),
            ("a template without the content's place",
             {"template.htm": TEMPLATE.replace("@CONTENT@", "")},
             "the template holds @CONTENT@ 0 times"),
            ("a template without a navigation",
             {"template.htm": TEMPLATE.replace('<div class="nav">', '<div class="menu">')},
             'the template has no <div class="nav">'),
            ("an empty title", {"source/keys.htm": "<title> </title>\n<h1>Keys</h1>\n"},
             "source/keys.htm: an empty title"),
            ("a page with a title and nothing else", {"source/keys.htm": "<title>Keys</title>\n\n"},
             "source/keys.htm: no content"),
            ("a page that is not UTF-8", {"source/keys.htm": b"<h1>Caf\xe9</h1>\n"},
             "source/keys.htm: not UTF-8 (its byte 8)"),
        ]
        for what, change, reason in cases:
            with self.subTest(what):
                code, errors, made = run({**SOUND, **change})
                self.assertEqual(code, 1, errors)
                self.assertIn(reason, errors)
                self.assertTrue(errors.startswith("make-pages: "), errors)
                self.assertEqual(made, {}, "nothing is written for a faulty folder")

    def test_a_missing_template_is_named(self):
        files = dict(SOUND)
        del files["template.htm"]
        code, errors, made = run(files)
        self.assertEqual((code, made), (1, {}))
        self.assertIn("template.htm", errors)


if __name__ == "__main__":
    unittest.main()
