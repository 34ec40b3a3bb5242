"""The asset builder on a tiny fixture catalogue and icon set: clear errors, incremental builds."""
import contextlib
import io
import json
import shutil
import struct
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "assets"))
import build_assets  # noqa: E402

SQUARE = '<path fill="#e33" d="M2 2h12v12H2z"/>'
MONO = '<path fill="currentColor" d="M8 1l7 14H1z"/>'


def png_size(path):
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", data[16:24])


class BuilderTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.tmp)
        for pkg, icons in {"fluent-emoji-flat": {"box": {"body": SQUARE}},
                           "game-icons": {"tent": {"body": MONO}}}.items():
            d = self.tmp / "node_modules" / "@iconify-json" / pkg
            d.mkdir(parents=True)
            (d / "icons.json").write_text(json.dumps(
                {"prefix": pkg, "icons": icons, "aliases": {"crate": {"parent": "box", "hFlip": True}},
                 "width": 16, "height": 16}))
        self.cat = self.tmp / "pictures"
        self.cat.mkdir()
        self.out = self.tmp / "assets"

    def write(self, name, rows):
        (self.cat / name).write_text("name\tset\ticon\tdir\tanswer\n" + "".join("\t".join(r) + "\n" for r in rows))

    def build(self):
        err, out = io.StringIO(), io.StringIO()
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(out):
            rc = build_assets.main(["--pictures-only", "--out", str(self.out), "--catalogue", str(self.cat),
                                    "--node-modules", str(self.tmp / "node_modules"), "-j", "4"])
        return rc, out.getvalue(), err.getvalue()

    def test_builds_square_pictures_into_their_folders_then_only_what_changed(self):
        self.write("a.tsv", [("box", "fluent-emoji-flat", "box", "", "ΚΟΥΤΙ"),
                             ("crate", "fluent-emoji-flat", "crate", "imagesc", ""),
                             ("tent", "game-icons", "tent", "", "")])
        rc, out, err = self.build()
        self.assertEqual(rc, 0, err)
        for p in ("images/box.png", "imagesc/crate.png", "images/tent.png"):
            self.assertEqual(png_size(self.out / p), (400, 400), p)
        self.assertIn("3 made, 0 up to date", out)
        self.assertEqual(self.build()[1].split(",")[0], "asset build: 0 made")
        self.write("a.tsv", [("box", "fluent-emoji-flat", "box", "", ""),
                             ("tent", "fluent-emoji-flat", "box", "", "")])
        rc, out, err = self.build()
        self.assertEqual(rc, 0, err)
        self.assertIn("1 made, 1 up to date, 1 removed", out)
        # A picture no row draws any more is gone, so a level naming it fails the asset check.
        self.assertFalse((self.out / "imagesc/crate.png").exists())

    def test_reports_every_problem_with_its_file_and_line_and_builds_nothing(self):
        self.write("a.tsv", [("box", "fluent-emoji-flat", "box", "", ""),
                             ("lamp", "fluent-emoji-flat", "no-such-icon", "", ""),
                             ("Bad-Name", "fluent-emoji-flat", "box", "", ""),
                             ("ghost", "", "", "", "")])
        self.write("b.tsv", [("box", "game-icons", "tent", "", ""),
                             ("cat", "no-such-set", "x", "", "")])
        rc, _, err = self.build()
        self.assertEqual(rc, 1)
        for expected in ("a.tsv:3: picture 'lamp': no icon 'no-such-icon' in set 'fluent-emoji-flat'",
                         "a.tsv:4: picture name 'Bad-Name'",
                         "a.tsv:5: 'images/ghost.png' has no set and icon, and no other row draws it",
                         "b.tsv:2: 'images/box.png' is already catalogued at ",
                         "pictures/a.tsv:2 as a different picture (fluent-emoji-flat box there, game-icons tent here)",
                         "b.tsv:3: picture 'cat': unknown set 'no-such-set'"):
            self.assertIn(expected, err)
        self.assertFalse(self.out.exists())

    def test_rows_without_icon_or_with_the_same_icon_share_one_picture(self):
        self.write("screen.tsv", [("box", "fluent-emoji-flat", "box", "", "")])
        self.write("words.tsv", [("box", "", "", "", "ΚΟΥΤΙ"), ("box", "fluent-emoji-flat", "box", "", "ΚΑΣΑ")])
        rc, out, err = self.build()
        self.assertEqual(rc, 0, err)
        self.assertIn("1 made", out)


if __name__ == "__main__":
    unittest.main()
