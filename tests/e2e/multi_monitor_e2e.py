#!/usr/bin/env python3
"""End-to-end checks of a full-screen run on a desktop of two monitors.

Usage: multi_monitor_e2e.py --exe PATH [--host X11_HOST] CASE

Each case starts its own Xorg with the dummy video driver and tests/e2e/xorg-dummy.conf:
DUMMY0 800x600 at (0, 0), the primary monitor, and DUMMY1 640x480 at (800, 0). The server
picks a free display number itself (-displayfd).
"""
import subprocess
import sys
import time

from velmorant_testing.cases import check, require_tools
from velmorant_testing.pictures import check_ocean, pixel, sky_at_top
from velmorant_testing.session import EXIT_LIMIT, WINDOW_WAIT, Session, e2e_main, options
from velmorant_testing.xserver import DUMMY_MONITORS as MONITORS
from velmorant_testing.xserver import require_root


def started_on_all(s, count, *args):
    """Launches velmorant and waits until `count` windows show a drawn frame."""
    proc = s.launch(*args)
    s.wait_for_windows(count, proc_alive=[proc])
    deadline = time.monotonic() + WINDOW_WAIT
    while not all(sky_at_top(s.screenshot(), m) for m in MONITORS[:count]):
        check(proc.poll() is None, "velmorant ended (code %s) before drawing; stderr: %r"
              % (proc.returncode, s.output(proc)[1]))
        check(time.monotonic() < deadline, "no frame on every monitor within %ds"
              % WINDOW_WAIT)
        time.sleep(0.2)
    time.sleep(0.5)
    check(proc.poll() is None, "velmorant ended by itself")
    return proc


def window_geometries(s):
    return sorted(s.geometry(w)[:4] for w in s.windows())


# -- cases ---------------------------------------------------------------------


def case_every_monitor_draws_ocean():
    """A full-screen run (no switch, /s, -root) covers both monitors, each window at its
    monitor's place and size with the horizon across its own middle; a key ends it with 0."""
    for args in ((), ("/s",), ("-root",)):
        with Session(dummy=True) as s:
            proc = started_on_all(s, 2, *args)
            check(window_geometries(s) == sorted(MONITORS),
                  "%r: windows %s" % (args, window_geometries(s)))
            shot = s.screenshot()
            for i, monitor in enumerate(MONITORS):
                check_ocean(shot, monitor, "%r, monitor %d" % (args, i))
            s.end_with_key(proc)
            check(s.output(proc)[1] == "", "stderr: %r" % s.output(proc)[1])


def case_click_on_second_monitor_ends_run():
    """A mouse button on the second monitor's window ends the run with 0; moving the mouse
    over it and turning the wheel there do not."""
    with Session(dummy=True) as s:
        proc = started_on_all(s, 2)
        s.xdotool("mousemove", "1100", "200")
        s.xdotool("click", "4")
        s.still_running(proc, 1.0, "motion and wheel on the second monitor")
        s.xdotool("click", "1")
        s.expect_exit_within(proc, EXIT_LIMIT + 5, "click on the second monitor")


def case_monitors_added_and_removed():
    """A monitor added during the run is left alone; one turned off has its window closed
    while the primary goes on drawing; the run still ends with 0 on a key."""
    with Session(dummy=True) as s:
        proc = started_on_all(s, 2)
        s.xrandr("--addmode", "DUMMY2", "640x480")
        s.xrandr("--output", "DUMMY2", "--mode", "640x480", "--right-of", "DUMMY1")
        s.still_running(proc, 1.5, "after adding DUMMY2")
        check(window_geometries(s) == sorted(MONITORS),
              "windows after adding DUMMY2: %s" % window_geometries(s))
        s.wait_for_ocean_on(proc, MONITORS, "after adding DUMMY2")

        s.xrandr("--output", "DUMMY1", "--off")
        deadline = time.monotonic() + 10
        while len(s.windows()) != 1:
            check(proc.poll() is None, "velmorant ended (code %s) when DUMMY1 went off; "
                  "stderr: %r" % (proc.returncode, s.output(proc)[1]))
            check(time.monotonic() < deadline, "DUMMY1's window still open 10 s after it "
                  "went off: %d windows" % len(s.windows()))
            time.sleep(0.1)
        s.still_running(proc, 1.0, "after turning DUMMY1 off")
        check(window_geometries(s) == [MONITORS[0]],
              "windows after turning DUMMY1 off: %s" % window_geometries(s))
        # The primary window still draws new frames (the sea moves; on a busy machine a
        # software-drawn frame can take a few seconds).
        before = s.wait_for_ocean_on(proc, MONITORS[:1], "primary after DUMMY1 went off")
        _, _, w, h = MONITORS[0]
        deadline = time.monotonic() + WINDOW_WAIT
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


def case_focus_between_own_windows():
    """The focus moving from the primary window to the second monitor's and back does not
    end the run; it is not another program's."""
    with Session(dummy=True) as s:
        proc = started_on_all(s, 2)
        by_place = {s.geometry(w)[:2]: w for w in s.windows()}
        for monitor in (MONITORS[1], MONITORS[0]):
            s.xdotool("windowfocus", by_place[monitor[:2]])
            s.still_running(proc, 1.0, "focus to the window at %s" % (monitor[:2],))
        s.end_with_key(proc)


def case_hosted_run_stays_in_its_host():
    """A run inside a host window (-window-id, /p) opens no window of its own on either
    monitor."""
    for args in (("-window-id", "0x%x"), ("/p", "%d")):
        with Session(dummy=True) as s:
            host = s.host(100, 60, 320, 240)
            proc = s.launch(args[0], args[1] % host.window)
            s.wait_for_windows(1, proc_alive=[proc])
            s.still_running(proc, 2.0, "%s: drawing in the host" % args[0])
            check(len(s.windows()) == 1 and s.top_level_windows() == [],
                  "%s: windows %s, outside the host %s"
                  % (args[0], s.windows(), s.top_level_windows()))
            s.host_command(host, "destroy")
            s.expect_exit_within(proc, EXIT_LIMIT + 5, "%s: host destroyed" % args[0])


def fps_lines(s, proc):
    return [line for line in s.output(proc)[1].splitlines() if " fps, scale " in line]


def drawn_after(s, proc, what):
    """Waits for the second --fps line from now (the first may still count frames of before)
    and returns, for each window, primary first, whether that line saw it drawn ("GPU -": no
    frame measured in that second)."""
    target = len(fps_lines(s, proc)) + 2
    deadline = time.monotonic() + WINDOW_WAIT
    while len(fps_lines(s, proc)) < target:
        check(proc.poll() is None, "%s: velmorant ended (code %s)" % (what, proc.returncode))
        check(time.monotonic() < deadline, "%s: no --fps line within %ds; stderr ends %r"
              % (what, WINDOW_WAIT, s.output(proc)[1][-300:]))
        time.sleep(0.2)
    return ["GPU -" not in part for part in fps_lines(s, proc)[-1].split(";")]


def case_covered_monitor_pauses_alone():
    """Each window of a run is judged on its own: a window laid over one monitor stops that
    monitor's drawing and leaves the other one drawing; uncovered, it draws again."""
    with Session(dummy=True) as s:
        proc = started_on_all(s, 2, "--fps")
        for covered, (x, y, w, h) in enumerate(MONITORS):
            cover = s.host(x, y, w, h)  # override-redirect: it takes no focus
            what = "monitor %d covered" % covered
            drawn = drawn_after(s, proc, what)
            check(drawn == [i != covered for i in range(2)], "%s: windows drawn %s"
                  % (what, drawn))
            s.host_command(cover, "destroy")
            what = "monitor %d uncovered" % covered
            drawn = drawn_after(s, proc, what)
            check(drawn == [True, True], "%s: windows drawn %s" % (what, drawn))
        s.end_with_key(proc)


def case_extra_monitor_windows():
    """The extra monitors' windows (the GL test program given as --program: where they open,
    what they draw at, vertical sync, close requests, a monitor that goes away) on the
    two-monitor server; passes when the program ends with 0."""
    check(options.program, "no --program given")
    with Session(dummy=True) as s:
        result = subprocess.run([options.program], env=s.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=120)
        sys.stdout.write(result.stdout.decode(errors="replace"))
        check(result.returncode == 0, "%s ended with %d" % (options.program, result.returncode))


def precheck():
    require_root()
    require_tools("Xorg", "xrandr", "xdotool", "xwininfo", "import")


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=precheck))
