"""Session: one X server of our own, a runtime dir, and the screensavers started on it.

Every session starts its own server (xserver), so synthetic input never reaches another
test's window, and its own network namespace for the screensavers it starts, so the guard
of one test never meets another's, nor a screensaver running on the machine. Every wait is
bounded, and everything started is killed at the end. Software OpenGL is forced.

A case file of the Linux end-to-end tests ends with `sys.exit(e2e_main(globals()))`, which
parses --exe (the program under test), --host (the x11_host program), --program,
--frame-tool and CASE into `options`.
"""
import argparse
import os
import shutil
import subprocess
import tempfile
import time

from velmorant_testing import xserver
from velmorant_testing.cases import Failure, cases_in, check, require_tools, run_case
from velmorant_testing.pictures import check_ocean, pixel
from velmorant_testing.processes import (die_with_parent, enter_namespaces, kill_all,
                                         main_thread_state, read_line, run_queue_delay,
                                         start_namespace)
from velmorant_testing.x11 import XClient

SCREEN = (640, 360)
# A key or button event must end the run within this many seconds.
EXIT_LIMIT = float(os.environ.get("VELMORANT_E2E_EXIT_LIMIT", "1.5"))
# A termination signal must end the run within this many seconds.
SIGNAL_LIMIT = 0.5
WINDOW_WAIT = 20.0  # seconds for the first window to appear (slow software GL)
# A run inside a host's window must end within this many seconds of its end condition.
END_LIMIT = max(0.5, float(os.environ.get("VELMORANT_E2E_EXIT_LIMIT", "0")))

options = argparse.Namespace(exe=None, host=None, program=None, frame_tool=None)


def e2e_main(namespace, precheck=None):
    """Parses --exe PATH [--host PATH] [--program PATH] [--frame-tool PATH] CASE into
    `options` and runs the case of `namespace` (a case file's globals())."""
    cases = cases_in(namespace)
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--host")
    parser.add_argument("--program")
    parser.add_argument("--frame-tool")
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    options.exe = os.path.abspath(args.exe)
    options.host = args.host and os.path.abspath(args.host)
    options.program = args.program and os.path.abspath(args.program)
    options.frame_tool = args.frame_tool and os.path.abspath(args.frame_tool)
    return run_case(args.case, cases, passed="PASS", precheck=precheck)


def need_xvfb_tools():
    require_tools("Xvfb", "xdotool", "xwininfo", "import")


def host_session():
    """A session for drawing inside a host's window: a black root (-br), so anything drawn
    outside the host shows."""
    return Session(xvfb_args=("-br",))


class Session(XClient):
    """One X server (Xvfb of `size`, or with `dummy` Xorg with two dummy monitors; none
    without `display`), one runtime dir, and the processes started against them."""

    def __init__(self, size=SCREEN, display=True, xvfb_args=(), dummy=False):
        self.tmp = tempfile.mkdtemp(prefix="velmorant-e2e-")
        os.chmod(self.tmp, 0o700)
        env = dict(os.environ)
        env["XDG_RUNTIME_DIR"] = self.tmp
        env["LIBGL_ALWAYS_SOFTWARE"] = "1"
        env.pop("DISPLAY", None)
        # X11 runs: a Wayland session the tests were started from must not take them over.
        env.pop("WAYLAND_DISPLAY", None)
        super().__init__(env, self.tmp)
        self.size = xserver.DUMMY_SIZE if dummy else size
        self.server = None
        self.procs = []
        self.namespace = None
        try:
            self.namespace = start_namespace()
            if dummy:
                self.server = xserver.xorg_dummy(os.path.join(self.tmp, "xorg.log"))
            elif display:
                self.server = xserver.xvfb(size, os.path.join(self.tmp, "xvfb.log"),
                                           xvfb_args)
        except Failure:
            self.close()
            raise
        if self.server:
            self.env["DISPLAY"] = self.server.display

    def close(self):
        kill_all(self.procs + ([self.namespace] if self.namespace else []))
        if self.server:
            self.server.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- the screensaver and the host window -------------------------------

    def host(self, x, y, width, height):
        """Starts the x11_host program; returns it once its window is mapped."""
        check(options.host, "no --host program given")
        proc = subprocess.Popen([options.host, str(x), str(y), str(width), str(height)],
                                env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                preexec_fn=die_with_parent)
        self.procs.append(proc)
        proc.window = int(read_line(proc, 10, "the host's window id"), 16)
        return proc

    def host_command(self, host, command):
        host.stdin.write((command + "\n").encode())
        host.stdin.flush()
        answer = read_line(host, 10, "the host's answer to %r" % command)
        check(answer == "ok", "host: %r answered %r" % (command, answer))

    def launch(self, *args, env=None):
        """Starts velmorant; its output goes to files read by output()."""
        n = len(self.procs)
        out = open(os.path.join(self.tmp, "out%d" % n), "wb")
        err = open(os.path.join(self.tmp, "err%d" % n), "wb")
        namespace = self.namespace.pid

        def prepare():
            enter_namespaces(namespace)
            die_with_parent()  # after the credentials changed with the namespace

        proc = subprocess.Popen([options.exe] + list(args), env=env or self.env,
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

    # -- bounded waits -----------------------------------------------------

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

    def wait_for_ocean_on(self, proc, monitors, what):
        """Waits until one screenshot passes check_ocean on every monitor in `monitors`;
        returns it. A change of the screen layout can leave stale or shifted pixels on the
        screen until the windows' next frames, which a software-drawn frame on a busy
        machine can take seconds to bring."""
        deadline = time.monotonic() + WINDOW_WAIT
        while True:
            check(proc.poll() is None, "%s: the program ended (code %s)" % (what, proc.returncode))
            shot = self.screenshot()
            try:
                for i, monitor in enumerate(monitors):
                    check_ocean(shot, monitor, "%s, monitor %d" % (what, i))
                return shot
            except Failure:
                if time.monotonic() >= deadline:
                    raise
            time.sleep(0.3)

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
