#!/usr/bin/env python3
"""Process benchmark: the real executable on a private Xvfb (no vertical sync there).

Prints figures only; it never passes or fails on time.
- start to first frame: from the start of the frame-report build to its first paced frame;
- frames per second and CPU seconds per second at the preview's size, 152 x 112, and at a tiny
  48 x 32 (where drawing costs next to nothing), of the unpaced build (the same loop with a
  pacer that never waits: the baseline) and of the paced one;
- peak resident memory of the real executable and of a bare GLFW program that opens the same
  window and context and draws nothing, both full screen at 640 x 360.

Usage: process_bench.py BUILD_DIR [--seconds S] [--runs N]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from velmorant_testing import xserver
from velmorant_testing.processes import cpu_seconds

TMP = tempfile.mkdtemp(prefix="velmorant-bench-")


def xvfb(width, height):
    """An Xvfb of its own (the tests' starter), its log in the benchmark's temporary dir."""
    return xserver.xvfb((width, height), os.path.join(TMP, "xvfb.log"))


class Run:
    """One process on the display; stderr collected in a file."""

    def __init__(self, argv, display):
        self.tmp = tempfile.mkdtemp(dir=TMP)
        self.err_path = os.path.join(self.tmp, "stderr")
        err = open(self.err_path, "wb")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(argv, env=xserver.client_env(display, self.tmp),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=err)
        err.close()

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_for(self, text, limit=60):
        """Seconds from the start until `text` appears on standard error."""
        deadline = time.monotonic() + limit
        while text not in self.stderr():
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("%r never appeared; stderr: %r" % (text, self.stderr()[-300:]))
            time.sleep(0.002)
        return time.monotonic() - self.started

    def end(self):
        """Ends the process with SIGTERM; returns (wall seconds, resource usage)."""
        self.proc.send_signal(signal.SIGTERM)
        _, _, usage = os.wait4(self.proc.pid, 0)
        self.proc.returncode = 0
        return time.monotonic() - self.started, usage


def frame_lines(text):
    frames = []
    for line in text.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[0] == "frame":
            frames.append((int(fields[1]), float(fields[3])))
    return frames


def loop_figures(exe, size, seconds):
    """(frames per second, CPU seconds per wall second) of the running loop, start-up excluded."""
    server = xvfb(*size)
    try:
        run = Run([exe], server.display)
        run.wait_for("frame 1 ")
        time.sleep(0.5)  # past the first frames
        before = cpu_seconds(run.proc.pid)
        t0 = time.monotonic()
        time.sleep(seconds)
        cpu = cpu_seconds(run.proc.pid) - before
        wall = time.monotonic() - t0
        frames = frame_lines(run.stderr())
        run.end()
    finally:
        server.close()
    last = frames[-1]
    first = next(f for f in frames if f[1] >= last[1] - seconds)
    return (last[0] - first[0]) / (last[1] - first[1]), cpu / wall


def first_frame_seconds(exe):
    server = xvfb(640, 360)
    try:
        run = Run([exe], server.display)
        seconds = run.wait_for("frame 1 ")
        run.end()
    finally:
        server.close()
    return seconds


def peak_rss_kib(argv, ready, seconds):
    """Peak resident memory (KiB) of a process that ran `seconds` after it was ready."""
    server = xvfb(640, 360)
    try:
        run = Run(argv, server.display)
        if ready:
            run.wait_for(ready)
        time.sleep(seconds)
        _, usage = run.end()
    finally:
        server.close()
    return usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    velmorant = os.path.join(args.build, "app", "velmorant")
    report = os.path.join(args.build, "tests", "e2e", "velmorant_frame_report")
    unpaced = os.path.join(args.build, "bench", "velmorant_unpaced_report")
    bare = os.path.join(args.build, "bench", "velmorant_bare_window")
    for path in (velmorant, report, unpaced, bare):
        if not os.access(path, os.X_OK):
            print("missing %s (build the project with its tests first)" % path)
            return 2

    print("\nthe real executable on Xvfb (no vertical sync), %d runs each, medians:" % args.runs)
    starts = [first_frame_seconds(report) for _ in range(args.runs)]
    print("start to first frame, 640x360:  %.3f s  (runs: %s)"
          % (statistics.median(starts), ", ".join("%.3f" % s for s in starts)))

    print("\nthe loop over %.1f s                  frames/s   CPU s per s" % args.seconds)
    for size in ((152, 112), (48, 32)):
        for name, exe in (("no waits (unpaced build)", unpaced), ("with pacing", report)):
            figures = [loop_figures(exe, size, args.seconds) for _ in range(args.runs)]
            print("%-7s %-30s %10.1f %13.2f" % ("%dx%d" % size, name,
                                                 statistics.median(f[0] for f in figures),
                                                 statistics.median(f[1] for f in figures)))

    # The screensaver's memory after a few seconds of drawing against the bare program's.
    saver = [peak_rss_kib([velmorant], None, 3.0) for _ in range(args.runs)]
    baseline = [peak_rss_kib([bare], "ready", 3.0) for _ in range(args.runs)]
    s, b = statistics.median(saver), statistics.median(baseline)
    print("\npeak resident memory, full screen 640x360:")
    print("velmorant                      %8.1f MiB" % (s / 1024))
    print("bare GLFW window, no drawing   %8.1f MiB" % (b / 1024))
    print("ratio                          %8.2fx  (velmorant adds %.1f MiB)"
          % (s / b, (s - b) / 1024))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(TMP, ignore_errors=True)
