#!/usr/bin/env python3
"""Velmorant.scr on a desktop of two monitors, under Wine on an Xorg with the dummy driver.

Usage: multi_monitor_wine.py --build DIR CASE

The X server is the Linux multi-monitor tests' (tests/e2e/xorg-dummy.conf: DUMMY0 800x600 at
(0, 0), the primary, and DUMMY1 640x480 at (800, 0)); Wine, the prefix and the Win32 test
driver are the other Wine tests'.
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)
import multi_monitor_e2e as mm  # noqa: E402
import velmorant_wine as vw  # noqa: E402
from casemain import cases_in, run_case  # noqa: E402
from velmorant_e2e import check  # noqa: E402


class WineDummySession(vw.WineSession):
    """Wine on the two-monitor Xorg."""
    _start_xvfb = mm.DummySession._start_xvfb

    def __init__(self):
        super().__init__(size=(1440, 600))

    def xrandr(self, *args):
        code, out = self.x("xrandr", *args)
        check(code == 0, "xrandr %s failed: %s" % (" ".join(args), out))

    def started_on_all(self):
        """Starts Velmorant.scr /s and waits for its ocean on both monitors."""
        proc = self.start("app/Velmorant.scr", "/s")
        self.wait_for_window(proc)
        deadline = time.monotonic() + vw.WINDOW_WAIT
        while True:
            shot = self.screenshot()
            if all(mm.sky_at_top(shot, m) for m in mm.MONITORS):
                break
            check(proc.poll() is None, "ended before drawing: %r" % self.events(proc))
            check(time.monotonic() < deadline, "no ocean on both monitors within %ds; "
                  "windows %r" % (vw.WINDOW_WAIT, self.windows_of(proc)))
            time.sleep(0.3)
        time.sleep(0.5)
        check(proc.poll() is None, "ended by itself: %r" % self.events(proc))
        return proc

    def expect_end(self, proc, what):
        code = self.finish(proc, vw.EXIT_LIMIT + 10, what)
        check(code == 0, "%s: exit code %d" % (what, code))
        check(self.boxes(proc) == [], "%s: message boxes %r" % (what, self.boxes(proc)))


def case_every_monitor_draws_ocean():
    """/s covers both monitors, each window at its monitor's size with the horizon across
    its own middle; a key ends the run with 0."""
    with WineDummySession() as s:
        proc = s.started_on_all()
        sizes = sorted(size for _, size in s.windows_of(proc))
        check(sizes == ["640x480", "800x600"], "windows %r" % s.windows_of(proc))
        shot = s.screenshot()
        for i, monitor in enumerate(mm.MONITORS):
            mm.check_ocean(shot, monitor, "monitor %d" % i)
        s.xdotool("key", "space")
        s.expect_end(proc, "a key")


def case_click_on_second_monitor_ends_run():
    """Motion and the wheel on the second monitor keep it running; a click there ends it."""
    with WineDummySession() as s:
        proc = s.started_on_all()
        s.xdotool("mousemove", "1100", "200")
        s.xdotool("click", "4")
        s.still_running(proc, 1.5, "motion and wheel on the second monitor")
        s.xdotool("click", "1")
        s.expect_end(proc, "a click on the second monitor")


def case_monitors_added_and_removed():
    """A monitor added, then one turned off during the run: it goes on drawing on the
    primary monitor and still ends with 0 on a key."""
    with WineDummySession() as s:
        proc = s.started_on_all()
        s.xrandr("--addmode", "DUMMY2", "640x480")
        s.xrandr("--output", "DUMMY2", "--mode", "640x480", "--right-of", "DUMMY1")
        s.still_running(proc, 2.0, "after adding DUMMY2")
        s.xrandr("--output", "DUMMY1", "--off")
        s.still_running(proc, 3.0, "after turning DUMMY1 off")
        mm.wait_for_ocean(s, proc, mm.MONITORS[:1], "primary after DUMMY1 went off")
        check(s.boxes(proc) == [], "message boxes %r" % s.boxes(proc))
        s.xdotool("mousemove", "400", "300")
        s.xdotool("key", "space")
        s.expect_end(proc, "a key after the monitors changed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--frame-tool")
    parser.add_argument("--objdump")
    parser.add_argument("case")
    args = parser.parse_args()
    vw.BUILD = os.path.abspath(args.build)
    return run_case(args.case, cases_in(globals()), precheck=mm.require_root)


if __name__ == "__main__":
    sys.exit(main())
