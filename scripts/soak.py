#!/usr/bin/env python3
"""A soak of a build (the sanitizer build, above all) under the render scale's frame-timing
stress: full-screen runs on a screen large enough that the scale keeps moving, under the
emulated drivers (a queued swap waited for in glFinish or in the first draw, no timer
queries) and without them, each ended by SIGTERM at a random moment from its start to its
fourth second. Any exit status but 0, a run still alive 10 s after the signal, or a
sanitizer's or the C library's report on standard error fails the soak.

Usage (from the repository root, on a display or not: each run gets an X server of its own
session):
    PYTHONPATH=tests/support python3 scripts/soak.py BUILD_DIR SECONDS [SEED]
"""
import os
import random
import signal
import subprocess
import sys
import time

from velmorant_testing.processes import preloaded
from velmorant_testing.session import Session, options

SCREEN = (1280, 720)
VARIANTS = [
    ("plain", {}),
    ("queued swap, glFinish", {"VELMORANT_SHIM_VSYNC": "finish"}),
    ("queued swap, first draw, no timer queries",
     {"VELMORANT_SHIM_VSYNC": "draw", "VELMORANT_SHIM_NO_TIMER_QUERY": "1"}),
    ("no timer queries", {"VELMORANT_SHIM_NO_TIMER_QUERY": "1"}),
]
REPORTS = ("AddressSanitizer", "LeakSanitizer", "runtime error", "malloc()", "free()",
           "corrupted", "double free", "Segmentation", "Aborted")


def main():
    build, seconds = sys.argv[1], float(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else None)
    options.exe = os.path.join(build, "app", "velmorant")
    shim = os.path.join(build, "tests", "e2e", "libvelmorant_driver_shim.so")
    runs, failures = {}, []
    end = time.monotonic() + seconds
    with Session(size=SCREEN) as s:
        while time.monotonic() < end:
            name, settings = rng.choice(VARIANTS)
            env = dict(s.env, **settings)
            if settings:
                env = preloaded(env, shim, VELMORANT_SHIM_LOG=os.path.join(s.tmp, "shim.log"))
            args = rng.choice([("/s", "--fps"), ("-root",), ("/s",)])
            proc = s.launch(*args, env=env)
            time.sleep(rng.uniform(0.05, 4.0))
            proc.send_signal(signal.SIGTERM)
            try:
                code = proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                code = "still running 10 s after SIGTERM"
            err = s.output(proc)[1]
            runs[name] = runs.get(name, 0) + 1
            reported = [word for word in REPORTS if word in err]
            if code != 0 or reported:
                failures.append("%s %s: exit %s, %s; stderr ends %r"
                                % (name, " ".join(args), code, reported, err[-600:]))
    for name, count in sorted(runs.items()):
        print("%4d runs: %s" % (count, name))
    for failure in failures:
        print("FAILED", failure)
    print("soak: %d runs, %d failed" % (sum(runs.values()), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
