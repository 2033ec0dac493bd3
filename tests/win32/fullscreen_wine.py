#!/usr/bin/env python3
"""Velmorant.scr full screen under Wine: the ocean (against the Linux frame tool's), input,
the guard, the 800 x 600 drawing where the OS reports version 5.x, and the window as the
system shows it (icon, cursor) with the ways a close request and Escape end it; what the run
leaves to the system's power management (the display may power off, no drawing while it is
off) and another program taking the foreground, which ends the run. Also the case "prefix",
the fixture that makes the Wine prefix every Wine test shares.

Usage: fullscreen_wine.py --build DIR [--frame-tool PATH] CASE
"""
import os
import sys
import time

from velmorant_testing.cases import check
from velmorant_testing.pictures import (icon_rows_from_generator, largest_difference, near,
                                        pixel, write_ppm)
from velmorant_testing.wine import (EXIT_LIMIT, SCREEN, SKY, WINDOW_WAIT, XP_NAME, WineSession,
                                    build_path, frame_tool_picture, make_prefix, options,
                                    window_probe, wine_main)

def case_prefix():
    """Makes the Wine prefix once: wineboot, then the registry values the tests need."""
    make_prefix()


def case_fullscreen_draws_ocean():
    """/s opens full screen at the screen's size and draws the ocean; the sky agrees with
    the Linux frame tool's frame of the same size; a key ends it with code 0."""
    with WineSession() as s:
        proc = s.start("app/Velmorant.scr", "/s")
        shot = s.wait_for_ocean(proc)
        check(s.windows_of(proc)[0] == ("GLFW30", "%dx%d" % SCREEN),
              "window %s, screen %dx%d" % (s.windows_of(proc), *SCREEN))
        W, H, _ = shot
        check((W, H) == SCREEN, "screenshot size %s" % ((W, H),))
        top = pixel(shot, W // 2, 0)
        check(near(top, SKY, 8), "top-centre pixel %s, expected about %s" % (top, SKY))
        middle = [pixel(shot, x, y) for y in range(H * 2 // 5, H * 3 // 5) for x in range(0, W, 8)]
        brightest = max(middle, key=sum)
        check(min(brightest) >= 200, "middle rows' brightest pixel %s" % (brightest,))
        for y in (H * 3 // 4, H - 1):
            for x in (0, W // 4, W // 2, W - 1):
                r, g, b = pixel(shot, x, y)
                check(r + g + b > 30 and b > r, "sea pixel at %d,%d is %s" % (x, y, (r, g, b)))
        write_ppm(build_path("wine-fullscreen.ppm"), shot)
        if options.frame_tool:
            compare_with_frame_tool(s, shot)
        s.xdotool("key", "space")
        code = s.finish(proc, EXIT_LIMIT + 10, "a key")
        check(code == 0, "exit code %d after a key" % code)
        check(s.boxes(proc) == [], "message boxes: %r" % s.boxes(proc))


def compare_with_frame_tool(s, shot):
    """The sky does not move with time, so the rows above the horizon must agree with the
    Linux frame tool's picture to within a few 8-bit steps (same shader, same driver)."""
    W, H, _ = shot
    frame = frame_tool_picture(s, W, H)
    # The horizon row is at about half the height.
    worst = largest_difference(shot, frame, H * 45 // 100)
    check(worst[0] <= 3, "sky differs from the frame tool's by %d steps at %s"
          % worst)


def case_input():
    """Mouse motion and the wheel keep it running; a click ends it with code 0."""
    with WineSession() as s:
        proc = s.start("app/Velmorant.scr", "/s")
        s.wait_for_ocean(proc)
        for args in (("mousemove", "100", "100"), ("mousemove", "300", "200"),
                     ("click", "4"), ("click", "5"), ("mousemove", "10", "300")):
            s.xdotool(*args)
            time.sleep(0.3)
        s.still_running(proc, 2.0, "after mouse motion and the wheel")
        s.xdotool("click", "1")
        code = s.finish(proc, EXIT_LIMIT + 10, "a click")
        check(code == 0, "exit code %d after a click" % code)


def case_guard():
    """A launch without a switch is guarded: a second guarded launch (no switch, /S, -s)
    exits at once with 0 and opens no window; /s is never blocked, and takes the focus, which
    ends the first run with 0."""
    with WineSession() as s:
        first = s.start("app/Velmorant.scr")
        s.wait_for_ocean(first)
        for args in ((), ("/S",), ("-s",)):
            second = s.start("app/Velmorant.scr", *args)
            code = s.finish(second, 30, "second guarded launch %r" % (args,))
            check(code == 0, "second guarded launch %r: exit code %d" % (args, code))
            check(s.windows_of(second) == [] and s.boxes(second) == [],
                  "second guarded launch %r showed %r" % (args, s.events(second)))
        full = s.start("app/Velmorant.scr", "/s")
        s.wait_for_window(full)
        s.expect_end(first, EXIT_LIMIT + 10, "the guarded run after /s took the focus")
        s.still_running(full, 1.0, "/s after the guarded run ended")
        s.xdotool("mousemove", "100", "100", "click", "1")
        s.expect_end(full, EXIT_LIMIT + 10, "a click on the /s window")


def case_version_5_window_size():
    """Where the OS reports version 5.x, the screensaver draws 800 x 600 full screen.

    Xvfb offers one display mode only, so the mode switch to 800 x 600 cannot happen and
    the window keeps the screen's size; the drawing still is 800 x 600, in the lower left
    corner (OpenGL's origin), with the sky at its top row and nothing drawn around it."""
    size = (1024, 768)
    with WineSession(size=size) as s:
        proc = s.start(os.path.join("tests", "win32", XP_NAME), "/s")
        s.wait_for_window(proc)
        top = size[1] - 600  # the drawing's top row on the screen
        deadline = time.monotonic() + WINDOW_WAIT
        while True:
            shot = s.screenshot()
            if near(pixel(shot, 400, top), SKY, 8):
                break
            check(proc.poll() is None, "ended before drawing: %r" % s.events(proc))
            check(time.monotonic() < deadline, "no 800 x 600 drawing within %ds: pixel %s"
                  % (WINDOW_WAIT, pixel(shot, 400, top)))
            time.sleep(0.3)
        for x, y, drawn in ((0, top, True), (799, top, True), (799, size[1] - 1, True),
                            (400, top - 1, False), (800, top, False), (1023, 767, False),
                            (0, 0, False)):
            p = pixel(shot, x, y)
            check((sum(p) > 30) == drawn, "pixel %d,%d is %s: the drawing is not 800 x 600 in "
                  "the lower left corner" % (x, y, p))
        check(s.boxes(proc) == [], "message boxes: %r" % s.boxes(proc))
        s.xdotool("key", "space")
        code = s.finish(proc, EXIT_LIMIT + 10, "a key")
        check(code == 0, "exit code %d after a key" % code)


def case_window_icon_cursor_and_close():
    """The full-screen window as the system shows it: the window icon (Wine hands it to X as
    _NET_WM_ICON) is the 64 x 64 picture of the icon table, and no cursor shows over the
    window; a close request (WM_CLOSE) ends the run with 0, and so does Escape."""
    with WineSession() as s:
        proc = s.start("app/Velmorant.scr", "/s")
        s.wait_for_ocean(proc)
        check_window_icon(s)
        cursor = window_probe(s, "cursor", "GLFW30")
        check(cursor.split()[2] == "0", "a cursor shows over the window: %r" % cursor)
        window_probe(s, "close", "GLFW30")
        code = s.finish(proc, EXIT_LIMIT + 10, "a close request")
        check(code == 0 and s.boxes(proc) == [], "close request: exit code %d, boxes %r"
              % (code, s.boxes(proc)))
        proc = s.start("app/Velmorant.scr", "/s")
        s.wait_for_ocean(proc)
        s.xdotool("key", "Escape")
        code = s.finish(proc, EXIT_LIMIT + 10, "Escape")
        check(code == 0, "exit code %d after Escape" % code)


ES_SYSTEM_REQUIRED = 0x1
ES_DISPLAY_REQUIRED = 0x2
ES_CONTINUOUS = 0x80000000
PAUSED_CPU_MS = 250     # CPU time in a second of a paused run: no busy loop


def power_probe_report(s, proc, path, last):
    """Waits for a line that starts with `last` in the power probe's report
    (tests/builds/power_probe_main.cpp); the report as a list of (kind, fields)."""
    deadline = time.monotonic() + WINDOW_WAIT + 30
    while True:
        try:
            with open(path, encoding="latin-1") as f:
                text = f.read()
            # The probe may be writing its last line: only whole lines count.
            lines = [line.split() for line in text[:text.rfind("\n") + 1].splitlines()]
        except FileNotFoundError:
            lines = []
        found = [(line[0], line[1:]) for line in lines if line]
        failures = [" ".join(fields) for kind, fields in found if kind == "fail"]
        check(not failures, "the power probe failed: %s" % failures)
        if any(" ".join([kind] + fields).startswith(last) for kind, fields in found):
            return found
        check(proc.poll() is None, "ended before the probe's %s line: %r, %r"
              % (last, found, s.events(proc)))
        check(time.monotonic() < deadline, "no %s line from the power probe: %r" % (last, found))
        time.sleep(0.2)


def start_power_probe(s, display):
    path = os.path.join(s.tmp, "power.txt")
    s.env["VELMORANT_PROBE_REPORT"] = "Z:" + path
    if display:
        s.env["VELMORANT_PROBE_DISPLAY"] = "1"
    return s.start("tests/win32/velmorant_power.scr", "/s"), path


def case_display_may_power_off():
    """A /s run leaves the display's and the system's power to their settings: no continuous
    request for the display or the system is left set (read back in the run at frame 3), a
    request to power the display off (WM_SYSCOMMAND SC_MONITORPOWER) goes on to the system,
    and another screensaver (SC_SCREENSAVE) is refused."""
    with WineSession() as s:
        proc, path = start_power_probe(s, display=False)
        found = dict((kind + " " + fields[0] if kind == "syscommand" else kind, fields[-1])
                     for kind, fields in power_probe_report(s, proc, path,
                                                            "syscommand screensave"))
        state = int(found["execution_state"], 16)
        print("execution state %08x, %r" % (state, found))
        check(not (state & ES_CONTINUOUS and state & (ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED)),
              "the run left the execution state %08x: a continuous request for the display or "
              "the system" % state)
        check(found.get("syscommand monitorpower") == "default",
              "SC_MONITORPOWER did not reach the system: %r" % found)
        check(found.get("syscommand screensave") == "refused",
              "SC_SCREENSAVE reached the system: %r" % found)
        s.xdotool("key", "space")
        s.expect_end(proc, EXIT_LIMIT + 10, "a key")


def case_another_program_takes_focus():
    """A window of another program taking the foreground during /s ends the run with 0
    within a second; the run's window is gone, not minimised behind it."""
    with WineSession() as s:
        proc = s.start("app/Velmorant.scr", "/s")
        s.wait_for_ocean(proc)
        _, mine, gone = window_probe(s, "foreground", "GLFW30").split()
        check(mine == "1", "the other program's window did not become the foreground window")
        check(0 <= int(gone) <= 1000, "the run's window was still there %s ms after another "
              "program took the foreground (-1: after 5 s)" % gone)
        s.expect_end(proc, EXIT_LIMIT, "another program taking the foreground")


def case_display_off_pauses_drawing():
    """The display's power state as the system tells it (played by the test build): while
    the session's display is off the run draws no frame and idles; on again, it draws again
    (how soon is printed); dimmed, it draws on. The physical console's state counts
    only until the session's has been told (a system that never tells it): then its off
    pauses too, but once the session's display is known to be on, the console's off (a
    remote session) leaves the run drawing. The test build then closes the run: code 0."""
    with WineSession() as s:
        proc, path = start_power_probe(s, display=True)
        found = power_probe_report(s, proc, path, "done")
        s.expect_end(proc, EXIT_LIMIT + 10, "the close request after the display states")
        display = {fields[0]: (int(fields[1]), float(fields[2]))
                   for kind, fields in found if kind == "display"}
        drawing = {fields[0]: int(fields[1]) for kind, fields in found if kind == "drawing"}
        resumed = {fields[0]: int(fields[1]) for kind, fields in found if kind == "resumed"}
        print("paused (frames, CPU ms in a second): %r; two frames drawn after %r ms; resumed "
              "after %r ms" % (display, drawing, resumed))
        for what in ("console-on", "session-on", "console-off-session-on", "session-dimmed"):
            check(drawing.get(what, -1) >= 0, "%s: no two frames within 5 s" % what)
        for what in ("console-off", "session-off"):
            frames, cpu = display[what]
            check(frames == 0, "%s: %d frames drawn in a second" % (what, frames))
            check(cpu <= PAUSED_CPU_MS, "%s: the run used %.0f ms of CPU in a second"
                  % (what, cpu))
        # How soon is a figure the output shows, not a limit: a loaded machine may take
        # any time for a frame.
        for setting, ms in sorted(resumed.items()):
            check(ms >= 0, "%s display on again: no frame within 3 s" % setting)
        check(sorted(resumed) == ["console", "session"], "resumed lines: %r" % resumed)


def check_window_icon(s):
    code, out = s.x("xdotool", "search", "--name", "^Velmorant$")
    check(code == 0 and out.split(), "no X window named Velmorant")
    expected = icon_rows_from_generator()
    for window in out.split():
        code, out = s.x("xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON")
        if code != 0 or "=" not in out:
            continue
        values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
        check(values[:2] == [64, 64], "window icon size %s" % values[:2])
        got = values[2:2 + 64 * 64]
        worst = max(max(abs(((a >> k) & 255) - ((b >> k) & 255)) for k in (0, 8, 16, 24))
                    for a, b in zip(got, expected))
        check(len(got) == len(expected) and worst <= 2,
              "the window icon differs from the icon table by %d steps" % worst)
        return
    check(False, "the full-screen window has no icon")


if __name__ == "__main__":
    sys.exit(wine_main(globals()))
