#!/usr/bin/env python3
"""A run that gives the machine back: another program taking the focus ends a full-screen
run; a host keeps the input of its window (and its focus); nothing is drawn while the X
server's screen saver is active, DPMS has the monitor in standby, suspend or off, the
window is covered or the host window is unmapped, and drawing resumes when they end; the
server's own screen-saver settings stay as the user set them.

Usage: focus_input_and_pauses_e2e.py --exe PATH --host X11_HOST --program DPMS_SHIM CASE

PATH is the readback build: it prints "drawn <number> <flight time> ..." for every frame
it draws. DPMS_SHIM is a library preloaded into it that plays a server with DPMS (which
Xvfb lacks), at the power level a file names.
"""
import os
import sys
import time

from velmorant_testing import readback
from velmorant_testing.cases import check
from velmorant_testing.processes import cpu_seconds, preloaded, read_line
from velmorant_testing.session import (END_LIMIT, WINDOW_WAIT, Session, e2e_main,
                                       host_session, need_xvfb_tools, options)

SIZE = (480, 270)
FOCUS_LIMIT = 1.0     # seconds from the focus change to the end of a full-screen run
RESUME_LIMIT = 1.0    # seconds from the display's return to the next frame (a quarter
                      # second's poll, a frame of software GL, reading the output)
PAUSE = 2.0           # seconds a pause lasts in the cases
HOST_AT = (100, 60, 200, 120)


def drawn(s, proc):
    """[(frame number, flight time)] of every frame reported so far, in order."""
    return [(number, float(frame[0])) for number, frame in sorted(readback.drawn(s, proc).items())]


def wait_for_frames(s, proc, count, what, limit=WINDOW_WAIT):
    """Waits until `count` more frames than now have been drawn; returns the seconds it
    took."""
    start = time.monotonic()
    target = len(drawn(s, proc)) + count
    while len(drawn(s, proc)) < target:
        check(proc.poll() is None, "%s: velmorant ended (code %s); stderr: %r"
              % (what, proc.returncode, s.output(proc)[1][-500:]))
        check(time.monotonic() - start < limit, "%s: no frame within %.1fs" % (what, limit))
        time.sleep(0.02)
    return time.monotonic() - start


def paused_for(s, proc, seconds, what):
    """Expects the run to draw nothing (one frame that was under way at most) and use
    little CPU for `seconds`, starting half a second from now; returns the CPU seconds
    per second it used."""
    time.sleep(0.5)
    before = len(drawn(s, proc))
    cpu = cpu_seconds(proc.pid)
    time.sleep(seconds)
    used = (cpu_seconds(proc.pid) - cpu) / seconds
    frames = len(drawn(s, proc)) - before
    check(proc.poll() is None, "%s: velmorant ended (code %s)" % (what, proc.returncode))
    check(frames <= 1, "%s: %d frames drawn in %.1fs" % (what, frames, seconds))
    check(used < 0.05, "%s: %.3f CPU seconds per second" % (what, used))
    return used


def host_input_count(host):
    host.stdin.write(b"input\n")
    host.stdin.flush()
    answer = read_line(host, 10, "the host's input count")
    check(answer.startswith("input "), "host answered %r" % answer)
    return int(answer.split()[1])


def case_focus_taken_ends_fullscreen_run():
    """Another program's window taking the focus ends /s, a launch without a switch and
    -root without a host, each with 0 within FOCUS_LIMIT."""
    times = []
    for args in (("/s",), (), ("-root",)):
        with Session(size=SIZE) as s:
            proc = s.launch(*args)
            wait_for_frames(s, proc, 3, "%r: first frames" % (args,))
            other = s.host(10, 10, 50, 50)
            s.still_running(proc, 0.5, "%r: another window opened" % (args,))
            s.xdotool("windowfocus", str(other.window))
            _, own = s.expect_prompt_exit(proc, FOCUS_LIMIT, "%r: focus taken" % (args,))
            times.append("%s %.2fs" % (" ".join(args) or "(none)", own))
    print("ended after the focus went: " + ", ".join(times))


def case_host_keeps_input_and_focus():
    """A click and keys (Escape among them) inside a host window go to the host and leave
    the run drawing; our window, shown inside the host, does not take the host's focus."""
    for args in (("-window-id", "0x%x"), ("/p", "%d")):
        with host_session() as s:
            host = s.host(*HOST_AT)
            s.xdotool("windowfocus", str(host.window))
            proc = s.launch(args[0], args[1] % host.window)
            wait_for_frames(s, proc, 3, "%s: first frames" % args[0])
            _, focus = s.x("xdotool", "getwindowfocus")
            check(focus.strip() == str(host.window),
                  "%s: the focus went to %s, not the host %d" % (args[0], focus.strip(),
                                                                 host.window))
            x, y, w, h = HOST_AT
            s.xdotool("mousemove", str(x + w // 2), str(y + h // 2))
            s.xdotool("click", "1")
            s.xdotool("key", "Escape")
            s.xdotool("key", "a")
            s.still_running(proc, 1.0, "%s: input inside the host" % args[0])
            wait_for_frames(s, proc, 3, "%s: frames after the input" % args[0])
            check(host_input_count(host) >= 3,
                  "%s: the host got %d of the click and two keys"
                  % (args[0], host_input_count(host)))
            s.host_command(host, "destroy")
            s.expect_prompt_exit(proc, END_LIMIT, "%s: host destroyed" % args[0])


def case_blanked_server_pauses_drawing():
    """While the X server's screen saver is active the run draws nothing and uses almost
    no CPU; when it ends drawing resumes within RESUME_LIMIT, with the flight's time having
    gone on with the clock. A pause longer than a timer jump does not start a new flight.
    A key during a pause still ends the run."""
    with Session(size=SIZE) as s:
        proc = s.launch("/s")
        wait_for_frames(s, proc, 3, "first frames")
        for pause in (PAUSE, 11.0):
            last_time = drawn(s, proc)[-1][1]
            start = time.monotonic()
            s.x("xset", "s", "activate")
            used = paused_for(s, proc, pause, "screen saver active")
            paused_frames = len(drawn(s, proc))
            s.x("xset", "s", "reset")
            gap = time.monotonic() - start
            resumed = wait_for_frames(s, proc, 1, "after the screen saver", RESUME_LIMIT)
            step = drawn(s, proc)[paused_frames][1] - last_time
            print("paused %.1fs: %.4f CPU s/s, resumed after %.2fs, flight time +%.2fs"
                  % (gap, used, resumed, step))
            check(gap - 0.5 <= step <= gap + RESUME_LIMIT + 0.5,
                  "the flight's time moved %.2fs over a %.2fs pause" % (step, gap))
        s.x("xset", "s", "activate")
        time.sleep(0.5)
        s.end_with_key(proc)


def case_dpms_power_levels_pause_drawing():
    """While DPMS has the monitor in standby, suspend or off the run draws nothing and uses
    almost no CPU; back on, drawing resumes within RESUME_LIMIT. The server's DPMS replies
    come from the preloaded shim, which reads the level from a file."""
    with Session(size=SIZE) as s:
        state = os.path.join(s.tmp, "dpms-state")

        def set_level(level):
            with open(state + ".part", "w") as f:
                f.write(level + "\n")
            os.replace(state + ".part", state)  # the shim reads a whole word or none
        set_level("on")
        env = preloaded(s.env, options.program, VELMORANT_DPMS_STATE=state)
        proc = s.launch("/s", env=env)
        wait_for_frames(s, proc, 3, "first frames")
        for level in ("standby", "suspend", "off"):
            set_level(level)
            paused_for(s, proc, PAUSE, "DPMS %s" % level)
            set_level("on")
            wait_for_frames(s, proc, 1, "DPMS on after %s" % level, RESUME_LIMIT)
        s.end_with_key(proc)


def case_hidden_window_pauses_drawing():
    """An unmapped host window, and a full-screen window covered by another window, stop
    the drawing; mapped or uncovered again, it resumes within RESUME_LIMIT."""
    with host_session() as s:
        host = s.host(*HOST_AT)
        proc = s.launch("-window-id", "0x%x" % host.window)
        wait_for_frames(s, proc, 3, "hosted: first frames")
        s.host_command(host, "unmap")
        paused_for(s, proc, PAUSE, "host unmapped")
        s.host_command(host, "map")
        wait_for_frames(s, proc, 1, "host mapped again", RESUME_LIMIT)
    with Session(size=SIZE) as s:
        proc = s.launch("/s")
        wait_for_frames(s, proc, 3, "full screen: first frames")
        cover = s.host(0, 0, *SIZE)  # override-redirect: it takes no focus
        paused_for(s, proc, PAUSE, "covered")
        s.host_command(cover, "destroy")
        wait_for_frames(s, proc, 1, "uncovered", RESUME_LIMIT)
        s.end_with_key(proc)


def case_server_screen_saver_settings_kept():
    """The server's screen-saver timeout stays as the user set it during a full-screen run
    and after it ends on a key."""
    def timeout(s):
        _, out = s.x("xset", "q")
        for line in out.splitlines():
            fields = line.split()
            if fields[:1] == ["timeout:"]:
                return int(fields[1])
        return None
    with Session(size=SIZE) as s:
        s.x("xset", "s", "600", "600")
        check(timeout(s) == 600, "xset s 600 did not take: %r" % timeout(s))
        proc = s.launch("/s")
        wait_for_frames(s, proc, 3, "first frames")
        check(timeout(s) == 600, "during the run the timeout is %r" % timeout(s))
        s.end_with_key(proc)
        check(timeout(s) == 600, "after the run the timeout is %r" % timeout(s))


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=need_xvfb_tools))
