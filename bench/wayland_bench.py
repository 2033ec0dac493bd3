#!/usr/bin/env python3
"""Wayland benchmark: a full-screen run under a headless sway against the X11 run on Xvfb at
the same size (480 x 270), in one run.

Both runs of the product (`velmorant --fps`) are started, then measured in turns: while one is
measured the other is stopped (SIGSTOP), so each round's two figures come from neighbouring
moments of a shared machine. Prints, per round and as medians, the frames per second that the
run reports (its --fps lines, the first one after each resume left out) and the CPU seconds
per wall second of its process; nothing passes or fails on time. Needs root (sway runs as a
user the benchmark creates) and a build configured with -DVELMORANT_WAYLAND=ON.

Usage: wayland_bench.py BUILD_DIR [--seconds S] [--rounds N]
"""
import argparse
import os
import re
import signal
import statistics
import sys
import time

from velmorant_testing import session as x11_session
from velmorant_testing.processes import cpu_seconds
from velmorant_testing.wayland import OUTPUT, Sway

FPS_LINE = re.compile(r"^([0-9.]+) fps, ", re.M)


def fps_figures(text):
    return [float(m) for m in FPS_LINE.findall(text)]


def measure(pid, read_stderr, seconds):
    """(frames per second, CPU seconds per wall second) of `pid` over the next `seconds`,
    after it was resumed; the frame rate is the median of its --fps lines in that time but
    the first."""
    os.kill(pid, signal.SIGCONT)
    lines_before = len(fps_figures(read_stderr()))
    cpu_before = cpu_seconds(pid)
    start = time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - start
    cpu = cpu_seconds(pid) - cpu_before
    os.kill(pid, signal.SIGSTOP)
    lines = fps_figures(read_stderr())[lines_before + 1:]
    return (statistics.median(lines) if lines else 0.0), cpu / wall


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    exe = os.path.abspath(os.path.join(args.build, "app", "velmorant"))
    x11_session.options.exe = exe
    figures = {"wayland": [], "x11": []}
    with Sway(exe, outputs=1) as sway, x11_session.Session(size=OUTPUT) as xs:
        wayland = sway.launch("--fps")
        sway.wait_for_ocean(wayland, sorted(sway.outputs()), "benchmark run")
        os.kill(wayland.pid, signal.SIGSTOP)
        x11 = xs.launch("--fps")
        xs.wait_for_ocean_on(x11, [(0, 0) + OUTPUT], "benchmark run")
        os.kill(x11.pid, signal.SIGSTOP)
        runs = {
            "wayland": (wayland.pid, lambda: sway.log(wayland.log_name, tail=None)),
            "x11": (x11.pid, lambda: xs.output(x11)[1]),
        }
        for _ in range(args.rounds):
            for name, (pid, read) in runs.items():
                figures[name].append(measure(pid, read, args.seconds))
        for pid, _ in runs.values():
            os.kill(pid, signal.SIGCONT)
            os.kill(pid, signal.SIGTERM)
    print("Wayland benchmark, full screen %d x %d, %d rounds of %.1f s each"
          % (OUTPUT + (args.rounds, args.seconds)))
    print("%-28s %12s %12s" % ("run", "frames/s", "CPU s/s"))
    label = {"wayland": "Wayland (headless sway)", "x11": "X11 (Xvfb)"}
    for name in ("wayland", "x11"):
        for fps, cpu in figures[name]:
            print("%-28s %12.2f %12.3f" % (label[name], fps, cpu))
    for name in ("wayland", "x11"):
        print("median %-21s %12.2f %12.3f"
              % (label[name], statistics.median(f for f, _ in figures[name]),
                 statistics.median(c for _, c in figures[name])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
