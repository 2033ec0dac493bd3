#!/usr/bin/env python3
"""Multi-monitor benchmark: frames per second of a full-screen run on two monitors against one
monitor of the same total pixel count, on an Xorg with the dummy driver (no vertical sync).

Two monitors: 800 x 600 and 640 x 480 (787 200 pixels, tests/e2e/xorg-dummy.conf). One
monitor: 1312 x 600 (787 200 pixels), made on the same server with xrandr. The unpaced build
of the screensaver runs on each layout in turn, several times; the figures are the median
frame rates and their ratio, so the cost of the second window beyond its pixels shows.
Prints figures only; nothing passes or fails on time. Needs root (Xorg with our config).

Usage: multi_monitor_bench.py BUILD_DIR [--seconds S] [--runs N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from velmorant_testing import xserver
from velmorant_testing.processes import stderr_lines
from velmorant_testing.x11 import XClient


def frame_rate(exe, env, seconds):
    """Frames per second of one run, counted from its first frame for `seconds`."""
    proc = subprocess.Popen([exe, "-root"], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    times = []
    try:
        for line in stderr_lines(proc, time.monotonic() + 60):
            words = line.split()
            if len(words) == 4 and words[0] == b"frame":
                times.append(float(words[3]))
            if times and times[-1] - times[0] >= seconds:
                break
    finally:
        proc.kill()
        proc.wait()
    if len(times) < 2:
        raise RuntimeError("fewer than two frames")
    return (len(times) - 1) / (times[-1] - times[0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("multi-monitor benchmark: skipped (the dummy-driver Xorg needs root)")
        return 0
    exe = os.path.join(args.build, "bench", "velmorant_unpaced_report")
    tmp = tempfile.mkdtemp(prefix="velmorant-bench-")
    xorg = xserver.xorg_dummy(os.path.join(tmp, "xorg.log"))
    env = xserver.client_env(xorg.display, tmp)
    xrandr = XClient(env, tmp).xrandr
    two, one = [], []
    try:
        for _ in range(args.runs):
            # Two monitors, then one of the same pixel count, alternately.
            xrandr("--output", "DUMMY0", "--mode", "800x600", "--primary",
                   "--output", "DUMMY1", "--mode", "640x480", "--right-of", "DUMMY0")
            two.append(frame_rate(exe, env, args.seconds))
            if not one:
                xrandr("--newmode", "1312x600", "60", "1312", "1320", "1330", "1340",
                       "600", "601", "602", "603")
                xrandr("--addmode", "DUMMY0", "1312x600")
            xrandr("--output", "DUMMY1", "--off",
                   "--output", "DUMMY0", "--mode", "1312x600", "--primary")
            one.append(frame_rate(exe, env, args.seconds))
    finally:
        xorg.close()
        shutil.rmtree(tmp, ignore_errors=True)
    a, b = statistics.median(one), statistics.median(two)
    print("multi-monitor, unpaced, 787200 pixels a frame, median of %d runs:" % args.runs)
    print("  one monitor 1312x600:          %7.1f frames/s" % a)
    print("  two monitors 800x600+640x480:  %7.1f frames/s" % b)
    print("  two / one:                     %7.3f" % (b / a))
    return 0


if __name__ == "__main__":
    sys.exit(main())
