#!/usr/bin/env python3
"""The single-instance guard under Wine, as other programs see it: the event by its name and
namespace, and which launches it stops beside which runs.

Usage: guard_wine.py --build DIR CASE
"""
import subprocess
import sys
import time

from velmorant_testing.cases import check
from velmorant_testing.processes import die_with_parent
from velmorant_testing.wine import (EXIT_LIMIT, WINDOW_WAIT, WineSession, build_path,
                                    window_probe, wine_main)

GUARD = "K_OPENGL_SCREENSAVER"


def guard_event(s, name=GUARD):
    """"open" when another process can open the event `name`, else "absent"."""
    return window_probe(s, "event", name).split()[1]


def case_guard_event_name():
    """The guard is the event "K_OPENGL_SCREENSAVER" in the session's own namespace: while a
    run without a switch lives, another process opens it by that name and as Local\..., but
    not as Global\...; a /s run makes none, and the event goes with its run."""
    with WineSession() as s:
        full = s.start("app/Velmorant.scr", "/s")
        s.wait_for_ocean(full)
        check(guard_event(s) == "absent", "a /s run made the guard event")
        s.xdotool("key", "space")
        check(s.finish(full, EXIT_LIMIT + 10, "a key") == 0, "/s run: exit code not 0")
        guarded = s.start("app/Velmorant.scr")
        s.wait_for_ocean(guarded)
        for name, expected in ((GUARD, "open"), ("Local\\" + GUARD, "open"),
                               ("Global\\" + GUARD, "absent")):
            got = guard_event(s, name)
            check(got == expected, "event %s is %s beside a guarded run, expected %s"
                  % (name, got, expected))
        s.xdotool("key", "space")
        check(s.finish(guarded, EXIT_LIMIT + 10, "a key") == 0, "guarded run: exit code not 0")
        check(guard_event(s) == "absent", "the guard event outlived its run")


def expect_refused(s, proc, what):
    code = s.finish(proc, 30, what)
    check(code == 0 and s.windows_of(proc) == [] and s.boxes(proc) == [],
          "%s: exit code %d, %r" % (what, code, s.events(proc)))


def case_guard_launch_matrix():
    """Whom the guard stops: beside a run without a switch, /p exits at once without a box
    (unguarded, its window number would fail with one) and /c still shows the About window;
    beside a /s run, a launch without a switch runs (and takes the focus, which ends the /s
    run with 0); beside a preview, a launch without a switch exits at once."""
    with WineSession() as s:
        guarded = s.start("app/Velmorant.scr")
        s.wait_for_ocean(guarded)
        expect_refused(s, s.start("app/Velmorant.scr", "/p", "12345"),
                       "/p beside a run without a switch")
        about = s.start("app/Velmorant.scr", "/c")
        check(s.wait_for_window(about)[0] == "CorvalineWindowClass",
              "/c beside a guarded run: windows %r" % (s.windows_of(about),))
        window_probe(s, "close", "CorvalineWindowClass")
        check(s.finish(about, EXIT_LIMIT + 10, "closing the About window") == 0,
              "/c: exit code not 0")
    with WineSession() as s:
        full = s.start("app/Velmorant.scr", "/s")
        s.wait_for_ocean(full)
        unswitched = s.start("app/Velmorant.scr")
        s.wait_for_window(unswitched)
        s.expect_end(full, EXIT_LIMIT + 10, "the /s run after a launch without a switch took "
                     "the focus")
        s.still_running(unswitched, 1.0, "a launch without a switch beside a /s run")
        check(guard_event(s) == "open", "the run without a switch holds no guard")
    with WineSession() as s:
        host = subprocess.Popen(
            ["wine", build_path("tests", "win32", "preview_host.exe"), "host"],
            env=s.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        s.procs.append(host)
        handle = window_probe(s, "find", "VelmorantTestHost").split()[1]
        preview = s.start("app/Velmorant.scr", "/p", handle)
        deadline = time.monotonic() + WINDOW_WAIT
        while guard_event(s) != "open":
            check(preview.poll() is None, "the preview ended: %r" % s.events(preview))
            check(time.monotonic() < deadline, "the preview made no guard event")
            time.sleep(0.5)
        s.still_running(preview, 2.0, "the preview")
        expect_refused(s, s.start("app/Velmorant.scr"), "a launch without a switch beside a "
                       "preview")
        s.still_running(preview, 0.5, "the preview after the refused launch")


if __name__ == "__main__":
    sys.exit(wine_main(globals()))
