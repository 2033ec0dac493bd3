#!/usr/bin/env python3
"""End-to-end checks of a full-screen run on a desktop of two monitors.

Usage: multi_monitor_e2e.py --exe PATH CASE

Each case starts its own Xorg with the dummy video driver and tests/e2e/xorg-dummy.conf:
DUMMY0 800x600 at (0, 0), the primary monitor, and DUMMY1 640x480 at (800, 0). The server
picks a free display number itself (-displayfd). Everything else (namespaces, launching,
screenshots, input) is the single-monitor end-to-end script's.
"""
import argparse
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import velmorant_e2e as e2e  # noqa: E402
from casemain import Skipped, cases_in, run_case  # noqa: E402
from velmorant_e2e import Failure, check, pixel  # noqa: E402

CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "xorg-dummy.conf")
# (x, y, width, height) of each monitor as the configuration sets them up.
MONITORS = ((0, 0, 800, 600), (800, 0, 640, 480))
PROGRAM = None  # the program the "program" case runs
SKY = (0.338 * 255, 0.581 * 255, 0.841 * 255)  # the sky colour at the top of the ocean


class DummySession(e2e.Session):
    """A session whose X server is Xorg with two dummy monitors instead of Xvfb."""

    def __init__(self):
        super().__init__(size=(1440, 600))

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xorg", "-displayfd", str(write_fd), "-config", CONFIG, "-noreset",
             "-nolisten", "tcp", "-logfile", os.path.join(self.tmp, "xorg.log")],
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=e2e.die_with_parent)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_fd], [], [], max(deadline - time.monotonic(), 0))
            chunk = os.read(read_fd, 32) if ready else b""
            if not chunk:
                os.close(read_fd)
                log = os.path.join(self.tmp, "xorg.log")
                tail = open(log, errors="replace").read()[-2000:] if os.path.exists(log) else ""
                raise Failure("Xorg did not report a display within 15 s; log: %s" % tail)
            number += chunk
        os.close(read_fd)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def xrandr(self, *args):
        code, out = self.x("xrandr", *args)
        check(code == 0, "xrandr %s failed: %s" % (" ".join(args), out))

    def started_on_all(self, count, *args):
        """Launches velmorant and waits until `count` windows show a drawn frame."""
        proc = self.launch(*args)
        self.wait_for_windows(count, proc_alive=[proc])
        deadline = time.monotonic() + e2e.WINDOW_WAIT
        while not all(sky_at_top(self.screenshot(), m) for m in MONITORS[:count]):
            check(proc.poll() is None, "velmorant ended (code %s) before drawing; stderr: %r"
                  % (proc.returncode, self.output(proc)[1]))
            check(time.monotonic() < deadline, "no frame on every monitor within %ds"
                  % e2e.WINDOW_WAIT)
            time.sleep(0.2)
        time.sleep(0.5)
        check(proc.poll() is None, "velmorant ended by itself")
        return proc

    def window_geometries(self):
        return sorted(self.geometry(w)[:4] for w in self.windows())


def sky_at_top(shot, monitor):
    x, y, w, _ = monitor
    top = pixel(shot, x + w // 2, y)
    return all(abs(a - b) <= 8 for a, b in zip(top, SKY))


def horizon_row(shot, monitor):
    """The row of the monitor's middle half whose pixels are brightest on average: the
    haze along the horizon."""
    x, y, w, h = monitor

    def brightness(row):
        return sum(sum(pixel(shot, px, row)) for px in range(x, x + w, 4))
    return max(range(y + h // 4, y + h * 3 // 4), key=brightness) - y


def check_ocean(shot, monitor, what):
    x, y, w, h = monitor
    top = pixel(shot, x + w // 2, y)
    check(sky_at_top(shot, monitor), "%s: top-centre pixel %s, expected about %s"
          % (what, top, tuple(round(c) for c in SKY)))
    row = horizon_row(shot, monitor)
    check(abs(row - h // 2) <= h // 40, "%s: horizon at row %d of %d" % (what, row, h))
    for py in (y + h * 3 // 4, y + h - 1):
        for px in (x, x + w // 2, x + w - 1):
            r, g, b = pixel(shot, px, py)
            check(r + g + b > 30 and b > r, "%s: sea pixel at %d,%d is %s"
                  % (what, px, py, (r, g, b)))


def wait_for_ocean(s, proc, monitors, what):
    """Waits until one screenshot passes check_ocean on every monitor in `monitors`; returns
    it. A change of the screen layout can leave stale or shifted pixels on the screen until the
    windows' next frames, which a software-drawn frame on a busy machine can take seconds to
    bring."""
    deadline = time.monotonic() + e2e.WINDOW_WAIT
    while True:
        check(proc.poll() is None, "%s: the program ended (code %s)" % (what, proc.returncode))
        shot = s.screenshot()
        try:
            for i, monitor in enumerate(monitors):
                check_ocean(shot, monitor, "%s, monitor %d" % (what, i))
            return shot
        except Failure:
            if time.monotonic() >= deadline:
                raise
        time.sleep(0.3)


# -- cases ---------------------------------------------------------------------


def case_every_monitor_draws_ocean():
    """A full-screen run (no switch, /s, -root) covers both monitors, each window at its
    monitor's place and size with the horizon across its own middle; a key ends it with 0."""
    for args in ((), ("/s",), ("-root",)):
        with DummySession() as s:
            proc = s.started_on_all(2, *args)
            check(s.window_geometries() == sorted(MONITORS),
                  "%r: windows %s" % (args, s.window_geometries()))
            shot = s.screenshot()
            for i, monitor in enumerate(MONITORS):
                check_ocean(shot, monitor, "%r, monitor %d" % (args, i))
            s.end_with_key(proc)
            check(s.output(proc)[1] == "", "stderr: %r" % s.output(proc)[1])


def case_click_on_second_monitor_ends_run():
    """A mouse button on the second monitor's window ends the run with 0; moving the mouse
    over it and turning the wheel there do not."""
    with DummySession() as s:
        proc = s.started_on_all(2)
        s.xdotool("mousemove", "1100", "200")
        s.xdotool("click", "4")
        s.still_running(proc, 1.0, "motion and wheel on the second monitor")
        s.xdotool("click", "1")
        s.expect_exit_within(proc, e2e.EXIT_LIMIT + 5, "click on the second monitor")


def case_monitors_added_and_removed():
    """A monitor added during the run is left alone; one turned off has its window closed
    while the primary goes on drawing; the run still ends with 0 on a key."""
    with DummySession() as s:
        proc = s.started_on_all(2)
        s.xrandr("--addmode", "DUMMY2", "640x480")
        s.xrandr("--output", "DUMMY2", "--mode", "640x480", "--right-of", "DUMMY1")
        s.still_running(proc, 1.5, "after adding DUMMY2")
        check(s.window_geometries() == sorted(MONITORS),
              "windows after adding DUMMY2: %s" % s.window_geometries())
        wait_for_ocean(s, proc, MONITORS, "after adding DUMMY2")

        s.xrandr("--output", "DUMMY1", "--off")
        deadline = time.monotonic() + 10
        while len(s.windows()) != 1:
            check(proc.poll() is None, "velmorant ended (code %s) when DUMMY1 went off; "
                  "stderr: %r" % (proc.returncode, s.output(proc)[1]))
            check(time.monotonic() < deadline, "DUMMY1's window still open 10 s after it "
                  "went off: %d windows" % len(s.windows()))
            time.sleep(0.1)
        s.still_running(proc, 1.0, "after turning DUMMY1 off")
        check(s.window_geometries() == [MONITORS[0]],
              "windows after turning DUMMY1 off: %s" % s.window_geometries())
        # The primary window still draws new frames (the sea moves; on a busy machine a
        # software-drawn frame can take a few seconds).
        before = wait_for_ocean(s, proc, MONITORS[:1], "primary after DUMMY1 went off")
        _, _, w, h = MONITORS[0]
        deadline = time.monotonic() + e2e.WINDOW_WAIT
        while True:
            time.sleep(0.3)
            after = s.screenshot()
            if any(pixel(before, px, py) != pixel(after, px, py)
                   for py in range(h // 2, h, 16) for px in range(0, w, 16)):
                break
            check(time.monotonic() < deadline, "the primary window no longer draws")
        s.xrandr("--output", "DUMMY2", "--off")
        s.still_running(proc, 1.0, "after turning DUMMY2 off")
        s.end_with_key(proc)
        check(s.output(proc)[1] == "", "stderr: %r" % s.output(proc)[1])


def case_program():
    """Runs the --program given (a test program that needs two monitors) on the
    two-monitor server; it passes when the program ends with 0."""
    check(PROGRAM, "no --program given")
    with DummySession() as s:
        result = subprocess.run([PROGRAM], env=s.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=120)
        sys.stdout.write(result.stdout.decode(errors="replace"))
        check(result.returncode == 0, "%s ended with %d" % (PROGRAM, result.returncode))


CASES = cases_in(globals())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--program")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    global PROGRAM
    e2e.EXE = os.path.abspath(args.exe)
    PROGRAM = args.program and os.path.abspath(args.program)
    return run_case(args.case, CASES, passed="PASS", precheck=precheck)


def precheck():
    require_root()
    e2e.require_tools("Xorg", "xrandr", "xdotool", "xwininfo", "import")


def require_root():
    if os.geteuid() != 0:
        # Xorg takes a configuration file of our own only from root.
        raise Skipped("the dummy-driver Xorg needs root")


if __name__ == "__main__":
    sys.exit(main())
