#!/usr/bin/env python3
"""End-to-end checks of the real velmorant executable under a private Xvfb.

Usage: velmorant_e2e.py --exe PATH CASE

Every case starts its own X server (Xvfb -displayfd picks a free display), so
synthetic input never reaches another test's window, and its own network
namespace for the screensavers it starts, so the single-instance guard (an
abstract unix socket, one per user and namespace) of one test never meets
another's, nor a screensaver running on the machine. Every wait is bounded, and
everything started is killed at the end.
Software OpenGL (LIBGL_ALWAYS_SOFTWARE=1) is forced.
"""
import argparse
import ctypes
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

from casemain import Failure, cases_in, run_case

EXE = None
HOST = None  # the x11_host test program
SCREEN = (640, 360)
# A key or button event must end the run within this many seconds.
EXIT_LIMIT = float(os.environ.get("VELMORANT_E2E_EXIT_LIMIT", "1.5"))
# A termination signal must end the run within this many seconds.
SIGNAL_LIMIT = 0.5
WINDOW_WAIT = 20.0  # seconds for the first window to appear (slow software GL)
TITLE = "Velmorant"


def die_with_parent():
    """Runs in each child before exec: SIGKILL it when this script dies, so a test
    killed by its runner leaves no X server or screensaver behind."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def enter_namespaces(pid):
    """Runs in a child before exec: joins the user and network namespaces of process
    `pid` (made by `unshare`), so the child's abstract sockets live there."""
    libc = ctypes.CDLL(None, use_errno=True)
    for kind, flag in (("user", 0x10000000), ("net", 0x40000000)):
        fd = os.open("/proc/%d/ns/%s" % (pid, kind), os.O_RDONLY)
        try:
            if libc.setns(fd, flag) != 0:
                os._exit(126)
        finally:
            os.close(fd)


def check(condition, message):
    if not condition:
        raise Failure(message)


class Session:
    """One Xvfb, one runtime dir, and the processes started against them."""

    def __init__(self, size=SCREEN, display=True, xvfb_args=()):
        self.size = size
        self.xvfb_args = list(xvfb_args)
        self.tmp = tempfile.mkdtemp(prefix="velmorant-e2e-")
        os.chmod(self.tmp, 0o700)
        self.env = dict(os.environ)
        self.env["XDG_RUNTIME_DIR"] = self.tmp
        self.env["LIBGL_ALWAYS_SOFTWARE"] = "1"
        self.env.pop("DISPLAY", None)
        self.xvfb = None
        self.procs = []
        self.namespace = None
        self._start_namespace()
        if display:
            self._start_xvfb()

    def _start_namespace(self):
        """A process that holds a private user and network namespace for this session's
        screensavers; they join it before they start."""
        self.namespace = subprocess.Popen(
            ["unshare", "--user", "--map-root-user", "--net", "sleep", "3600"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        ours = os.readlink("/proc/self/ns/net")
        deadline = time.monotonic() + 10
        while True:
            try:
                if os.readlink("/proc/%d/ns/net" % self.namespace.pid) != ours:
                    return
            except OSError:
                pass
            check(self.namespace.poll() is None, "unshare could not make a namespace")
            check(time.monotonic() < deadline, "no private namespace within 10 s")
            time.sleep(0.01)

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        w, h = self.size
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (w, h),
             "-nolisten", "tcp", "-noreset"] + self.xvfb_args,
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_parent)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_fd], [], [], max(left, 0))
            if not ready:
                os.close(read_fd)
                raise Failure("Xvfb did not report a display within 15 s")
            chunk = os.read(read_fd, 32)
            if not chunk:
                os.close(read_fd)
                raise Failure("Xvfb exited before reporting a display")
            number += chunk
        os.close(read_fd)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def close(self):
        for proc in self.procs + [p for p in (self.xvfb, self.namespace) if p]:
            if proc.poll() is None:
                proc.kill()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- the screensaver ---------------------------------------------------

    def host(self, x, y, width, height):
        """Starts the x11_host program; returns it once its window is mapped."""
        check(HOST, "no --host program given")
        proc = subprocess.Popen([HOST, str(x), str(y), str(width), str(height)], env=self.env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                preexec_fn=die_with_parent)
        self.procs.append(proc)
        proc.window = int(read_line(proc, 10, "the host's window id"), 16)
        return proc

    def host_command(self, host, command):
        host.stdin.write((command + "\n").encode())
        host.stdin.flush()
        answer = read_line(host, 10, "the host's answer to %r" % command)
        check(answer == "ok", "host: %r answered %r" % (command, answer))

    def children(self, window):
        """Ids of the children of `window`."""
        code, out = self.x("xwininfo", "-children", "-id", str(window))
        check(code == 0, "xwininfo -children failed")
        lines = out.splitlines()
        ids = []
        for i, line in enumerate(lines):
            words = line.split()
            if len(words) == 2 and words[0].isdigit() and words[1].startswith("child"):
                ids = [entry.split()[0] for entry in lines[i + 1:] if entry.strip()]
                check(len(ids) == int(words[0]), "xwininfo: %r" % out)
        return ids

    def launch(self, *args, env=None):
        """Starts velmorant; its output goes to files read by output()."""
        n = len(self.procs)
        out = open(os.path.join(self.tmp, "out%d" % n), "wb")
        err = open(os.path.join(self.tmp, "err%d" % n), "wb")
        namespace = self.namespace.pid

        def prepare():
            enter_namespaces(namespace)
            die_with_parent()  # after the credentials changed with the namespace

        proc = subprocess.Popen([EXE] + list(args), env=env or self.env,
                                stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                preexec_fn=prepare)
        out.close()
        err.close()
        proc.index = n
        self.procs.append(proc)
        return proc

    def output(self, proc):
        def read(name):
            with open(os.path.join(self.tmp, "%s%d" % (name, proc.index)), "rb") as f:
                return f.read().decode(errors="replace")
        return read("out"), read("err")

    def run(self, *args, env=None, timeout=20):
        """Runs velmorant to its end; returns (code, stdout, stderr)."""
        proc = self.launch(*args, env=env)
        try:
            code = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("velmorant %s still running after %ds" % (" ".join(args), timeout))
        out, err = self.output(proc)
        return code, out, err

    # -- X helpers ---------------------------------------------------------

    def x(self, *cmd, timeout=10):
        result = subprocess.run(list(cmd), env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=timeout)
        return result.returncode, result.stdout.decode(errors="replace")

    def xdotool(self, *args):
        code, _ = self.x("xdotool", *args)
        check(code == 0, "xdotool %s failed" % " ".join(args))

    def windows(self):
        """Ids of the top-level windows titled like the screensaver."""
        code, out = self.x("xdotool", "search", "--name", "^%s$" % TITLE)
        return out.split() if code == 0 else []

    def wait_for_windows(self, count, proc_alive=()):
        deadline = time.monotonic() + WINDOW_WAIT
        while time.monotonic() < deadline:
            for proc in proc_alive:
                if proc.poll() is not None:
                    out, err = self.output(proc)
                    raise Failure("velmorant ended (code %s) before its window appeared;"
                                  " stderr: %r" % (proc.returncode, err))
            if len(self.windows()) >= count:
                return self.windows()
            time.sleep(0.1)
        raise Failure("expected %d velmorant window(s) within %ds, saw %d"
                      % (count, WINDOW_WAIT, len(self.windows())))

    def geometry(self, window):
        code, out = self.x("xwininfo", "-id", window)
        check(code == 0, "xwininfo failed")
        fields = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]), fields.get("Map State"))

    def screenshot(self):
        """The root window as (width, height, rgb bytes)."""
        path = os.path.join(self.tmp, "shot.ppm")
        code, _ = self.x("import", "-window", "root", "-depth", "8", path, timeout=30)
        check(code == 0, "screenshot failed")
        return read_ppm(path)

    def started(self, *args):
        """Launches velmorant and waits until its window is up and shows a drawn frame
        (shader compilation on a busy machine can take a while), then a little longer."""
        before = set(self.windows())
        proc = self.launch(*args)
        self.wait_for_windows(len(before) + 1, proc_alive=[proc])
        (window,) = set(self.windows()) - before
        x, y, w, _, _ = self.geometry(window)
        deadline = time.monotonic() + WINDOW_WAIT
        while sum(pixel(self.screenshot(), x + w // 2, y)) <= 30:
            check(proc.poll() is None, "velmorant ended (code %s) before drawing; stderr: %r"
                  % (proc.returncode, self.output(proc)[1]))
            check(time.monotonic() < deadline, "no frame drawn within %ds" % WINDOW_WAIT)
            time.sleep(0.2)
        time.sleep(0.5)  # a few more frames
        check(proc.poll() is None, "velmorant ended by itself")
        return proc

    def expect_exit_within(self, proc, limit, what):
        start = time.monotonic()
        try:
            code = proc.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure("%s: still running %.1fs later" % (what, limit))
        elapsed = time.monotonic() - start
        check(code == 0, "%s: exit code %d; stderr: %r" % (what, code, self.output(proc)[1]))
        return elapsed

    def expect_prompt_exit(self, proc, limit, what):
        """Expects exit code 0, with the program's main thread done (a zombie: it has
        called exit) within `limit` seconds of its own time: the wall time minus the
        time the main thread sat in the run queue waiting for a CPU (from
        /proc/PID/schedstat). On a loaded machine a process that reacts at once can still
        wait long for a CPU, and after the exit call each of the GL driver's threads must
        get a CPU once more before the process is gone. Returns (wall seconds, seconds
        without the run-queue wait)."""
        start = time.monotonic()
        delay = run_queue_delay(proc.pid)
        hang_limit = limit + 15
        wall = waited = None
        while True:
            state = main_thread_state(proc.pid)
            if wall is None and state in ("Z", "X", None):
                wall = time.monotonic() - start
                now_delay = run_queue_delay(proc.pid)
                waited = max(0.0, now_delay - delay) if None not in (delay, now_delay) else 0.0
            if os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None:
                break
            check(time.monotonic() - start < hang_limit,
                  "%s: still running %.1fs later" % (what, hang_limit))
            time.sleep(0.005)
        if wall is None:
            wall, waited = time.monotonic() - start, 0.0
        code = proc.wait()
        check(code == 0, "%s: exit code %d; stderr: %r" % (what, code, self.output(proc)[1]))
        own = max(0.0, wall - waited)
        check(own <= limit, "%s: exited %.2fs later (%.2fs wall, %.2fs waiting for a CPU), "
              "limit %.2fs" % (what, own, wall, waited, limit))
        return wall, own

    def still_running(self, proc, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            check(proc.poll() is None, "%s: velmorant ended (code %s)" % (what, proc.returncode))
            time.sleep(0.1)

    def end_with_key(self, proc):
        self.xdotool("key", "space")
        return self.expect_exit_within(proc, EXIT_LIMIT + 5, "ending with a key press")


def request_close(display, window):
    """Asks `window` to close the way a window manager does: a WM_DELETE_WINDOW client
    message, spoken in raw X11 protocol (no client tool in the dependencies sends one)."""
    number = display.lstrip(":").split(".")[0]
    conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    conn.settimeout(10)
    conn.connect("/tmp/.X11-unix/X" + number)
    try:
        def receive(n):
            data = b""
            while len(data) < n:
                chunk = conn.recv(n - len(data))
                check(chunk, "X server closed the connection")
                data += chunk
            return data
        conn.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))  # little-endian, no auth
        head = receive(8)
        check(head[0] == 1, "X server refused the connection")
        receive(struct.unpack("<H", head[6:8])[0] * 4)

        def intern(name):
            raw = name.encode()
            padded = raw + b"\0" * (-len(raw) % 4)
            conn.sendall(struct.pack("<BBHHxx", 16, 0, 2 + len(padded) // 4, len(raw)) + padded)
            reply = receive(32)
            check(reply[0] == 1, "InternAtom %s failed" % name)
            return struct.unpack("<I", reply[8:12])[0]

        protocols, delete = intern("WM_PROTOCOLS"), intern("WM_DELETE_WINDOW")
        target = int(window)
        event = struct.pack("<BBHII5I", 33, 32, 0, target, protocols, delete, 0, 0, 0, 0)
        conn.sendall(struct.pack("<BBHII", 25, 0, 11, target, 0) + event)
        intern("WM_PROTOCOLS")  # a round trip: the event has been handled by the server
    finally:
        conn.close()


def run_queue_delay(pid):
    """Seconds the main thread of `pid` has waited for a CPU so far; None if unknown."""
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[1]) / 1e9
    except (OSError, IndexError, ValueError):
        return None


def main_thread_state(pid):
    """The state letter of the main thread of `pid` (R, S, D, Z, ...); None if gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def read_line(proc, timeout, what):
    """One line of a child's standard output, waited for at most `timeout` seconds."""
    ready, _, _ = select.select([proc.stdout], [], [], timeout)
    check(ready, "no %s within %ds" % (what, timeout))
    line = proc.stdout.readline().decode(errors="replace")
    check(line.endswith("\n"), "%s: the program ended" % what)
    return line.strip()


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:  # magic, width, height, maxval; comments allowed
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    check(fields[0] == b"P6" and fields[3] == b"255", "unexpected screenshot format")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos:pos + width * height * 3]
    check(len(pixels) == width * height * 3, "truncated screenshot")
    return width, height, pixels


def pixel(shot, x, y):
    width, _, pixels = shot
    i = (y * width + x) * 3
    return tuple(pixels[i:i + 3])


# -- cases ---------------------------------------------------------------------


def case_fullscreen_draws_ocean():
    """Opens full screen at the virtual screen's size and draws sky, haze and sea."""
    for size in ((640, 360), (500, 420)):
        with Session(size=size) as s:
            proc = s.started()
            (window,) = s.windows()
            x, y, w, h, state = s.geometry(window)
            check((x, y, w, h) == (0, 0) + size,
                  "window at %s, screen %s" % ((x, y, w, h), size))
            check(state == "IsViewable", "window not mapped: %s" % state)
            shot = s.screenshot()
            W, H, _ = shot
            check((W, H) == size, "screenshot size %s" % ((W, H),))
            sky = (0.338 * 255, 0.581 * 255, 0.841 * 255)
            top = pixel(shot, W // 2, 0)
            check(all(abs(a - b) <= 8 for a, b in zip(top, sky)),
                  "top-centre pixel %s, expected about %s" % (top, tuple(round(c) for c in sky)))
            # The haze at the horizon: the brightest pixel of the middle rows is near white.
            middle = [pixel(shot, px, py) for py in range(H * 2 // 5, H * 3 // 5)
                      for px in range(0, W, 8)]
            brightest = max(middle, key=sum)
            check(min(brightest) >= 200, "middle rows' brightest pixel %s" % (brightest,))
            # The lower part is sea: never black, blue dominates red.
            for py in (H * 3 // 4, H - 1):
                for px in (0, W // 4, W // 2, W - 1):
                    r, g, b = pixel(shot, px, py)
                    check(r + g + b > 30, "black sea pixel at %d,%d" % (px, py))
                    check(b > r, "sea pixel at %d,%d is %s" % (px, py, (r, g, b)))
            s.end_with_key(proc)


def icon_rows_from_table():
    """The icon table of app/window_icon_data.cpp (column by column) as row-order ARGB."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app",
                        "window_icon_data.cpp")
    with open(path) as f:
        body = f.read().split("{", 1)[1].split("}", 1)[0]
    data = [int(v) for v in body.replace(",", " ").split()]
    check(len(data) == 64 * 64 * 4, "icon table has %d bytes" % len(data))
    argb = []
    for y in range(64):
        for x in range(64):
            r, g, b, a = data[(x * 64 + y) * 4:(x * 64 + y) * 4 + 4]
            argb.append(a << 24 | r << 16 | g << 8 | b)
    return argb


def case_resized_window_redraws_at_new_size():
    """A new window size reaches the drawing: the horizon haze moves to the middle of the
    resized window, and the sky still starts at its top."""
    with Session() as s:
        proc = s.started()
        (window,) = s.windows()
        s.xdotool("windowsize", window, "320", "180")
        sky = (0.338 * 255, 0.581 * 255, 0.841 * 255)
        # Polls until a frame at the new size shows; a slow machine may need several frames.
        deadline = time.monotonic() + WINDOW_WAIT
        while True:
            geometry = s.geometry(window)
            top = middle = None
            if geometry[2:4] == (320, 180):
                shot = s.screenshot()
                top = pixel(shot, 160, 0)
                middle = max((pixel(shot, x, y) for y in range(72, 108)
                              for x in range(0, 320, 4)), key=sum)
                if all(abs(a - b) <= 8 for a, b in zip(top, sky)) and min(middle) >= 200:
                    break
            check(time.monotonic() < deadline,
                  "no frame at the new size within %ds: geometry %s, top-centre pixel %s, "
                  "brightest middle pixel %s" % (WINDOW_WAIT, geometry, top, middle))
            time.sleep(0.2)
        s.xdotool("mousemove", "100", "100")  # keys go to the window under the pointer
        s.end_with_key(proc)


def case_window_icon_and_title():
    """The window is titled "Velmorant" and carries the 64 x 64 icon in row order."""
    with Session() as s:
        proc = s.started()
        (window,) = s.windows()
        code, out = s.x("xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON")
        check(code == 0 and "=" in out, "no icon property: %r" % out[:200])
        values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
        check(values[:2] == [64, 64], "icon size %s" % values[:2])
        expected = icon_rows_from_table()
        check(len(values) == 2 + len(expected), "icon has %d values" % (len(values) - 2))
        wrong = [i for i, (a, b) in enumerate(zip(values[2:], expected)) if a != b]
        check(not wrong, "%d icon pixels differ, first at row %d column %d"
              % (len(wrong), wrong[0] // 64, wrong[0] % 64) if wrong else "")
        s.end_with_key(proc)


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


def main_thread_ended_within(proc, limit):
    """Seconds until the process's main thread has exited (its /proc entry is a zombie or
    gone), or None after `limit`. The kernel may take longer on a busy machine to take down
    the other threads (the GL driver's) and report the exit, so this is what shows how
    promptly the process itself reacted."""
    start = time.monotonic()
    while time.monotonic() - start <= limit:
        try:
            with open("/proc/%d/stat" % proc.pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            state = "gone"
        if state in ("Z", "X", "gone"):
            return time.monotonic() - start
        time.sleep(0.005)
    return None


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
        s.xvfb.kill()
        s.xvfb.wait(timeout=10)
        elapsed = s.expect_exit_within(proc, EXIT_LIMIT, "X server killed")
        print("exit after losing the X server: %.3fs" % elapsed)


def case_configure_prints_about():
    """/c shows the About text (three lines on standard output) and exits 0, with or
    without a display and while a guarded run is alive; it opens no window."""
    with Session(display=False) as s:
        code, out, err = s.run("/c")
        check(code == 0, "exit code %d" % code)
        lines = out.splitlines()
        check(len(lines) == 3 and all(line.strip() for line in lines),
              "expected three lines, got %r" % out)
        check(err == "", "unexpected stderr %r" % err)
        about = out
    with Session() as s:
        proc = s.started()
        for args in (("/c",), ("/c:5678",)):
            code, out, err = s.run(*args)
            check((code, out, err) == (0, about, ""), "%r: %r %r %r" % (args, code, out, err))
            check(len(s.windows()) == 1, "%r opened a window" % (args,))
        s.end_with_key(proc)


def case_preview_fails_cleanly():
    """A host window that does not exist (or none at all): the window failure path, exit 0."""
    cases = [(("/p", "1234"), None), (("/p:1234",), None), (("/p",), None),
             (("/p", "-5"), None), (("-window-id", "0x1fffff0"), None),
             (("--root",), "0x1fffff0")]
    for args, host_variable in cases:
        with Session() as s:
            env = dict(s.env)
            if host_variable:
                env["XSCREENSAVER_WINDOW"] = host_variable
            code, out, err = s.run(*args, env=env)
            check(code == 0, "%r: exit code %d" % (args, code))
            check(err == "Debug: Failed to open window\n", "%r: stderr %r" % (args, err))
            check(s.windows() == [], "%r: a window exists" % (args,))


def case_no_display():
    """Without an X display: GLFW's errors, the two Debug lines, exit 0."""
    cases = [("DISPLAY unset", None), ("display without a server", ":999"),
             ("malformed display", "nonsense")]
    with Session(display=False) as s:
        for what, display in cases:
            env = dict(s.env)
            if display is not None:
                env["DISPLAY"] = display
            for args in ((), ("/s",)):
                code, out, err = s.run(*args, env=env)
                lines = err.splitlines()
                label = "%s %r" % (what, args)
                check(code == 0, "%s: exit code %d" % (label, code))
                check(len(lines) >= 3, "%s: stderr %r" % (label, err))
                check(lines[0].startswith("Error: ") and len(lines[0]) > 7,
                      "%s: first line %r" % (label, lines[0]))
                check(lines[1] == "Debug: Failed to initialize GLFW", "%s: %r" % (label, lines[1]))
                check(lines[-1] == "Debug: Failed to open window", "%s: %r" % (label, lines[-1]))
                check(all(line.startswith("Error: ") for line in lines[2:-1]),
                      "%s: stray lines %r" % (label, lines))


# -- drawing inside a host's window --------------------------------------------

HOST_AT = (100, 60, 320, 240)  # x, y, width, height of the host on the 640 x 360 screen
SKY = (0.338 * 255, 0.581 * 255, 0.841 * 255)
MAGENTA = (255, 0, 255)
# A host run must end within this many seconds of its end condition.
END_LIMIT = max(0.5, float(os.environ.get("VELMORANT_E2E_EXIT_LIMIT", "0")))


def near(a, b, tolerance=8):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def host_session():
    # A black root (-br), so anything drawn outside the host shows.
    return Session(xvfb_args=("-br",))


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
    """Our window follows every size change of the host, and the frames follow it."""
    with host_session() as s:
        host = s.host(*HOST_AT)
        proc = s.launch("-window-id", "0x%x" % host.window)
        wait_drawn_in_host(s, proc, host, *HOST_AT[2:], "first frame")
        times = []
        for width, height in ((480, 280), (200, 120), (320, 240)):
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


def case_help_and_version():
    """--help, -h and --version print on standard output and exit 0 without opening a
    window (there is no display to open one on); a malformed window id is a usage error."""
    project = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                           "CMakeLists.txt")
    with open(project) as f:
        version = f.read().split("project(Velmorant VERSION ", 1)[1].split()[0]
    with Session(display=False) as s:
        for args in (("--help",), ("-h",), ("/s", "--help")):
            code, out, err = s.run(*args)
            check((code, err) == (0, ""), "%r: %r %r" % (args, code, err))
            check(out.startswith("Usage: velmorant") and "-window-id" in out
                  and "XSCREENSAVER_WINDOW" in out, "%r: %r" % (args, out[:200]))
        code, out, err = s.run("--version")
        check((code, out, err) == (0, "velmorant %s\n" % version, ""),
              "--version: %r" % ((code, out, err),))
        for args, env_value, message in (
                (("-window-id", "0xzz"), None, "not a window id: '0xzz'"),
                (("--window-id",), None, "--window-id needs a window id"),
                ((), "junk", "XSCREENSAVER_WINDOW is not a window id: 'junk'")):
            env = dict(s.env)
            if env_value:
                env["XSCREENSAVER_WINDOW"] = env_value
            code, out, err = s.run(*args, env=env)
            check((code, out) == (2, ""), "%r: %r %r" % (args, code, out))
            check(err == "velmorant: %s\nTry 'velmorant --help'.\n" % message,
                  "%r: stderr %r" % (args, err))


def require_tools(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise Failure("missing tools %s (scripts/install-deps.sh installs them)"
                      % " ".join(missing))


CASES = cases_in(globals())


def main():
    global EXE, HOST
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--host")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    EXE = os.path.abspath(args.exe)
    HOST = args.host and os.path.abspath(args.host)
    return run_case(args.case, CASES, passed="PASS",
                    precheck=lambda: require_tools("Xvfb", "xdotool", "xwininfo", "import"))


if __name__ == "__main__":
    sys.exit(main())
