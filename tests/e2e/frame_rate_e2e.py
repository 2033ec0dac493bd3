#!/usr/bin/env python3
"""Frame rate of the real loop on Xvfb, which has no vertical sync: the swap returns at once,
so only the loop's own pacing keeps it from drawing frames nobody sees.

Usage: frame_rate_e2e.py --exe PATH frame_rate_capped_without_vsync

PATH is the frame-report build of the executable: it prints one line per paced frame on
standard error, "frame <count> <refresh period s> <monotonic time s>". The run must stay at
or below the refresh rate + 5 % (Xvfb reports no rate, so the loop assumes 60 Hz).
"""
import sys
import time

from velmorant_testing.cases import check
from velmorant_testing.session import EXIT_LIMIT, WINDOW_WAIT, Session, e2e_main

SIZE = (48, 32)        # tiny frames: unpaced, the loop would run far above any refresh rate
SETTLE = 1.0           # seconds after the first frame that are not counted (start-up)
COUNTED = 3.0          # seconds of frames that are counted
ALLOWANCE = 1.05


def frames(text):
    """(count, period, time) of every complete frame line."""
    result = []
    for line in text.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[0] == "frame":
            try:
                result.append((int(fields[1]), float(fields[2]), float(fields[3])))
            except ValueError:
                pass
    return result


def case_frame_rate_capped_without_vsync():
    with Session(size=SIZE) as s:
        proc = s.launch()
        deadline = time.monotonic() + WINDOW_WAIT
        while not frames(s.output(proc)[1]):
            check(proc.poll() is None, "velmorant ended (code %s) before its first frame: %r"
                  % (proc.returncode, s.output(proc)[1][-500:]))
            check(time.monotonic() < deadline, "no frame within %ds" % WINDOW_WAIT)
            time.sleep(0.1)
        time.sleep(SETTLE + COUNTED + 0.5)
        check(proc.poll() is None, "velmorant ended by itself")
        seen = frames(s.output(proc)[1])
        s.xdotool("key", "space")
        s.expect_exit_within(proc, EXIT_LIMIT + 5, "ending with a key press")

        period = seen[0][1]
        check(abs(period - 1 / 60) < 1e-6, "assumed refresh period %.6f s, expected 1/60" % period)
        start = seen[0][2] + SETTLE
        counted = [f for f in seen if start <= f[2] <= start + COUNTED]
        check(len(counted) >= 2, "only %d frames in %.1f s" % (len(counted), COUNTED))
        span = counted[-1][2] - counted[0][2]
        rate = (counted[-1][0] - counted[0][0]) / span
        print("%d frames in %.3f s: %.2f frames per second (limit %.2f)"
              % (counted[-1][0] - counted[0][0], span, rate, ALLOWANCE / period))
        check(rate <= ALLOWANCE / period,
              "%.2f frames per second, more than the refresh rate %.2f + 5 %%"
              % (rate, 1 / period))


if __name__ == "__main__":
    sys.exit(e2e_main(globals()))
