#!/usr/bin/env python3
"""The single-instance guard: a second guarded launch exits at once, /s is never held back.

Usage: guard_e2e.py --exe PATH CASE
"""
import signal
import subprocess
import sys
import time

from velmorant_testing.cases import Failure, check
from velmorant_testing.session import WINDOW_WAIT, Session, e2e_main, need_xvfb_tools


def case_second_guarded_launch_exits():
    """While a guarded run is alive, another guarded launch exits 0 at once, silently."""
    for first in ((), ("/x",)):
        for second in ((), ("/p", "1234"), ("/S",)):
            with Session() as s:
                proc = s.started(*first)
                start = time.monotonic()
                code, out, err = s.run(*second, timeout=10)
                elapsed = time.monotonic() - start
                what = "%r after %r" % (second, first)
                check(code == 0, "%s: exit code %d" % (what, code))
                check(out == "" and err == "", "%s: printed %r %r" % (what, out, err))
                check(elapsed < 3, "%s: took %.1fs" % (what, elapsed))
                check(len(s.windows()) == 1, "%s: window count %d" % (what, len(s.windows())))
                check(proc.poll() is None, "%s: the first run ended" % what)
                s.end_with_key(proc)


def case_fullscreen_never_blocked():
    """/s neither takes nor respects the guard: such launches always run. The later run
    takes the focus, and that ends the earlier one with 0."""
    for first, second in (("/s", "/s"), ("", "/s"), ("/s", "")):
        with Session() as s:
            what = "%r then %r" % (first, second)
            a = s.started(*filter(None, [first]))
            b = s.launch(*filter(None, [second]))
            try:
                code = a.wait(timeout=WINDOW_WAIT)
            except subprocess.TimeoutExpired:
                raise Failure("%s: the first run went on after the second took the focus"
                              % what)
            check(code == 0, "%s: the first run ended with %d" % (what, code))
            s.wait_for_windows(1, proc_alive=[b])
            check(b.poll() is None, "%s: the second run ended" % what)
            b.send_signal(signal.SIGTERM)
            b.wait(timeout=5)


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=need_xvfb_tools))
