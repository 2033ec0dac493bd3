#!/usr/bin/env python3
"""Drawing inside a host's window (/p, -window-id, XSCREENSAVER_WINDOW, as a daemon runs
it): the frames follow the host's size, and the run ends with the host, its process or
SIGTERM.

Usage: host_window_e2e.py --exe PATH --host X11_HOST CASE
"""
import signal
import sys
import time

from velmorant_testing.cases import check
from velmorant_testing.pictures import SKY, near, pixel
from velmorant_testing.session import (END_LIMIT, WINDOW_WAIT, e2e_main, host_session,
                                       need_xvfb_tools)

HOST_AT = (100, 60, 320, 240)  # x, y, width, height of the host on the 640 x 360 screen
MAGENTA = (255, 0, 255)


def wait_drawn_in_host(s, proc, host, width, height, what, outside_black=True):
    """Waits until our window inside the host is `width` x `height` and a whole frame
    of that size shows (host_picture_problem finds nothing); returns the screenshot."""
    x, y = HOST_AT[:2]
    deadline = time.monotonic() + WINDOW_WAIT
    problem = None
    while True:
        check(proc.poll() is None, "%s: velmorant ended (code %s); stderr: %r"
              % (what, proc.returncode, s.output(proc)[1]))
        children = s.children(host.window)
        if len(children) != 1:
            problem = "the host has %d children" % len(children)
        else:
            geometry = s.geometry(children[0])
            if geometry[:4] != (x, y, width, height) or geometry[4] != "IsViewable":
                problem = "our window is %s" % (geometry,)
            else:
                shot = s.screenshot()
                problem = host_picture_problem(shot, width, height, outside_black)
                if problem is None:
                    return shot
        check(time.monotonic() < deadline, "%s: no %dx%d frame inside the host within %ds: %s"
              % (what, width, height, WINDOW_WAIT, problem))
        time.sleep(0.2)


def host_picture_problem(shot, width, height, outside_black=True):
    """What is wrong with the host's picture, or None: sky at the top of the host with
    the haze at its middle rows, sea at its bottom, nothing of the host's own colour
    left, and nothing drawn outside it."""
    x, y = HOST_AT[:2]
    top = pixel(shot, x + width // 2, y)
    if not near(top, SKY):
        return "top-centre pixel %s" % (top,)
    middle = max((pixel(shot, px, py) for py in range(y + height * 2 // 5, y + height * 3 // 5)
                  for px in range(x, x + width, 4)), key=sum)
    if min(middle) < 200:
        return "brightest pixel of the middle rows %s" % (middle,)
    for px in (x, x + width // 2, x + width - 1):
        r, g, b = pixel(shot, px, y)
        if not (b >= 180 and b > g > r):
            return "top pixel at x %d is %s" % (px, (r, g, b))
        r, g, b = pixel(shot, px, y + height - 1)
        if not (r + g + b > 30 and b > r):
            return "bottom pixel at x %d is %s" % (px, (r, g, b))
    for py in list(range(y, y + height, 8)) + [y + height - 1]:
        for px in list(range(x, x + width, 8)) + [x + width - 1]:
            if pixel(shot, px, py) == MAGENTA:
                return "the host's own colour at %d,%d" % (px, py)
    if not outside_black:
        return None
    W, H, _ = shot
    outside = [(x - 1, y), (x + width, y), (x, y - 1), (x + width - 1, y + height),
               (0, 0), (W - 1, H - 1), (W - 1, 0), (0, H - 1)]
    for px, py in outside:
        if pixel(shot, px, py) != (0, 0, 0):
            return "pixel %s outside the host is %s" % ((px, py), pixel(shot, px, py))
    return None


def host_launches(host):
    """The ways to name a host window: (label, arguments, extra environment)."""
    return [
        ("/p decimal", ("/p", str(host.window)), {}),
        ("-window-id hex", ("-window-id", "0x%x" % host.window), {}),
        ("--window-id decimal", ("--window-id", str(host.window)), {}),
        ("XSCREENSAVER_WINDOW with --root", ("--root",),
         {"XSCREENSAVER_WINDOW": "0x%x" % host.window}),
    ]


def case_host_window_drawing():
    """/p, -window-id, --window-id and XSCREENSAVER_WINDOW each draw inside the host
    window and nowhere else; destroying the host ends the run with 0."""
    for index in range(4):
        with host_session() as s:
            host = s.host(*HOST_AT)
            what, args, extra = host_launches(host)[index]
            env = dict(s.env, **extra)
            proc = s.launch(*args, env=env)
            wait_drawn_in_host(s, proc, host, *HOST_AT[2:], what)
            check([int(w) for w in s.windows()] == [int(c, 16) for c in s.children(host.window)],
                  "%s: a window outside the host" % what)
            s.host_command(host, "destroy")
            s.expect_prompt_exit(proc, END_LIMIT, "%s: host destroyed" % what)
            check(s.output(proc)[1] == "", "%s: stderr %r" % (what, s.output(proc)[1]))


def case_host_window_resized():
    """Our window follows every size change of the host, on both axes or one, and the
    frames follow it."""
    with host_session() as s:
        host = s.host(*HOST_AT)
        proc = s.launch("-window-id", "0x%x" % host.window)
        wait_drawn_in_host(s, proc, host, *HOST_AT[2:], "first frame")
        times = []
        for width, height in ((480, 280), (480, 160), (200, 160), (200, 120), (320, 240)):
            start = time.monotonic()
            s.host_command(host, "resize %d %d" % (width, height))
            wait_drawn_in_host(s, proc, host, width, height,
                               "after resize to %dx%d" % (width, height))
            times.append("%dx%d %.2fs" % (width, height, time.monotonic() - start))
        print("resized frames: " + ", ".join(times))
        s.host_command(host, "destroy")
        s.expect_prompt_exit(proc, END_LIMIT, "host destroyed after resizes")


def end_host_run(actions):
    """Starts host runs by -window-id and /p, ends each with each of `actions`
    ((label, function(session, host, proc))), and expects exit code 0 within END_LIMIT."""
    times = []
    for what, action in actions:
        for args in (("-window-id", "0x%x"), ("/p", "%d")):
            with host_session() as s:
                host = s.host(*HOST_AT)
                proc = s.launch(args[0], args[1] % host.window)
                wait_drawn_in_host(s, proc, host, *HOST_AT[2:], "first frame")
                label = "%s, %s" % (what, args[0])
                action(s, host, proc)
                wall, own = s.expect_prompt_exit(proc, END_LIMIT, label)
                check(s.output(proc)[1] == "", "%s: stderr %r" % (label, s.output(proc)[1]))
                times.append("%s %.2fs (%.2fs wall)" % (label, own, wall))
    print("ended after: " + ", ".join(times))


def case_host_window_gone():
    """Destroying the host, or killing the host's process (which destroys its windows),
    ends a host run with 0 within END_LIMIT seconds."""
    end_host_run([("host destroyed", lambda s, host, proc: s.host_command(host, "destroy")),
                  ("host process killed", lambda s, host, proc: host.kill())])


def case_host_window_sigterm():
    """SIGTERM, the daemon's way of stopping a program, ends a host run with 0."""
    end_host_run([("SIGTERM", lambda s, host, proc: proc.send_signal(signal.SIGTERM))])


def case_host_window_guard():
    """While a guarded run is alive, /p into a host is held back, and a daemon's
    -window-id run is not."""
    with host_session() as s:
        first = s.started()
        host = s.host(*HOST_AT)
        code, out, err = s.run("/p", str(host.window), timeout=10)
        check((code, out, err) == (0, "", ""), "/p beside a guarded run: %r" % ((code, out, err),))
        check(s.children(host.window) == [], "/p drew inside the host")
        proc = s.launch("-window-id", "0x%x" % host.window)
        wait_drawn_in_host(s, proc, host, *HOST_AT[2:], "-window-id beside a guarded run",
                           outside_black=False)
        check(first.poll() is None, "the guarded run ended")
        s.host_command(host, "destroy")
        s.expect_prompt_exit(proc, END_LIMIT, "host destroyed")
        s.end_with_key(first)


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=need_xvfb_tools))
