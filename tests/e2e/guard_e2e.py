#!/usr/bin/env python3
"""The single-instance guard: a second guarded launch exits at once, /s is never held back.

Usage: guard_e2e.py --exe PATH CASE
"""
import signal
import sys
import time

from velmorant_testing.cases import check
from velmorant_testing.session import Session, e2e_main, need_xvfb_tools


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
    """/s neither takes nor respects the guard: such launches always run."""
    for first, second in (("/s", "/s"), ("", "/s"), ("/s", "")):
        with Session() as s:
            a = s.started(*filter(None, [first]))
            b = s.started(*filter(None, [second]))
            what = "%r then %r" % (first, second)
            check(len(s.windows()) == 2, "%s: window count %d" % (what, len(s.windows())))
            check(a.poll() is None and b.poll() is None, "%s: a run ended" % what)
            for proc in (a, b):
                proc.send_signal(signal.SIGTERM)
                proc.wait(timeout=5)


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=need_xvfb_tools))
