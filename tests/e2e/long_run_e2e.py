#!/usr/bin/env python3
"""Runs of any length: the real program with its timer moved on (a preloaded shim on
glfwGetTime, which also logs what the program sends the shader) moves its flight in steps
equal to the timer's, keeps the shader's time small, fades from one flight into the next,
starts a new flight after a jump of the timer, and draws the ocean all the while.

Usage: long_run_e2e.py --exe PATH --program SHIM.so CASE
"""
import functools
import os
import struct
import sys
import time

from velmorant_testing.cases import Skipped, check
from velmorant_testing.pictures import check_ocean
from velmorant_testing.processes import preloaded
from velmorant_testing.session import Session, e2e_main, need_xvfb_tools, options

DAY = 86400.0
SIZE = (320, 180)  # small, so that software GL draws many frames a second
STEP_TOLERANCE = 0.5e-3  # seconds: a flight's step against the timer's
TIME_LIMIT = 4000.0  # the shader's time stays below this
JUMP = 10.0  # a longer step of the timer is a jump


def as_float(seconds):
    """`seconds` rounded to a 32-bit float, as the shader receives a time."""
    return struct.unpack("f", struct.pack("f", seconds))[0]


def read_frames(path):
    """The uploads of "iTime" in the shim's log: dicts of the timer reading before it, the
    window's context, and the values of "iTime", "fadeTime" and "fadeWeight" uploaded
    with it."""
    frames = []
    clock = None
    if not os.path.exists(path):
        return frames  # the program has not read its timer yet
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) < 2:
                continue  # a line the program's end cut short
            name, value = fields[0], float(fields[1])
            if name == "clock":
                clock = value
            elif name == "iTime":
                frames.append({"clock": clock, "iTime": value, "context": fields[2:]})
            elif name in ("fadeTime", "fadeWeight") and frames:
                frames[-1][name] = value
    return frames


def run_with_timer(env, until, what, dummy=False):
    """Runs the program full screen with the shim and `env`, until `until(frames)` holds
    for the frames logged so far (bounded); checks the ocean on the screen then (on Xvfb),
    ends the run with a key and returns the frames. With `dummy`, on Xorg's two dummy
    monitors."""
    with Session(size=SIZE, dummy=dummy) as s:
        log = os.path.join(s.tmp, "shim.log")
        shim_env = preloaded(s.env, options.program, VELMORANT_SHIM_LOG=log, **env)
        # Only the program gets the shim, not the X tools the session runs.
        s.launch = functools.partial(Session.launch, s, env=shim_env)
        if dummy:
            proc = s.launch()
            s.wait_for_windows(2, proc_alive=[proc])
        else:
            proc = s.started()
        deadline = time.monotonic() + 60
        while not until(read_frames(log)):
            check(proc.poll() is None, "%s: the program ended (code %s)" % (what, proc.returncode))
            check(time.monotonic() < deadline, "%s: the frames wanted did not come within 60 s;"
                  " last frames %s" % (what, read_frames(log)[-3:]))
            time.sleep(0.2)
        if not dummy:
            shot = s.screenshot()
            check_ocean(shot, (0, 0, shot[0], shot[1]), what)
        s.end_with_key(proc)
        frames = read_frames(log)
    check(len(frames) >= 5, "%s: only %d frames logged" % (what, len(frames)))
    check(all(f["clock"] is not None for f in frames), "%s: an upload before any timer reading"
          % what)
    return frames


def check_steps(frames, what):
    """Every frame's times below the limit; each step of "iTime" equals the timer's step,
    except where a new flight begins, whose outgoing flight then goes on by the timer's step
    (after a jump of the timer nothing goes on). Returns the largest step error."""
    worst = 0.0
    for f in frames:
        check(max(f["iTime"], f.get("fadeTime", 0.0)) < TIME_LIMIT,
              "%s: a time of %s s sent to the shader" % (what, f))
    for a, b in zip(frames, frames[1:]):
        step = b["clock"] - a["clock"]
        if step > JUMP:
            continue
        if b["iTime"] < a["iTime"]:
            moved = b["fadeTime"] - a["iTime"]  # the old flight goes on, fading out
        else:
            moved = b["iTime"] - a["iTime"]
        worst = max(worst, abs(moved - step))
        check(abs(moved - step) <= STEP_TOLERANCE,
              "%s: the flight moved %.6f s while the timer moved %.6f s (%s, then %s)"
              % (what, moved, step, a, b))
    return worst


def long_run(offset, what):
    frames = run_with_timer({"VELMORANT_SHIM_START": repr(offset)},
                            lambda frames: len(frames) >= 20, what)
    check(frames[0]["clock"] >= offset, "%s: the shim did not move the timer: %s"
          % (what, frames[0]))
    worst = check_steps(frames, what)
    print("%s: %d frames, largest step error %.3f ms" % (what, len(frames), worst * 1e3))


def case_a_day_on():
    """A run whose timer reads a day and more."""
    long_run(DAY, "a day on")


def case_thirty_days_on():
    """A run whose timer reads 30 days and more."""
    long_run(30 * DAY, "30 days on")


def case_fade_into_the_next_flight():
    """A run whose timer starts 2 s before the first flight ends: once the timer reads
    3000 s, a new flight starts at 0 while the old one goes on and fades out over a few
    seconds, its share falling; then the new flight goes on alone."""
    what = "the first flight's end"
    frames = run_with_timer({"VELMORANT_SHIM_START": "2998"},
                            lambda frames: frames and frames[-1]["clock"] > 3004.0, what)
    check_steps(frames, what)
    before = [f for f in frames if f["clock"] < 3000.0]
    fading = [f for f in frames if f.get("fadeWeight", 0.0) > 0.0]
    after = [f for f in frames if f["clock"] >= 3003.0]
    check(before and after, "%s: frames at %s" % (what, [f["clock"] for f in frames]))
    for f in before:
        check(as_float(f["iTime"]) == as_float(f["clock"]) and f.get("fadeWeight", 0.0) == 0.0,
              "%s: before 3000 s the time is the timer's: %s" % (what, f))
    check(len(fading) >= 2, "%s: %d frames of a fade" % (what, len(fading)))
    check(all(3000.0 <= f["clock"] < 3003.0 for f in fading),
          "%s: fade frames at %s" % (what, [f["clock"] for f in fading]))
    weights = [f["fadeWeight"] for f in fading]
    check(weights == sorted(weights, reverse=True) and 0.0 < weights[-1] and weights[0] <= 1.0,
          "%s: the outgoing flight's shares %s" % (what, weights))
    for f in fading:
        check(abs(f["iTime"] - (f["clock"] - 3000.0)) < 1e-3
              and abs(f["fadeTime"] - f["clock"]) < 1e-3,
              "%s: a fade frame's times %s" % (what, f))
    for f in after:
        check(f.get("fadeWeight", 0.0) == 0.0 and abs(f["iTime"] - (f["clock"] - 3000.0)) < 1e-3,
              "%s: after the fade %s" % (what, f))


def case_timer_jump_starts_a_new_flight():
    """A run whose timer jumps an hour on (the machine slept): the next frame starts a new
    flight at 0 at once, without a fade, and the flight goes on from there."""
    what = "a jump of an hour"
    frames = run_with_timer({"VELMORANT_SHIM_START": "100", "VELMORANT_SHIM_JUMP": "3600",
                             "VELMORANT_SHIM_JUMP_AFTER": "8"},
                            lambda frames: len([f for f in frames if f["clock"] > 3700]) >= 5,
                            what)
    check_steps(frames, what)
    first_after = next(i for i, f in enumerate(frames) if f["clock"] > 3700)
    check(first_after > 0, "%s: no frame before the jump" % what)
    jump = frames[first_after]
    check(jump["iTime"] == 0.0, "%s: the first frame after the jump %s" % (what, jump))
    check(all(f.get("fadeWeight", 0.0) == 0.0 for f in frames),
          "%s: a fade after a jump" % what)


def case_every_window_the_same_time():
    """Two monitors: the timer is read once a frame, and both windows' shaders get the
    time of that reading."""
    if os.geteuid() != 0:
        raise Skipped("the dummy-driver Xorg needs root")
    what = "two monitors"
    frames = run_with_timer({"VELMORANT_SHIM_START": "500"},
                            lambda frames: len(frames) >= 20, what, dummy=True)
    by_reading = {}
    for f in frames:
        by_reading.setdefault(f["clock"], []).append(f)
    readings = sorted(by_reading)[1:-1]  # the last frame may be cut short
    check(len(readings) >= 5, "%s: %d frames" % (what, len(readings)))
    for clock in readings:
        uploads = by_reading[clock]
        contexts = set(tuple(f["context"]) for f in uploads)
        times = set(as_float(f["iTime"]) for f in uploads)
        check(len(contexts) == 2 and times == {as_float(clock)},
              "%s: the timer read %s once, and the windows drew for %s" % (what, clock, uploads))


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=need_xvfb_tools))
