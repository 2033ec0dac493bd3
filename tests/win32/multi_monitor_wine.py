#!/usr/bin/env python3
"""Velmorant.scr on a desktop of two monitors, under Wine on an Xorg with the dummy driver.

Usage: multi_monitor_wine.py --build DIR CASE

The X server is the Linux multi-monitor tests' (tests/e2e/xorg-dummy.conf: DUMMY0 800x600 at
(0, 0), the primary, and DUMMY1 640x480 at (800, 0)); Wine, the prefix and the Win32 test
driver are the other Wine tests'.
"""
import sys
import time

from velmorant_testing.cases import check
from velmorant_testing.pictures import check_ocean, sky_at_top
from velmorant_testing.wine import EXIT_LIMIT, WINDOW_WAIT, WineSession, wine_main
from velmorant_testing.xserver import DUMMY_MONITORS as MONITORS
from velmorant_testing.xserver import require_root


def started_on_all(s):
    """Starts Velmorant.scr /s and waits for its ocean on both monitors."""
    proc = s.start("app/Velmorant.scr", "/s")
    s.wait_for_window(proc)
    deadline = time.monotonic() + WINDOW_WAIT
    while True:
        shot = s.screenshot()
        if all(sky_at_top(shot, m) for m in MONITORS):
            break
        check(proc.poll() is None, "ended before drawing: %r" % s.events(proc))
        check(time.monotonic() < deadline, "no ocean on both monitors within %ds; "
              "windows %r" % (WINDOW_WAIT, s.windows_of(proc)))
        time.sleep(0.3)
    time.sleep(0.5)
    check(proc.poll() is None, "ended by itself: %r" % s.events(proc))
    return proc


def case_every_monitor_draws_ocean():
    """/s covers both monitors, each window at its monitor's size with the horizon across
    its own middle; a key ends the run with 0."""
    with WineSession(dummy=True) as s:
        proc = started_on_all(s)
        sizes = sorted(size for _, size in s.windows_of(proc))
        check(sizes == ["640x480", "800x600"], "windows %r" % s.windows_of(proc))
        shot = s.screenshot()
        for i, monitor in enumerate(MONITORS):
            check_ocean(shot, monitor, "monitor %d" % i)
        s.xdotool("key", "space")
        s.expect_end(proc, EXIT_LIMIT + 10, "a key")


def case_click_on_second_monitor_ends_run():
    """Motion and the wheel on the second monitor keep it running; a click there ends it."""
    with WineSession(dummy=True) as s:
        proc = started_on_all(s)
        s.xdotool("mousemove", "1100", "200")
        s.xdotool("click", "4")
        s.still_running(proc, 1.5, "motion and wheel on the second monitor")
        s.xdotool("click", "1")
        s.expect_end(proc, EXIT_LIMIT + 10, "a click on the second monitor")


def case_monitors_added_and_removed():
    """A monitor added, then one turned off during the run: it goes on drawing on the
    primary monitor and still ends with 0 on a key."""
    with WineSession(dummy=True) as s:
        proc = started_on_all(s)
        s.xrandr("--addmode", "DUMMY2", "640x480")
        s.xrandr("--output", "DUMMY2", "--mode", "640x480", "--right-of", "DUMMY1")
        s.still_running(proc, 2.0, "after adding DUMMY2")
        s.xrandr("--output", "DUMMY1", "--off")
        s.still_running(proc, 3.0, "after turning DUMMY1 off")
        s.wait_for_ocean_on(proc, MONITORS[:1], "primary after DUMMY1 went off")
        check(s.boxes(proc) == [], "message boxes %r" % s.boxes(proc))
        s.xdotool("mousemove", "400", "300")
        s.xdotool("key", "space")
        s.expect_end(proc, EXIT_LIMIT + 10, "a key after the monitors changed")


if __name__ == "__main__":
    sys.exit(wine_main(globals(), precheck=require_root))
