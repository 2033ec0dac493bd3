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
import select
import statistics
import subprocess
import sys
import tempfile
import time

CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e",
                      "xorg-dummy.conf")


def start_xorg(logfile):
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xorg", "-displayfd", str(write_fd), "-config", os.path.abspath(CONFIG), "-noreset",
         "-nolisten", "tcp", "-logfile", logfile],
        pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    deadline = time.monotonic() + 15
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_fd], [], [], 1)
        chunk = os.read(read_fd, 32) if ready else b""
        if ready and not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.endswith(b"\n"):
        proc.kill()
        raise RuntimeError("Xorg did not start; see %s" % logfile)
    return proc, ":" + number.decode().strip()


def xrandr(env, *args):
    subprocess.run(["xrandr"] + list(args), env=env, check=True, timeout=30)


def stderr_lines(proc, deadline):
    """The complete lines a process writes on standard error, as they come, until it closes
    the stream or the monotonic clock reaches `deadline`."""
    buffered = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([proc.stderr], [], [], 1)
        if not ready:
            continue
        chunk = os.read(proc.stderr.fileno(), 65536)
        if not chunk:
            return
        buffered += chunk
        *lines, buffered = buffered.split(b"\n")
        for line in lines:
            yield line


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
    xorg, display = start_xorg(os.path.join(tmp, "xorg.log"))
    env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", XDG_RUNTIME_DIR=tmp)
    two, one = [], []
    try:
        for _ in range(args.runs):
            # Two monitors, then one of the same pixel count, alternately.
            xrandr(env, "--output", "DUMMY0", "--mode", "800x600", "--primary",
                   "--output", "DUMMY1", "--mode", "640x480", "--right-of", "DUMMY0")
            two.append(frame_rate(exe, env, args.seconds))
            if not one:
                xrandr(env, "--newmode", "1312x600", "60", "1312", "1320", "1330", "1340",
                       "600", "601", "602", "603")
                xrandr(env, "--addmode", "DUMMY0", "1312x600")
            xrandr(env, "--output", "DUMMY1", "--off",
                   "--output", "DUMMY0", "--mode", "1312x600", "--primary")
            one.append(frame_rate(exe, env, args.seconds))
    finally:
        xorg.kill()
        xorg.wait()
    a, b = statistics.median(one), statistics.median(two)
    print("multi-monitor, unpaced, 787200 pixels a frame, median of %d runs:" % args.runs)
    print("  one monitor 1312x600:          %7.1f frames/s" % a)
    print("  two monitors 800x600+640x480:  %7.1f frames/s" % b)
    print("  two / one:                     %7.3f" % (b / a))
    return 0


if __name__ == "__main__":
    sys.exit(main())
