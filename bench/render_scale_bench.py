#!/usr/bin/env python3
"""Render-scale benchmark: the real executable full screen with --fps (no vertical sync on
these servers, so the frame pacer holds the loop to 60 Hz), side by side with the benchmark
build whose render scale stays at 1, at 480 x 270, at 1280 x 720 (Xvfb) and on two monitors
(800 x 600 and 640 x 480 on an Xorg with the dummy driver, as root only).

For each: frames per second of both builds over the last reports of a run, the scale the
adaptive build settled on, its GPU time per frame, and the picture quality at that scale: the
frame tool's frame at the settled scale against its exact frame (same size, t = 20), as PSNR
in dB over the RGB channels; the two pictures are kept for a look. With --before, the same
figures of another build's adaptive executable (an earlier version of the code, laid out like a
build tree: app/velmorant, tools/velmorant_frame) in the same run, for a comparison side by
side on a shared, noisy machine. Then the scale a 160 x 90 (and a 64 x 36) run settles at
under an emulated driver whose swap is queued and whose next glFinish waits for the flip (the
driver shim of the tests, tests/e2e/velmorant_driver_shim), without and with that driver.
Prints figures only; nothing passes or fails on time.

Usage: render_scale_bench.py BUILD_DIR [--seconds S] [--keep DIR] [--before BUILD_DIR]
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile
import time

from velmorant_testing import xserver
from velmorant_testing.processes import stderr_lines
from velmorant_testing.x11 import XClient

# "14.2 fps, scale 0.500, GPU 68.31 ms/frame; monitor 2: scale 0.600, GPU 30.10 ms/frame"
LINE = re.compile(r"^([0-9.]+) fps, (.*)$")
WINDOW = re.compile(r"scale ([0-9.]+), GPU ([0-9.]+|-) ms/frame")


def shim_path(build):
    return os.path.join(build, "tests", "e2e", "libvelmorant_driver_shim.so")


def fps_lines(exe, env, seconds):
    """The --fps lines of a full-screen run: at least `seconds` after its first line and at
    least four lines (a slow build prints one every few seconds)."""
    proc = subprocess.Popen([exe, "-root", "--fps"], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    lines = []
    first = None
    try:
        for raw in stderr_lines(proc, time.monotonic() + seconds + 120):
            match = LINE.match(raw.decode(errors="replace"))
            if match:
                first = first if first is not None else time.monotonic()
                windows = [(float(s), None if g == "-" else float(g))
                           for s, g in WINDOW.findall(match.group(2))]
                lines.append((float(match.group(1)), windows))
            if first is not None and time.monotonic() - first >= seconds and len(lines) >= 4:
                break
    finally:
        proc.kill()
        proc.wait()
    if len(lines) < 3:
        raise RuntimeError("%s printed %d --fps lines" % (exe, len(lines)))
    return lines


def settled(lines):
    """Mean frames per second over the last half of the lines, and the last line's windows."""
    tail = lines[len(lines) // 2:]
    return sum(fps for fps, _ in tail) / len(tail), lines[-1][1]


def read_png(path, tmp):
    ppm = os.path.join(tmp, "picture.ppm")
    subprocess.run(["convert", path, ppm], check=True, timeout=60)
    with open(ppm, "rb") as f:
        data = f.read()
    magic, width, height, maxval, pixels = data.split(maxsplit=4)
    assert magic == b"P6" and maxval == b"255"
    return int(width), int(height), pixels


def psnr(a, b):
    squared = sum((x - y) ** 2 for x, y in zip(a[2], b[2]))
    if squared == 0:
        return math.inf
    return 10 * math.log10(255 ** 2 / (squared / len(a[2])))


def frame(build, env, width, height, scale, path):
    subprocess.run([os.path.join(build, "tools", "velmorant_frame"), str(width), str(height),
                    "20", path, "%.3f" % scale], env=env, check=True, timeout=300,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def quality(build, env, width, height, scale, keep, name):
    exact = os.path.join(keep, "%s_exact.png" % name)
    scaled = os.path.join(keep, "%s_scale_%.3f.png" % (name, scale))
    frame(build, env, width, height, 1.0, exact)
    frame(build, env, width, height, scale, scaled)
    return psnr(read_png(exact, keep), read_png(scaled, keep))


def adaptive_figures(build, env, seconds, keep, name, sizes):
    """Frames per second of the build's adaptive executable and, per window, its settled
    scale, GPU time and the PSNR of the build's own picture at that scale."""
    fps, windows = settled(fps_lines(os.path.join(build, "app", "velmorant"), env, seconds))
    rows = []
    for i, (width, height) in enumerate(sizes):
        scale, gpu = windows[i]
        rows.append((width, height, scale, gpu,
                     quality(build, env, width, height, scale, keep, "%s_%d" % (name, i + 1))))
    return fps, rows


def layout_figures(build, env, seconds, keep, name, sizes, before=None):
    fixed = settled(fps_lines(os.path.join(build, "bench", "velmorant_fixed_scale"), env,
                              seconds))
    builds = [("this build", build)] + ([("before", before)] if before else [])
    return fixed, [(label, adaptive_figures(b, env, seconds, keep, "%s_%s" % (name, label[:4]),
                                            sizes)) for label, b in builds]


def report(title, figures):
    (fixed_fps, fixed_windows), adaptive = figures
    print("%s:" % title)
    print("  scale 1 (fixed build): %6.2f frames/s, GPU ms/frame %s"
          % (fixed_fps, ", ".join("%.1f" % g if g is not None else "-"
                                  for _, g in fixed_windows)))
    for label, (fps, rows) in adaptive:
        print("  adaptive, %-10s %6.2f frames/s, %5.2f x the fixed build"
              % (label + ":", fps, fps / fixed_fps))
        for width, height, scale, gpu, db in rows:
            print("    %4dx%-4d settled scale %.3f, GPU ms/frame %s, PSNR %s dB"
                  % (width, height, scale, "%.1f" % gpu if gpu is not None else "-",
                     "inf" if math.isinf(db) else "%.1f" % db))


def vsync_figures(build, keep, seconds, before, size):
    """The settled scale of a run of `size` without and with the emulated vertical sync."""
    shim = shim_path(build)
    if not os.path.exists(shim):
        print("emulated vertical sync: skipped (no %s)" % shim)
        return
    xvfb = xserver.xvfb(size, os.path.join(keep, "xvfb.log"))
    try:
        env = xserver.client_env(xvfb.display, keep)
        print("%d x %d under an emulated driver whose swap is queued (the next glFinish "
              "waits for the flip):" % size)
        for label, b in [("this build", build)] + ([("before", before)] if before else []):
            for driver, extra in (("plain", {}),
                                  ("vsync", {"LD_PRELOAD": shim,
                                             "VELMORANT_SHIM_VSYNC": "finish"})):
                lines = fps_lines(os.path.join(b, "app", "velmorant"), dict(env, **extra),
                                  seconds)
                fps, windows = settled(lines)
                print("  %-10s %-5s settled scale %.3f, %5.1f frames/s"
                      % (label, driver, windows[0][0], fps))
    finally:
        xvfb.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=6.0)
    parser.add_argument("--keep", help="folder for the pictures (default: a temporary one)")
    parser.add_argument("--before", help="another build tree to compare with")
    args = parser.parse_args()
    keep = args.keep or tempfile.mkdtemp(prefix="velmorant-scale-bench-")
    os.makedirs(keep, exist_ok=True)
    print("render scale: full screen, no vertical sync (pacer at 60 Hz), runs of %.0f s; "
          "pictures in %s" % (args.seconds, keep))
    for width, height in ((480, 270), (1280, 720)):
        xvfb = xserver.xvfb((width, height), os.path.join(keep, "xvfb.log"))
        try:
            env = xserver.client_env(xvfb.display, keep)
            figures = layout_figures(args.build, env, args.seconds, keep,
                                     "%dx%d" % (width, height), [(width, height)], args.before)
        finally:
            xvfb.close()
        report("%d x %d" % (width, height), figures)
    # 64 x 36 as well: on a busy machine a 160 x 90 frame may not fit even without the driver.
    for size in ((160, 90), (64, 36)):
        vsync_figures(args.build, keep, args.seconds, args.before, size)
    if os.geteuid() != 0:
        print("two monitors: skipped (the dummy-driver Xorg needs root)")
        return 0
    xorg = xserver.xorg_dummy(os.path.join(keep, "xorg.log"))
    try:
        env = xserver.client_env(xorg.display, keep)
        XClient(env, keep).xrandr("--output", "DUMMY0", "--mode", "800x600", "--primary",
                                  "--output", "DUMMY1", "--mode", "640x480",
                                  "--right-of", "DUMMY0")
        figures = layout_figures(args.build, env, args.seconds, keep, "two_monitors",
                                 [(800, 600), (640, 480)], args.before)
    finally:
        xorg.close()
    report("two monitors, 800 x 600 + 640 x 480", figures)
    return 0


if __name__ == "__main__":
    sys.exit(main())
