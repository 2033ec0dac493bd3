"""Wayland compositors for the tests and benchmarks, each run as a user created for it.

Sway: a headless sway (wlroots: layer-shell, virtual keyboard and pointer) as a user of its
own, since sway refuses root, with a runtime dir of its own; its outputs are small (480 x 270)
and have a magenta background, so any pixel that no surface covers shows. The program, the
windows of another client (weston's flower demo) and the tools (grim, wtype, swayidle, the
wayland_pointer test program) run as that user too. Weston: weston's headless backend, which
has no layer-shell.
"""
import contextlib
import json
import os
import shutil
import subprocess
import tempfile
import time

from velmorant_testing.cases import Failure, check, require_tools
from velmorant_testing.daemon import TemporaryUser
from velmorant_testing.pictures import check_ocean, parse_ppm, pixel
from velmorant_testing.processes import kill_all, read_line

OUTPUT = (480, 270)
MAGENTA = (255, 0, 255)
START_LIMIT = 15.0   # seconds for the compositor's sockets to appear
DRAW_WAIT = 30.0     # seconds until every output shows the ocean (software GL, busy machine)
EXIT_LIMIT = 5.0     # seconds from a tool's event or a signal to the program's exit
WAYLAND_NAME = "velmorant-wayland"
# Another client's window on each output: weston's flower demo, drawn once and kept (a client
# that redraws all the time, like weston-simple-shm, can abort under the headless pixman
# renderer when both its buffers are still busy).
WINDOW_CLIENT = "weston-flower"

def wayland_exe(exe):
    """The Wayland build beside the program `exe`."""
    return os.path.join(os.path.dirname(exe), WAYLAND_NAME)


def program_of(pid):
    try:
        return os.readlink("/proc/%d/exe" % pid)
    except OSError:
        return None


def ocean_problem(shot):
    """Why the output's picture is not the ocean alone, or None: the sky at the top, the
    horizon across the middle, the sea at the bottom, and no pixel of anything else (the
    magenta background, another client's window): every pixel is blue over red, or the bright
    haze along the horizon."""
    try:
        check_ocean(shot, (0, 0, shot[0], shot[1]), "output")
    except Failure as failure:
        return str(failure)
    width, height, _ = shot
    for y in range(0, height, 3):
        for x in range(0, width, 3):
            r, g, b = pixel(shot, x, y)
            if not (b > r or min(r, g, b) >= 150):
                return "pixel %d,%d is %s, neither sea nor sky" % (x, y, (r, g, b))
    return None


class CompositorUser:
    """A folder of its own (`tmp`) with a user created for a compositor (`user`, its home
    inside) and the user's runtime dir (`runtime`); `close` kills what is left of `procs`,
    then removes the user and the folder."""

    def __init__(self, prefix):
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        os.chmod(self.tmp, 0o755)
        self.procs = []
        self.user = None
        try:
            self.user = TemporaryUser(os.path.join(self.tmp, "home"))
            self.runtime = os.path.join(self.tmp, "runtime")
            os.mkdir(self.runtime, 0o700)
            os.chown(self.runtime, self.user.uid, self.user.gid)
        except BaseException:
            self.close()
            raise

    def close(self):
        kill_all(self.procs)
        if self.user is not None:
            self.user.remove()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Sway(CompositorUser):
    """A headless sway of a user created for it, with `outputs` outputs of OUTPUT size."""

    def __init__(self, exe, outputs=1, pointer=None):
        require_tools("sway", "swaymsg", "grim", "wtype", "swayidle", WINDOW_CLIENT)
        self.exe, self.pointer_program = exe, pointer
        check(os.path.exists(wayland_exe(exe)), "no %s beside %s (configure with "
              "-DVELMORANT_WAYLAND=ON)" % (WAYLAND_NAME, exe))
        super().__init__("velmorant-wayland-")
        try:
            config = os.path.join(self.tmp, "sway.config")
            with open(config, "w") as f:
                f.write("xwayland disable\n"
                        "default_border none\n"
                        "output * mode %dx%d\n"
                        "output * bg #ff00ff solid_color\n" % OUTPUT)
            self.env = {
                "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                "HOME": self.user.home,
                "XDG_RUNTIME_DIR": self.runtime,
                "WLR_BACKENDS": "headless",
                "WLR_RENDERER": "pixman",
                "WLR_LIBINPUT_NO_DEVICES": "1",
                "LIBGL_ALWAYS_SOFTWARE": "1",
            }
            for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
                if name in os.environ:
                    self.env[name] = os.environ[name]
            self.sway = self.start(["sway", "-c", config], "sway")
            self.env["WAYLAND_DISPLAY"], self.env["SWAYSOCK"] = self.wait_for_sockets()
            for _ in range(outputs - 1):
                self.swaymsg("create_output")
            self.wait_for_outputs(outputs)
        except BaseException:
            self.close()
            raise

    def log(self, name, tail=3000):
        """The output of the program started as `name` so far: its last `tail` characters,
        or all of it for None."""
        try:
            with open(os.path.join(self.tmp, name + ".log"), errors="replace") as f:
                text = f.read()
                return text if tail is None else text[-tail:]
        except OSError:
            return ""

    def start(self, args, name, env=None):
        """Starts `args` as the user, its output into <name>.log."""
        log = open(os.path.join(self.tmp, name + ".log"), "wb")
        proc = self.user.popen(args, env=env or self.env, stdin=subprocess.DEVNULL,
                               stdout=log, stderr=subprocess.STDOUT)
        log.close()
        proc.log_name = name
        self.procs.append(proc)
        return proc

    def run(self, args, timeout=20):
        result = self.user.run(args, env=self.env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=timeout)
        return result.returncode, result.stdout.decode(errors="replace")

    def wait_for_sockets(self):
        deadline = time.monotonic() + START_LIMIT
        while time.monotonic() < deadline:
            check(self.sway.poll() is None, "sway ended (code %s): %s"
                  % (self.sway.returncode, self.log("sway")))
            names = os.listdir(self.runtime)
            wayland = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.") and n.endswith(".sock")]
            if wayland and ipc:
                return wayland[0], os.path.join(self.runtime, ipc[0])
            time.sleep(0.1)
        raise Failure("sway made no sockets within %ds: %s" % (START_LIMIT, self.log("sway")))

    def swaymsg(self, *args):
        code, out = self.run(["swaymsg"] + list(args))
        check(code == 0, "swaymsg %s: %s" % (" ".join(args), out))
        return out

    def outputs(self):
        """The active outputs: name -> (x, y, width, height) in the layout."""
        out = self.swaymsg("-r", "-t", "get_outputs")
        return {o["name"]: (o["rect"]["x"], o["rect"]["y"], o["rect"]["width"],
                            o["rect"]["height"]) for o in json.loads(out) if o.get("active")}

    def wait_for_outputs(self, count):
        deadline = time.monotonic() + START_LIMIT
        while len(self.outputs()) != count:
            check(time.monotonic() < deadline, "expected %d outputs, sway has %s"
                  % (count, sorted(self.outputs())))
            time.sleep(0.1)

    def layout_size(self):
        rects = self.outputs().values()
        return (max(x + w for x, _, w, _ in rects), max(y + h for _, y, _, h in rects))

    def window_on_each_output(self):
        """Opens a window of another client (WINDOW_CLIENT) on every output."""
        for name in sorted(self.outputs()):
            self.swaymsg("focus", "output", name)
            before = self.views()
            self.start([WINDOW_CLIENT], "window-" + name)
            deadline = time.monotonic() + START_LIMIT
            while self.views() == before:
                check(time.monotonic() < deadline, "no window of " + WINDOW_CLIENT + " on %s: %s"
                      % (name, self.log("window-" + name)))
                time.sleep(0.1)
        time.sleep(0.5)  # its first frames
        for name in self.outputs():
            problem = ocean_problem(self.grab(name))
            check(problem is not None, "%s looks like the ocean before the run" % name)

    def views(self):
        tree = json.loads(self.swaymsg("-r", "-t", "get_tree"))
        found = []

        def walk(node):
            if node.get("pid") and node.get("type") == "con":
                found.append(node["id"])
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(tree)
        return found

    def grab(self, output, cursor=False):
        """The output's picture now (grim), with the cursor drawn over it for `cursor`."""
        path = os.path.join(self.user.home, "grab.ppm")  # grim writes as the user
        if os.path.exists(path):
            os.unlink(path)
        code, out = self.run(["grim", "-t", "ppm"] + (["-c"] if cursor else [])
                             + ["-o", output, path])
        check(code == 0, "grim -o %s: %s" % (output, out))
        with open(path, "rb") as f:
            return parse_ppm(f.read(), "grim -o " + output)

    def save(self, output, path):
        """The output's picture as a PNG file at `path`."""
        grabbed = os.path.join(self.user.home, "grab.png")  # grim writes as the user
        code, out = self.run(["grim", "-o", output, grabbed])
        check(code == 0, "grim -o %s: %s" % (output, out))
        shutil.copyfile(grabbed, path)

    # -- the program ---------------------------------------------------------

    def launch(self, *args, env=None):
        """Starts the program with `args`, and `env` added to the session's environment."""
        return self.start([self.exe] + list(args), "velmorant%d" % len(self.procs),
                          env=dict(self.env, **env) if env else None)

    def set_mode(self, output, size):
        self.swaymsg("output", output, "mode", "%dx%d" % size)
        deadline = time.monotonic() + START_LIMIT
        while self.outputs()[output][2:] != size:
            check(time.monotonic() < deadline, "%s did not take the mode %dx%d" % ((output,) + size))
            time.sleep(0.1)

    def wait_for_ocean(self, proc, names, what, program=None):
        """Waits until every output in `names` shows the ocean alone, while `proc` (or, with
        `program`, a process of that program) runs; checks that the Wayland build draws."""
        deadline = time.monotonic() + DRAW_WAIT
        while True:
            if proc is not None:
                check(proc.poll() is None, "%s: the program ended (code %s): %s"
                      % (what, proc.returncode, self.log(proc.log_name)))
                check(program_of(proc.pid) in (wayland_exe(self.exe), self.exe),
                      "%s: the process runs %s" % (what, program_of(proc.pid)))
            problems = {}
            for name in names:
                problem = ocean_problem(self.grab(name))
                if problem is not None:
                    problems[name] = problem
            if not problems:
                if proc is not None:
                    check(program_of(proc.pid) == wayland_exe(self.exe),
                          "%s: the ocean is drawn by %s"
                          % (what, program_of(proc.pid)))
                return
            check(time.monotonic() < deadline, "%s: after %ds, %s" % (what, DRAW_WAIT, problems))
            time.sleep(0.3)

    def ended(self, proc, limit=EXIT_LIMIT):
        """Whether `proc` ends within `limit` seconds."""
        try:
            proc.wait(timeout=limit)
            return True
        except subprocess.TimeoutExpired:
            return False

    def expect_exit(self, proc, what, limit=EXIT_LIMIT):
        try:
            code = proc.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure("%s: still running %.1fs later" % (what, limit))
        check(code == 0, "%s: exit code %d: %s" % (what, code, self.log(proc.log_name)))

    def still_running(self, proc, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            check(proc.poll() is None, "%s: the program ended (code %s)"
                  % (what, proc.returncode))
            time.sleep(0.1)

    @contextlib.contextmanager
    def hovering(self, output, fraction):
        """A virtual pointer held at (width/2, height * `fraction`) of `output` while the
        block runs; the block gets a function that has it "move", "scroll" or "click" there."""
        x, y, w, h = self.outputs()[output]
        width, height = self.layout_size()
        check(self.pointer_program, "no wayland_pointer program given")
        proc = self.user.popen([self.pointer_program, str(x + w // 2), str(y + int(h * fraction)),
                                str(width), str(height)],
                               env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
        self.procs.append(proc)

        def act(command):
            proc.stdin.write((command + "\n").encode())
            proc.stdin.flush()
            line = read_line(proc, START_LIMIT, "wayland_pointer's answer to " + command)
            check(line == "done", "wayland_pointer %s: %r" % (command, line))
        try:
            line = read_line(proc, START_LIMIT, "wayland_pointer's first line")
            check(line == "over", "wayland_pointer: %r" % line)
            yield act
        finally:
            proc.stdin.close()
            kill_all([proc], EXIT_LIMIT)


class Weston(CompositorUser):
    """A headless weston (no layer-shell) of a user created for it; `socket` is the
    absolute path of its Wayland socket."""

    def __init__(self):
        require_tools("weston")
        super().__init__("velmorant-weston-")
        try:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.user.home,
                   "XDG_RUNTIME_DIR": self.runtime}
            self.log_path = os.path.join(self.tmp, "weston.log")
            log = open(self.log_path, "wb")
            self.proc = self.user.popen(["weston", "--backend=headless-backend.so",
                                         "--socket=wayland-velmorant", "--idle-time=0"],
                                        env=env, stdin=subprocess.DEVNULL, stdout=log,
                                        stderr=subprocess.STDOUT)
            log.close()
            self.procs.append(self.proc)
            self.socket = os.path.join(self.runtime, "wayland-velmorant")
            deadline = time.monotonic() + START_LIMIT
            while not os.path.exists(self.socket):
                check(self.proc.poll() is None, "weston ended: %s" % self.log())
                check(time.monotonic() < deadline, "weston made no socket: %s" % self.log())
                time.sleep(0.1)
            time.sleep(0.3)  # its globals
        except BaseException:
            self.close()
            raise

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()[-3000:]
