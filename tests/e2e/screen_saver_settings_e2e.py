#!/usr/bin/env python3
"""The X server's own screen-saver settings are the user's after every end of a run: a key,
a change the user made during the run, SIGTERM while the run starts, a driver that cannot
build the shaders.

Usage: screen_saver_settings_e2e.py --exe PATH CASE
"""
import signal
import sys

from velmorant_testing.cases import check
from velmorant_testing.session import SIGNAL_LIMIT, WINDOW_WAIT, Session, e2e_main

SIZE = (320, 180)


def saver_timeout(s):
    """The server's screen-saver timeout in seconds, as `xset q` shows it."""
    code, out = s.x("xset", "q")
    check(code == 0, "xset q failed")
    for line in out.splitlines():
        fields = line.split()
        if fields[:1] == ["timeout:"]:
            return int(fields[1])
    raise AssertionError("no timeout in xset q: %r" % out)


def ended_by_key(s):
    s.end_with_key(s.started("/s"))
    return 600


def changed_by_user_during_run(s):
    proc = s.started("/s")
    s.x("xset", "s", "300", "300")
    s.still_running(proc, 0.5, "after xset s 300")
    s.end_with_key(proc)
    return 300


def terminated_while_starting(s):
    proc = s.launch("/s")
    s.wait_for_windows(1, proc_alive=[proc])  # the full-screen window exists, no frame yet
    proc.send_signal(signal.SIGTERM)
    s.expect_exit_within(proc, SIGNAL_LIMIT + 5, "SIGTERM while starting")
    return 600


def shaders_cannot_build(s):
    # A driver without GLSL 1.30: the shaders fail to build, and that end leaves GLFW running.
    env = dict(s.env, MESA_GL_VERSION_OVERRIDE="2.1", MESA_GLSL_VERSION_OVERRIDE="120")
    code, _, err = s.run("/s", env=env, timeout=WINDOW_WAIT)
    check(code == 0, "exit code %d" % code)
    check(err.startswith("Debug: ") and ("compilation error" in err or "link error" in err),
          "no shader failure reported: %r" % err[-300:])
    return 600


def case_settings_hold_after_every_end():
    """`xset s 600 600`, then a run that ends in each way: the timeout after it is the one the
    user set last."""
    for end in (ended_by_key, changed_by_user_during_run, terminated_while_starting,
                shaders_cannot_build):
        with Session(size=SIZE) as s:
            s.x("xset", "s", "600", "600")
            check(saver_timeout(s) == 600, "xset s 600 did not take")
            expected = end(s)
            check(saver_timeout(s) == expected, "%s: the timeout is %d after the run, not %d"
                  % (end.__name__, saver_timeout(s), expected))


if __name__ == "__main__":
    sys.exit(e2e_main(globals()))
