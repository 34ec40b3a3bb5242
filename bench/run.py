#!/usr/bin/env python3
"""The performance figures in one run: the game's and a bare SDL2 program's side by side.

Usage: python3 bench/run.py [--build build] [--skip-assets]
Needs a built tree (quorvik, quorvik_bench, quorvik_startup, quorvik_bare) and Xvfb for the
window figures.
Prints the README's "Performance" table in Markdown.
"""
import argparse
import hashlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
HEADLESS = {"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"}


def env(**extra):
    e = dict(os.environ)
    e.update(extra)
    return e


def run_out(cmd, **extra):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, env=env(**extra)).stdout


def peak_mb(cmd, **extra):
    """Peak resident size of one process, from its own rusage."""
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env(**extra))
    _, status, ru = os.wait4(p.pid, 0)
    p.stdout.close()
    if status != 0:
        sys.exit(f"{cmd[0]} failed")
    return ru.ru_maxrss / 1024


def first_frame_ms(cmd, **extra):
    """From starting the process to its first frame: the program prints when it drew it
    (CLOCK_MONOTONIC, the clock of time.monotonic), so neither side's shutdown is counted."""
    t0 = time.monotonic() * 1000
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, env=env(**extra)).stdout
    return float(out.split()[-1]) - t0


def startup_ms(ours, bare, runs=21, **extra):
    """Medians of both programs' start-up, their runs taking turns so both see the same load."""
    a, b = [], []
    for _ in range(runs):
        a.append(first_frame_ms(ours, **extra))
        b.append(first_frame_ms(bare, **extra))
    return statistics.median(a), statistics.median(b)


def switches(pid):
    """Every thread's context switches so far: each is a wake-up."""
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            for line in (task / "status").read_text().splitlines():
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
        except OSError:
            pass  # a thread that just ended
    return total


def wakeups_per_s(cmd, settle=4.0, window=10.0, **extra):
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env(**extra))
    try:
        time.sleep(settle)
        before = switches(p.pid)
        time.sleep(window)
        return (switches(p.pid) - before) / window
    finally:
        p.terminate()
        p.wait()


def start_xvfb():
    for n in range(90, 110):
        if Path(f"/tmp/.X11-unix/X{n}").exists() or Path(f"/tmp/.X{n}-lock").exists():
            continue
        x = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1024x1024x24", "-nolisten", "tcp"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if Path(f"/tmp/.X11-unix/X{n}").exists():
                return x, f":{n}"
            time.sleep(0.1)
        x.terminate()
    sys.exit("cannot start Xvfb")


def asset_digest(out):
    h = {}
    for f in sorted(out.rglob("*")):
        if f.is_file():
            h[str(f.relative_to(out))] = hashlib.sha256(f.read_bytes()).hexdigest()
    return h


def two_asset_builds(build):
    """Two builds from scratch: how many outputs differ."""
    digests = []
    with tempfile.TemporaryDirectory() as d:
        for n in range(2):
            out = Path(d) / f"b{n}" / "assets"
            subprocess.run([sys.executable, str(ROOT / "tools/assets/build_assets.py"), "--out", str(out),
                            "--stamps", str(Path(d) / f"b{n}" / "stamps"),
                            "--png2jpg", str(build / "tools/assets/quorvik_png2jpg"),
                            "--pngfast", str(build / "tools/assets/quorvik_pngfast"), "-j", "3"],
                           check=True, stdout=subprocess.DEVNULL)
            digests.append(asset_digest(out))
    a, b = digests
    return len(a), sum(1 for k in set(a) | set(b) if a.get(k) != b.get(k))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", type=Path, default=ROOT / "build")
    ap.add_argument("--skip-assets", action="store_true", help="leave out the two asset builds (minutes)")
    args = ap.parse_args()
    build = args.build.resolve()
    bench, bare, game = build / "quorvik_bench", build / "quorvik_bare", build / "quorvik"
    rows = []

    # Frames: one headless 640 x 960 frame of each screen, median.
    out = run_out([str(bench), "--benchmark_filter=BM_Screen", "--benchmark_format=json"], **HEADLESS)
    medians, missing = {}, []
    for b in json.loads(out)["benchmarks"]:
        name = b["run_name"].split("/")[1]
        if b.get("error_occurred"):
            if name not in missing:
                missing.append(name)
        elif b.get("aggregate_name") == "median":
            medians[name] = b["real_time"]
    bare_frame = float(run_out([str(bare), "--frames", "500"], **HEADLESS))
    for name, ms in medians.items():
        rows.append((f"frame: {name.replace('_', ' ')}", "median <= 2 ms", f"{ms:.2f} ms", f"{bare_frame:.2f} ms",
                     ms <= 2))
    for name in missing:
        rows.append((f"frame: {name.replace('_', ' ')}", "median <= 2 ms", "not in this build", "", None))

    # Memory: 100 distinct levels in one headless run.
    mem = peak_mb([str(bench), "--levels-memory", "100"], **HEADLESS)
    bare_mem = peak_mb([str(bare), "--startup"], **HEADLESS)
    rows.append(("peak resident, 100 distinct levels (headless)", "< 80 MB", f"{mem:.1f} MB", f"{bare_mem:.1f} MB",
                 mem < 80))

    # Start-up to the first frame, headless (dummy video driver) and in a window.
    # On the data folder of an earlier run, as a returning player starts.
    data = tempfile.mkdtemp()
    startup = build / "quorvik_startup"
    run_out([str(startup), "headless", data], **HEADLESS)
    head, bare_head = startup_ms([str(startup), "headless", data], [str(bare), "--startup"], **HEADLESS)
    rows.append(("start-up to first frame, headless", "<= 1.5 x bare", f"{head:.1f} ms ({head / bare_head:.2f} x)",
                 f"{bare_head:.1f} ms", head <= 1.5 * bare_head))
    xvfb, display = start_xvfb()
    try:
        win, bare_win = startup_ms([str(startup), "window", data], [str(bare), "--startup"], DISPLAY=display)
        rows.append(("start-up to first frame, window (Xvfb)", "<= 1.5 x bare",
                     f"{win:.0f} ms ({win / bare_win:.2f} x)", f"{bare_win:.0f} ms", win <= 1.5 * bare_win))
        # Idle: the language screen, still, in a window; every thread's wake-ups.
        idle = wakeups_per_s([str(game), "--window", "640x960", "--data-dir", data], DISPLAY=display)
        bare_idle = wakeups_per_s([str(bare), "--idle"], DISPLAY=display)
        rows.append(("wake-ups per second, still screen in a window", "<= 1", f"{idle:.1f}", f"{bare_idle:.1f}",
                     idle <= 1))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(data, ignore_errors=True)

    if not args.skip_assets:
        files, differ = two_asset_builds(build)
        rows.append(("asset builds from scratch, files that differ", "0", f"{differ} of {files}", "", differ == 0))

    print("| figure | goal | Quorvik | bare SDL2 |")
    print("|---|---|---|---|")
    for what, goal, ours, theirs, ok in rows:
        mark = "" if ok is None else (" ✓" if ok else " ✗")
        print(f"| {what} | {goal} | {ours}{mark} | {theirs} |")
    return 0 if all(r[4] is not False for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
