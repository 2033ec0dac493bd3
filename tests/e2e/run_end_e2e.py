#!/usr/bin/env python3
"""How a run ends: a key or mouse button, a close request, a termination signal, the X
server going away; and what does not end it (motion, the wheel).

Usage: run_end_e2e.py --exe PATH CASE
"""
import signal
import sys

from velmorant_testing.cases import Failure, check
from velmorant_testing.processes import main_thread_ended_within
from velmorant_testing.session import (EXIT_LIMIT, SIGNAL_LIMIT, Session, e2e_main,
                                       need_xvfb_tools)
from velmorant_testing.x11 import request_close


def case_input_ends_run():
    """Every key event and every mouse-button event ends the run at once with code 0."""
    # (what, xdotool before launch or None, xdotool after the window is up, cleanup).
    # A key held down before the start would auto-repeat into the window (a repeat, which
    # ends the run too), so the X server's auto-repeat is pushed beyond the test.
    cases = [
        ("key press", None, ("keydown", "x"), ("keyup", "x")),
        ("Escape press", None, ("keydown", "Escape"), ("keyup", "Escape")),
        # A key held before the start: its release is the first event the window gets.
        # GLFW drops releases of keys it never saw pressed unless it has no key code for
        # them, so the key is one it leaves unnamed.
        ("key release", ("keydown", "XF86AudioMute"), ("keyup", "XF86AudioMute"), None),
        ("left click", None, ("click", "1"), None),
        ("right button press", None, ("mousedown", "3"), ("mouseup", "3")),
        ("button release", ("mousedown", "2"), ("mouseup", "2"), None),
    ]
    times = []
    for what, before, action, cleanup in cases:
        with Session(xvfb_args=("-ardelay", "60000")) as s:
            if before:
                s.xdotool(*before)
            try:
                proc = s.started()
            except Failure as failure:
                raise Failure("%s: %s" % (what, failure))
            s.xdotool(*action)
            elapsed = s.expect_exit_within(proc, EXIT_LIMIT, what)
            out, err = s.output(proc)
            check(err == "", "%s: unexpected stderr %r" % (what, err))
            times.append("%s %.2fs" % (what, elapsed))
            if cleanup:
                s.xdotool(*cleanup)
    print("exit after event: " + ", ".join(times))


def case_close_request_ends_loop():
    """A close request sets the window's close flag: the loop ends and the process
    returns 0 from its entry point."""
    for args in ((), ("/s",)):
        with Session() as s:
            proc = s.started(*args)
            (window,) = s.windows()
            request_close(s.env["DISPLAY"], window)
            s.expect_exit_within(proc, EXIT_LIMIT, "close request %r" % (args,))
            check(s.output(proc)[1] == "", "unexpected stderr %r" % s.output(proc)[1])


def case_motion_and_wheel_keep_running():
    """Mouse motion and the wheel do not end the run."""
    with Session() as s:
        proc = s.started()
        for action in (("mousemove", "10", "10"), ("mousemove", "600", "300"),
                       ("mousemove_relative", "--", "-40", "-25"),
                       ("click", "4"), ("click", "5"), ("click", "6"), ("click", "7"),
                       ("click", "--repeat", "5", "--delay", "50", "4")):
            s.xdotool(*action)
            s.still_running(proc, 0.3, " ".join(action))
        s.still_running(proc, 1.5, "after motion and wheel")
        check(len(s.windows()) == 1, "window count changed")
        s.end_with_key(proc)


def case_end_signals_exit_zero():
    """SIGTERM, SIGINT and SIGHUP end a run promptly with code 0, silently."""
    times = []
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        with Session() as s:
            proc = s.started()
            proc.send_signal(sig)
            elapsed = main_thread_ended_within(proc, SIGNAL_LIMIT)
            check(elapsed is not None, "%s: still running %.1fs later" % (sig.name, SIGNAL_LIMIT))
            s.expect_exit_within(proc, EXIT_LIMIT, sig.name)
            check(s.output(proc)[1] == "", "%s: unexpected stderr %r" % (sig.name, s.output(proc)[1]))
            times.append("%s %.3fs" % (sig.name, elapsed))
    print("exit after signal: " + ", ".join(times))


def case_lost_x_server_exits_zero():
    """When the X server goes away under a run, the run ends with code 0."""
    with Session() as s:
        proc = s.started()
        s.server.proc.kill()
        s.server.proc.wait(timeout=10)
        elapsed = s.expect_exit_within(proc, EXIT_LIMIT, "X server killed")
        print("exit after losing the X server: %.3fs" % elapsed)


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=need_xvfb_tools))
