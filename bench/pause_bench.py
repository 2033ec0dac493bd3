#!/usr/bin/env python3
"""Pause benchmark: what a full-screen run costs while it draws and while nobody can see it.

The frame-report build runs full screen at 480 x 270 on a private Xvfb; the same run is
measured alternately while drawing and while the X server's screen saver is active
(xset s activate), so both figures of a round come from the same moments of a shared
machine. Prints frames per second and CPU seconds per wall second of each state, their
medians over the rounds and the ratio; nothing passes or fails on time.

Usage: pause_bench.py BUILD_DIR [--seconds S] [--rounds N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

from process_bench import Run, frame_lines, xvfb
from velmorant_testing.processes import cpu_seconds

SIZE = (480, 270)


def measure(run, seconds):
    """(frames per second, CPU seconds per wall second) over the next `seconds`."""
    frames_before = len(frame_lines(run.stderr()))
    cpu_before = cpu_seconds(run.proc.pid)
    start = time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - start
    cpu = cpu_seconds(run.proc.pid) - cpu_before
    frames = len(frame_lines(run.stderr())) - frames_before
    return frames / wall, cpu / wall


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=3.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    exe = os.path.join(args.build, "tests", "e2e", "velmorant_frame_report")
    server = xvfb(*SIZE)
    drawing, blanked = [], []
    try:
        run = Run([exe, "/s"], server.display)
        run.wait_for("frame 1 ")
        env = dict(os.environ, DISPLAY=server.display)
        for _ in range(args.rounds):
            time.sleep(0.5)
            drawing.append(measure(run, args.seconds))
            subprocess.run(["xset", "s", "activate"], env=env, check=True)
            time.sleep(0.5)
            blanked.append(measure(run, args.seconds))
            subprocess.run(["xset", "s", "reset"], env=env, check=True)
        run.end()
    finally:
        server.close()
    print("Pause benchmark, full screen %d x %d, %d rounds of %.1f s each state"
          % (SIZE + (args.rounds, args.seconds)))
    print("%-10s %14s %14s" % ("state", "frames/s", "CPU s/s"))
    for name, figures in (("drawing", drawing), ("blanked", blanked)):
        for fps, cpu in figures:
            print("%-10s %14.2f %14.3f" % (name, fps, cpu))
    cpu_drawing = statistics.median(c for _, c in drawing)
    cpu_blanked = statistics.median(c for _, c in blanked)
    print("median CPU s/s: drawing %.3f, blanked %.3f; blanked / drawing = %.4f"
          % (cpu_drawing, cpu_blanked, cpu_blanked / cpu_drawing if cpu_drawing else 0.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
