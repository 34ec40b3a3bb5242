#!/usr/bin/env python3
"""Builds the game's assets folder: clue and screen pictures, screen graphics, fonts, sounds.

Sources: the picture catalogue (content/pictures/*.tsv), the SVG templates and credits under
assets-src/, and the icon sets and fonts installed by npm. Every output has a stamp holding the
hash of what it was made from; an output whose stamp matches is left alone, so a second run only
makes what changed. Outputs that nothing makes any more are removed.
"""
import argparse
import hashlib
import inspect
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, str(Path(__file__).resolve().parent))

import sounds  # noqa: E402
from catalogue import DIRS, CatalogueError, read_catalogue  # noqa: E402
from iconsets import IconError, IconLibrary  # noqa: E402
from styles import SIZE, STYLES, default_style, picture_svg  # noqa: E402

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
MANAGED = DIRS + ("uigraphics", "sounds", "fonts", "licences")

# Font names the screens use -> (npm package, file stem, weight, subsets).
FONTS = {
    # Heavy and narrow, for the English screens: their big labels must fit their buttons.
    "Dimbo Regular.ttf": ("@fontsource/sofia-sans-condensed", "sofia-sans-condensed", 800, ("latin", "greek")),
    # Handwriting, for the Greek screens.
    "grBryndanWriteBook-nGPM.ttf": ("@fontsource/playpen-sans", "playpen-sans", 500, ("latin", "greek")),
}
SYSTEM_FONT = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")  # Debian fonts-dejavu-core
SYSTEM_FONT_BOLD = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

ICON_TAG = re.compile(r"<icon\b([^>]*)/>")
ATTR = re.compile(r'([\w-]+)="([^"]*)"')


class Job:
    def __init__(self, out, key, make):
        self.out = out      # path under the assets folder
        self.key = key      # hash of everything the output is made from
        self.make = make    # make(path) writes the output to path


def sha(*parts):
    h = hashlib.sha256()
    for p in parts:
        h.update(p if isinstance(p, bytes) else str(p).encode())
        h.update(b"\0")
    return h.hexdigest()


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"{cmd[0]} failed: {r.stderr.strip() or r.stdout.strip()}")


def render_svg(svg, width, height):
    def make(out):
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
            f.write(svg)
        try:
            run(["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png", "-o", str(out), f.name])
        finally:
            os.unlink(f.name)
    return make


def through(make_png, tool):
    """The PNG make_png writes, turned into the output by one of the game's tools (TOOL IN OUT):
    quorvik_png2jpg for a JPEG, quorvik_pngfast for a PNG with unfiltered rows."""
    def make(out):
        png = Path(str(out) + ".src.png")
        try:
            make_png(png)
            run([str(tool), str(png), str(out)])
        finally:
            png.unlink(missing_ok=True)
    return make


# --- what to make -------------------------------------------------------------------------------

def picture_jobs(rows, lib, problems, templates):
    jobs = []
    for row in rows:
        style = row.style or default_style(row.set, row.dir)
        if style not in STYLES:
            problems.append(f"{row.where}: picture '{row.name}': unknown style '{style}' "
                            f"(known: {', '.join(STYLES)})")
            continue
        try:
            svg = picture_svg(lib, row, style, templates)
        except IconError as e:
            problems.append(f"{row.where}: picture '{row.name}': {e}")
            continue
        jobs.append(Job(row.path, sha("picture", svg, SIZE), render_svg(svg, SIZE, SIZE)))
    return jobs


def expand_template(text, lib, where):
    """Replaces each <icon set= name= x= y= width= height= [color=]/> with the icon's drawing."""
    count = 0

    def sub(m):
        nonlocal count
        a = dict(ATTR.findall(m.group(1)))
        try:
            frag, _ = lib.fragment(a["set"], a["name"], a.get("x", 0), a.get("y", 0), a["width"],
                                   a["height"], colour=a.get("color"), uid=f"u{count}")
        except KeyError as e:
            raise IconError(f"<icon> lacks the attribute {e}") from None
        count += 1
        extra = ""
        for k in ("opacity", "transform"):
            if k in a:
                extra += f' {k}="{a[k]}"'
        return f"<g{extra}>{frag}</g>" if extra else frag

    try:
        return ICON_TAG.sub(sub, text)
    except IconError as e:
        raise IconError(f"{where}: {e}") from None


def template_size(svg):
    m = re.search(r"<svg\b[^>]*>", svg)
    attrs = dict(ATTR.findall(m.group(0))) if m else {}
    try:
        return int(attrs["width"]), int(attrs["height"])
    except (KeyError, ValueError):
        return None


def ui_jobs(src, lib, png2jpg, pngfast, problems):
    """assets-src/uigraphics/NAME.EXT.svg -> uigraphics/NAME.EXT (EXT png or jpg)."""
    jobs = []
    for tpl in sorted((src / "uigraphics").glob("*.svg")):
        out_name = tpl.name[:-4]
        where = str(tpl.relative_to(src.parent))
        text = tpl.read_text(encoding="utf-8")
        try:
            svg = expand_template(text, lib, where)
        except IconError as e:
            problems.append(str(e))
            continue
        size = template_size(svg)
        if not size:
            problems.append(f"{where}: the <svg> element needs whole-number width and height")
            continue
        make = render_svg(svg, *size)
        if out_name.endswith(".jpg"):
            if not png2jpg:
                problems.append(f"{where}: a JPEG output needs --png2jpg")
                continue
            make = through(make, png2jpg)
        elif not out_name.endswith(".png"):
            problems.append(f"{where}: name it NAME.png.svg or NAME.jpg.svg")
            continue
        elif pngfast:
            make = through(make, pngfast)
        # Screen graphics are drawn on every screen: they are stored to decode fast when the
        # packer is given.
        packed = "unfiltered" if pngfast and out_name.endswith(".png") else ""
        jobs.append(Job(f"uigraphics/{out_name}", sha("ui", svg, size, out_name, packed), make))
    return jobs


def sound_jobs():
    # How sox and lame are called is part of every sound's key: a change there makes them all again.
    tools = inspect.getsource(sounds._sox) + inspect.getsource(sounds._mp3)
    return [Job(f"sounds/{name}", sha("sound", tools, recipe), make) for name, (make, recipe) in sounds.RECIPES.items()]


def fonttools_python():
    """A Python that can import fontTools and brotli (Debian's packages live in /usr/bin/python3)."""
    for exe in (sys.executable, "/usr/bin/python3", shutil.which("python3")):
        if exe and subprocess.run([exe, "-c", "import fontTools, brotli"], capture_output=True).returncode == 0:
            return exe
    return None


def font_jobs(node_modules, problems):
    jobs = []
    py = None
    for out_name, (pkg, stem, weight, subsets) in FONTS.items():
        inputs = [node_modules / pkg / "files" / f"{stem}-{s}-{weight}-normal.woff2" for s in subsets]
        absent = [str(p) for p in inputs if not p.exists()]
        if absent:
            problems.append(f"font '{out_name}': missing {', '.join(absent)} (run npm ci)")
            continue
        py = py or fonttools_python()
        if not py:
            problems.append("fonts need Python's fontTools and brotli (Debian python3-fonttools python3-brotli)")
            break
        merge = HERE / "fontmerge.py"
        key = sha("font", merge.read_bytes(), *(p.read_bytes() for p in inputs))

        def make(out, inputs=inputs, py=py, merge=merge):
            run([py, str(merge), str(out), *map(str, inputs)])
        jobs.append(Job(f"fonts/{out_name}", key, make))
    # The consent screens' titles ask for the bold system font: without its own file the engine
    # would draw them in the regular one.
    for out_name, font in (("fonts/system.ttf", SYSTEM_FONT), ("fonts/system-bold.ttf", SYSTEM_FONT_BOLD)):
        if font.exists():
            jobs.append(Job(out_name, sha("copy", font.read_bytes()),
                            lambda out, font=font: shutil.copyfile(font, out)))
        else:
            problems.append(f"system font {font} is missing (Debian fonts-dejavu-core)")
    return jobs


def copy_jobs(src, node_modules, problems):
    """The credits the game shows, and the licence texts that must travel with the fonts."""
    files = {"credits.txt": src / "credits.txt",
             "licences/DejaVu.txt": Path("/usr/share/doc/fonts-dejavu-core/copyright"),
             # Noto Emoji pictures are Apache 2.0, which asks for the licence text alongside.
             "licences/Apache-2.0.txt": Path("/usr/share/common-licenses/Apache-2.0")}
    for pkg, stem, _, _ in FONTS.values():
        files[f"licences/{stem}.txt"] = node_modules / pkg / "LICENSE"
    jobs = []
    for out, path in files.items():
        if not path.exists():
            problems.append(f"{out}: {path} is missing")
            continue
        data = path.read_bytes()
        jobs.append(Job(out, sha("copy", data), lambda o, data=data: Path(o).write_bytes(data)))
    return jobs


# --- running ------------------------------------------------------------------------------------

def stamp_of(stamps, job):
    return stamps / (job.out + ".stamp")


def up_to_date(out_dir, stamps, job):
    s = stamp_of(stamps, job)
    return (out_dir / job.out).exists() and s.exists() and s.read_text() == job.key


def build_one(out_dir, stamps, job):
    out = out_dir / job.out
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_name(f".{out.name}.part{out.suffix}")
    try:
        job.make(tmp)
        if not tmp.exists() or tmp.stat().st_size == 0:
            raise RuntimeError("nothing was written")
        os.replace(tmp, out)
    finally:
        tmp.unlink(missing_ok=True)
    s = stamp_of(stamps, job)
    s.parent.mkdir(parents=True, exist_ok=True)
    s.write_text(job.key)


def remove_stale(out_dir, stamps, jobs, folders):
    wanted = {j.out for j in jobs}
    removed = 0
    for d in folders:
        for f in (out_dir / d).glob("*") if (out_dir / d).is_dir() else []:
            if f.is_file() and f"{d}/{f.name}" not in wanted:
                f.unlink()
                stamp = stamps / d / (f.name + ".stamp")
                stamp.unlink(missing_ok=True)
                removed += 1
    return removed


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, type=Path, help="the assets folder to fill")
    ap.add_argument("--stamps", type=Path, help="where stamps go (default: OUT/../asset-stamps)")
    ap.add_argument("--catalogue", type=Path, default=ROOT / "content" / "pictures")
    ap.add_argument("--src", type=Path, default=ROOT / "assets-src")
    ap.add_argument("--node-modules", type=Path, default=ROOT / "node_modules")
    ap.add_argument("--png2jpg", type=Path, help="the PNG-to-JPEG converter built with the game")
    ap.add_argument("--pngfast", type=Path, help="the PNG packer built with the game (screen graphics)")
    ap.add_argument("--pictures-only", action="store_true", help="catalogued pictures only (for tests)")
    ap.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 4)
    args = ap.parse_args(argv)

    started = time.monotonic()
    out_dir = args.out
    stamps = args.stamps or out_dir.parent / "asset-stamps"
    lib = IconLibrary(args.node_modules)
    problems = []
    try:
        rows = read_catalogue(args.catalogue, ROOT)
    except CatalogueError as e:
        rows = e.rows
        problems += e.problems
    jobs = picture_jobs(rows, lib, problems, args.src / "pictures")
    if not args.pictures_only:
        jobs += ui_jobs(args.src, lib, args.png2jpg, args.pngfast, problems)
        jobs += sound_jobs()
        jobs += font_jobs(args.node_modules, problems)
        jobs += copy_jobs(args.src, args.node_modules, problems)
    if problems:
        print("asset build: the sources have problems, nothing was built:", file=sys.stderr)
        for p in problems:
            print(f"  {p}", file=sys.stderr)
        return 1

    todo = [j for j in jobs if not up_to_date(out_dir, stamps, j)]
    failures = []

    def work(job):
        try:
            build_one(out_dir, stamps, job)
        except Exception as e:  # one bad output must not stop the others
            failures.append(f"{job.out}: {e}")

    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        list(pool.map(work, todo))
    removed = remove_stale(out_dir, stamps, jobs, DIRS if args.pictures_only else MANAGED)
    took = time.monotonic() - started
    print(f"asset build: {len(todo) - len(failures)} made, {len(jobs) - len(todo)} up to date, "
          f"{removed} removed, {len(rows)} catalogued pictures ({took:.1f} s)")
    if failures:
        print(f"asset build: {len(failures)} output(s) failed:", file=sys.stderr)
        for f in sorted(failures):
            print(f"  {f}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
