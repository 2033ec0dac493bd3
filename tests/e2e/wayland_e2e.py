"""The program in a Wayland session, as a user meets it: under a headless sway run as a user
each case creates (velmorant_testing.wayland), and the fallback under weston, which has no
layer-shell (those cases start the program as root inside a Session of their own, an Xvfb for
the X11 path).

`python3 wayland_e2e.py --exe BUILD/app/velmorant --pointer BUILD/tests/e2e/wayland_pointer CASE`;
the Wayland build is BUILD/app/velmorant-wayland, which velmorant starts by itself.
"""
import argparse
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from velmorant_testing import session as x11_session  # noqa: E402
from velmorant_testing.cases import cases_in, check, run_case  # noqa: E402
from velmorant_testing.pictures import pixel  # noqa: E402
from velmorant_testing.processes import (main_thread_state, main_thread_use,  # noqa: E402
                                         preloaded)
from velmorant_testing.wayland import (DRAW_WAIT, EXIT_LIMIT, OUTPUT, START_LIMIT,  # noqa: E402
                                       Sway, Weston, ocean_problem, program_of, wayland_exe)

options = argparse.Namespace(exe=None, pointer=None, events_shim=None)


def owner_of(pid):
    try:
        return os.stat("/proc/%d" % pid).st_uid
    except OSError:
        return None


def sway(outputs):
    return Sway(options.exe, outputs=outputs, pointer=options.pointer)


# -- a run over every output ---------------------------------------------------------------


def case_ocean_on_two_outputs_over_windows():
    """Two outputs, a window of another client on each: the ocean covers both whole (grim),
    drawn by the Wayland build that velmorant started by itself."""
    with sway(2) as s:
        s.window_on_each_output()
        proc = s.launch()
        s.wait_for_ocean(proc, sorted(s.outputs()), "two outputs")
        directory = os.environ.get("VELMORANT_WAYLAND_SHOTS")
        if directory:
            for name in sorted(s.outputs()):
                s.save(name, os.path.join(directory, "wayland-%s.png" % name))
        s.still_running(proc, 1.0, "after the first frames")


def case_key_ends_run():
    """A key from a virtual keyboard (wtype) ends the run with 0.

    The compositor takes a while over a new virtual keyboard (its keymap), and a client that
    is busy with a frame meanwhile may take its wl_keyboard only after wtype has typed and
    left; wtype waits 1.5 s before typing, and is run again (a new keyboard, a new key) while
    the run goes on, at most three times. A run that ignores keys fails every time."""
    with sway(2) as s:
        proc = s.launch()
        s.wait_for_ocean(proc, sorted(s.outputs()), "before the key")
        for _ in range(3):
            code, out = s.run(["wtype", "-s", "1500", "k"])
            check(code == 0 or proc.poll() is not None, "wtype: %s" % out)
            if s.ended(proc):
                break
        s.expect_exit(proc, "a key")


def case_button_ends_run_motion_and_wheel_do_not():
    """A virtual pointer over the second output: moving it and turning the wheel leave the
    run going; a button ends it with 0.

    A client busy with a frame may take its wl_pointer only a while after the pointer appears,
    and events before that reach nobody: the pointer stays, and motion, the wheel and a button
    are tried again after a second's wait, at most three times. A run that ignores buttons
    fails every time; one that ends on motion or the wheel fails at the first that reaches it."""
    with sway(2) as s:
        proc = s.launch()
        names = sorted(s.outputs())
        s.wait_for_ocean(proc, names, "before the pointer")
        with s.hovering(names[1], 0.5) as pointer:
            for _ in range(3):
                time.sleep(1.0)
                pointer("move")
                pointer("scroll")
                s.still_running(proc, 1.0, "after motion and the wheel")
                pointer("click")
                if s.ended(proc):
                    break
            s.expect_exit(proc, "a button")


def differing_pixels(a, b, rows):
    """How many pixels of the first `rows` rows differ between two pictures of one size."""
    width = a[0]
    return sum(1 for y in range(rows) for x in range(width) if pixel(a, x, y) != pixel(b, x, y))


def case_cursor_hidden_over_surfaces():
    """A pointer held in the sky of an output, as the run starts and covers it, shows no
    cursor there. The sky holds still from frame to frame, so its rows as grim shows them
    (with the cursor, -c) match their picture once the pointer has gone. The same pointer
    over the bare output first shows that a visible cursor would tell, and how long the
    compositor takes to show it; the run's sky is then watched for twice that, a second and
    a half at least."""
    with sway(1) as s:
        name = sorted(s.outputs())[0]
        rows = s.outputs()[name][3] // 3
        bare = s.grab(name, cursor=True)
        with s.hovering(name, 1 / 6):
            start = time.monotonic()
            while differing_pixels(bare, s.grab(name, cursor=True), rows) < 20:
                check(time.monotonic() - start < START_LIMIT,
                      "no cursor shows over the bare output")
                time.sleep(0.1)
            shown_after = time.monotonic() - start
            proc = s.launch()
            s.wait_for_ocean(proc, [name], "with the pointer over the output")
            skies = []
            end = time.monotonic() + max(2 * shown_after, 1.5)
            while time.monotonic() < end:
                skies.append(s.grab(name, cursor=True))
            check(proc.poll() is None, "the run ended with the pointer over it")
        sky = s.grab(name, cursor=True)
        for shot in skies:
            covered = differing_pixels(sky, shot, rows)
            check(covered == 0, "a cursor shows in %d pixels of the sky" % covered)
        proc.terminate()
        s.expect_exit(proc, "SIGTERM")


def fps_lines(s, proc, after, count, limit=DRAW_WAIT):
    """The run's next `count` --fps lines after its first `after` ones, waited for at most
    `limit` seconds: for each, the frames a second and which windows drew (False for
    "GPU -")."""
    deadline = time.monotonic() + limit
    while True:
        lines = [line for line in s.log(proc.log_name, tail=None).splitlines()
                 if line.endswith("ms/frame")]
        if len(lines) >= after + count:
            return [(float(line.split()[0]), ["GPU -" not in part for part in line.split(";")])
                    for line in lines[after:after + count]]
        check(proc.poll() is None, "the run ended (code %s)" % proc.returncode)
        check(time.monotonic() < deadline, "%d --fps lines after %ds, expected %d"
              % (len(lines), limit, after + count))
        time.sleep(0.2)


def line_count(s, proc):
    return sum(1 for line in s.log(proc.log_name, tail=None).splitlines()
               if line.endswith("ms/frame"))


# A refresh rate that sends a frame callback once in 20 s: an output nearly switched off.
SLOW_HZ = "0.05"


def case_drawing_waits_for_frame_callbacks():
    """An output whose frame callbacks come once in twenty seconds (its refresh set to
    0.05 Hz) gets a frame that seldom, and the other output goes on drawing meanwhile: among
    the next four --fps lines, one shows the one window drawn and the other not (drawing
    every window in every pass shows both in every line, on a machine of any speed). With both
    so slow, the run waits without spinning: its main thread wakes at most a few times a
    second (four polls, the frame callbacks) and uses little processor time. At 60 Hz again,
    both draw once the callbacks asked for at 0.05 Hz have come (the headless compositor keeps
    the old period's timer, so that takes up to 20 s)."""
    with sway(2) as s:
        names = sorted(s.outputs())
        proc = s.launch("--fps")
        s.wait_for_ocean(proc, names, "at 60 Hz")

        def refresh(name, rate):
            s.swaymsg("--", "output", name, "mode", "--custom", "%dx%d@%sHz" % (OUTPUT + (rate,)))

        refresh(names[1], SLOW_HZ)
        lines = fps_lines(s, proc, line_count(s, proc) + 1, 4)
        check(any(drawn.count(True) == 1 for _, drawn in lines),
              "with one output at %s Hz, every window drew every second: %s" % (SLOW_HZ, lines))

        refresh(names[0], SLOW_HZ)
        time.sleep(1.5)  # frames begun before the change
        cpu_before, switches_before = main_thread_use(proc.pid)
        start = time.monotonic()
        time.sleep(4)
        cpu, switches = main_thread_use(proc.pid)
        elapsed = time.monotonic() - start
        wakes = (switches - switches_before) / elapsed
        check(wakes <= 14, "the waiting run's main thread woke %.1f times a second" % wakes)
        check(cpu - cpu_before <= 0.25 * elapsed, "the waiting run's main thread used %.2f s "
              "of processor time in %.1f s" % (cpu - cpu_before, elapsed))

        for name in names:
            refresh(name, "60")
        deadline = time.monotonic() + 20 + DRAW_WAIT
        count = line_count(s, proc)
        while True:
            lines = fps_lines(s, proc, count, 1, deadline - time.monotonic())
            if lines[0][1] == [True, True]:
                break
            count += 1
        proc.terminate()
        s.expect_exit(proc, "SIGTERM")


def case_signals_end_run():
    """SIGTERM, SIGINT and SIGHUP each end a run with 0."""
    with sway(1) as s:
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            proc = s.launch()
            s.wait_for_ocean(proc, sorted(s.outputs()), "before %s" % sig.name)
            proc.send_signal(sig)
            s.expect_exit(proc, sig.name)


def case_compositor_gone_ends_run():
    """The compositor going away (sway killed) breaks the connection: the run ends with 0."""
    with sway(1) as s:
        proc = s.launch()
        s.wait_for_ocean(proc, sorted(s.outputs()), "before the compositor goes")
        s.sway.kill()
        s.expect_exit(proc, "the compositor gone")


def case_output_added_during_run_is_covered():
    """An output created during the run (swaymsg create_output) gets a surface of the run at
    once, and the ocean covers all three outputs."""
    with sway(2) as s:
        proc = s.launch()
        s.wait_for_ocean(proc, sorted(s.outputs()), "before adding an output")
        s.swaymsg("create_output")
        s.wait_for_outputs(3)
        s.wait_for_ocean(proc, sorted(s.outputs()), "after adding an output")
        proc.terminate()
        s.expect_exit(proc, "SIGTERM after the output was added")


# -- what the compositor does that headless sway cannot: the events shim -------------------

SMALL = (320, 180)  # the second output's mode, to tell its surface from the first one's


class ShimmedRun:
    """A run over two outputs (the first of OUTPUT size, the second SMALL) with --fps and the
    events shim preloaded, showing the ocean on both; `send(line)` has the shim deliver the
    event that `line` names."""

    def __init__(self, s):
        self.s = s
        self.names = sorted(s.outputs())
        s.set_mode(self.names[1], SMALL)
        self.events = os.path.join(s.user.home, "events")
        self.proc = s.launch("--fps", env=preloaded({}, options.events_shim,
                                                    VELMORANT_SHIM_WAYLAND_EVENTS=self.events))
        s.wait_for_ocean(self.proc, self.names, "before the event")

    def send(self, line):
        part = self.events + ".part"
        with open(part, "w") as f:
            f.write(line + "\n")
        os.chmod(part, 0o644)
        os.rename(part, self.events)
        deadline = time.monotonic() + EXIT_LIMIT
        while os.path.exists(self.events):
            check(time.monotonic() < deadline, "the shim took no event %r" % line)
            time.sleep(0.05)

    def wait_uncovered(self, name, what):
        """Waits until `name` no longer shows the ocean (the bare output shows)."""
        deadline = time.monotonic() + DRAW_WAIT
        while ocean_problem(self.s.grab(name)) is None:
            check(time.monotonic() < deadline, "%s: %s still shows the ocean" % (what, name))
            check(self.proc.poll() is None, "%s: the run ended (code %s)"
                  % (what, self.proc.returncode))
            time.sleep(0.2)


def case_output_gone_loses_its_surface_alone():
    """An output that goes away (its layer surface closed, its global removed) loses its
    surface, and the run goes on over the others without a word on standard error; it ends
    with SIGTERM and 0. Either output: with the first one gone, the window that was on it
    draws no more (--fps shows it undrawn) while the second goes on."""
    for gone in (1, 0):
        with sway(2) as s:
            run = ShimmedRun(s)
            size = SMALL if gone == 1 else OUTPUT
            run.send("output-gone %dx%d" % size)
            what = "output %s gone" % run.names[gone]
            run.wait_uncovered(run.names[gone], what)
            s.wait_for_ocean(run.proc, [run.names[1 - gone]], what)
            count = line_count(s, run.proc)
            lines = fps_lines(s, run.proc, count + 1, 2)
            check(all(drawn[1 - gone] and not drawn[gone] for _, drawn in lines
                      if len(drawn) == 2) and all(drawn[0] for _, drawn in lines
                                                  if len(drawn) == 1),
                  "%s: windows drawn %s" % (what, lines))
            errors = [line for line in s.log(run.proc.log_name, tail=None).splitlines()
                      if line.startswith("Error")]
            check(not errors, "%s: the run reported %s" % (what, errors))
            run.proc.terminate()
            s.expect_exit(run.proc, "SIGTERM after " + what)


def case_compositor_closing_a_surface_ends_run():
    """The compositor closing a layer surface of its own accord (its output still there) ends
    the run with 0."""
    with sway(2) as s:
        run = ShimmedRun(s)
        run.send("closed %dx%d" % SMALL)
        s.expect_exit(run.proc, "a surface closed")


def case_idle_daemon_starts_it():
    """swayidle with a 1 s timeout starts velmorant by itself, and the ocean covers the
    output (grim)."""
    with sway(1) as s:
        s.start(["swayidle", "-w", "timeout", "1", options.exe], "swayidle")
        deadline = time.monotonic() + START_LIMIT
        pids = []
        while not pids:
            check(time.monotonic() < deadline, "swayidle started no velmorant within %ds: %s"
                  % (START_LIMIT, s.log("swayidle")))
            pids = [int(p) for p in os.listdir("/proc") if p.isdigit()
                    and program_of(int(p)) == wayland_exe(options.exe)
                    and owner_of(int(p)) == s.user.uid
                    and main_thread_state(int(p)) not in ("Z", "X", None)]
            time.sleep(0.1)
        s.wait_for_ocean(None, sorted(s.outputs()), "started by swayidle")
        for pid in pids:
            check(main_thread_state(pid) not in ("Z", "X", None),
                  "the run that swayidle started ended by itself")
            os.kill(pid, signal.SIGTERM)


# -- the X11 path ----------------------------------------------------------------------------


def case_x11_path_without_wayland_display():
    """No WAYLAND_DISPLAY: velmorant runs on X11 itself (Xvfb), as it always has."""
    with x11_session.Session() as s:
        env = dict(s.env)
        env.pop("WAYLAND_DISPLAY", None)
        proc = s.launch(env=env)
        s.wait_for_ocean_on(proc, [(0, 0) + x11_session.SCREEN], "X11 run")
        check(program_of(proc.pid) == options.exe, "the run is %s" % program_of(proc.pid))
        s.end_with_key(proc)


def case_no_layer_shell_falls_back_to_x11():
    """Weston (no layer-shell) with DISPLAY set: the run goes to the X11 build through the X
    server, without WAYLAND_DISPLAY."""
    with Weston() as w, x11_session.Session() as s:
        env = dict(s.env)
        env["WAYLAND_DISPLAY"] = w.socket
        proc = s.launch(env=env)
        s.wait_for_ocean_on(proc, [(0, 0) + x11_session.SCREEN], "the fallback")
        check(program_of(proc.pid) == options.exe, "the fallback runs %s"
              % program_of(proc.pid))
        with open("/proc/%d/environ" % proc.pid, "rb") as f:
            environment = f.read().split(b"\0")
        check(not any(v.startswith(b"WAYLAND_DISPLAY=") for v in environment),
              "the X11 run still has WAYLAND_DISPLAY")
        s.end_with_key(proc)


def case_no_layer_shell_and_no_x11_tells_and_exits():
    """Weston (no layer-shell) and no DISPLAY: a line on standard error and exit 0."""
    with Weston() as w, x11_session.Session(display=False) as s:
        env = dict(s.env)
        env.pop("DISPLAY", None)
        env["WAYLAND_DISPLAY"] = w.socket
        code, _, err = s.run(env=env)
        check(code == 0, "exit code %d" % code)
        check("layer-shell" in err and "DISPLAY" in err, "standard error: %r" % err)


def main():
    cases = cases_in(globals())
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--pointer", required=True)
    parser.add_argument("--events-shim", required=True)
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    options.exe = os.path.abspath(args.exe)
    options.pointer = os.path.abspath(args.pointer)
    options.events_shim = os.path.abspath(args.events_shim)
    x11_session.options.exe = options.exe
    return run_case(args.case, cases, passed="PASS")


if __name__ == "__main__":
    sys.exit(main())
