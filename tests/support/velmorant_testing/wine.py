"""Windows programs under Wine, on an X server of our own, as a user runs them.

Every program is started by the Win32 test driver (tests/win32/velmorant_driver.cpp), which
records and dismisses the message boxes and reports windows and the exit code to a file, one
event a line: "<kind> <field>\\t<field>...", fields escaped (\\r \\n \\t \\\\). All Wine tests
share one prefix in the build tree (make_prefix()). At the end of a session the wineserver is
killed with everything it runs, and the X server is stopped.

A Wine case file ends with `sys.exit(wine_main(globals()))`, which parses --build DIR
[--frame-tool PATH] [--objdump PATH] CASE into `options`.
"""
import argparse
import os
import re
import shutil
import subprocess
import time

from velmorant_testing import pictures
from velmorant_testing.cases import Failure, cases_in, check, run_case
from velmorant_testing.pictures import near, pixel, read_ppm
from velmorant_testing.processes import die_with_parent
from velmorant_testing.session import Session

SCREEN = (640, 360)
SKY = tuple(int(c) for c in pictures.SKY)  # (86, 148, 214), as the Wine tests compare it
WINDOW_WAIT = 60.0         # first window and first frame (Wine start + software GL)
EXIT_LIMIT = 5.0           # a key or a click ends the run within this (Wine is slower)
DRIVER_TIMEOUT = 120       # the driver kills a program still running after this
XP_NAME = "velmorant_xp.scr"  # the Wine prefix reports Windows XP (5.2) for this name

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")

options = argparse.Namespace(build=None, frame_tool=None, objdump="x86_64-w64-mingw32-objdump")


def wine_main(namespace, precheck=None):
    """Parses --build DIR [--frame-tool PATH] [--objdump PATH] CASE into `options` and runs
    the case of `namespace` (a case file's globals())."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--frame-tool")
    parser.add_argument("--objdump")
    parser.add_argument("case")
    args = parser.parse_args()
    options.build = os.path.abspath(args.build)
    options.frame_tool = args.frame_tool
    options.objdump = args.objdump or options.objdump
    return run_case(args.case, cases_in(namespace), precheck=precheck)


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return re.search(r"project\(Velmorant VERSION ([0-9.]+)", f.read()).group(1)


def publisher():
    """The maker's name, from the About window's rights notice."""
    with open(os.path.join(SOURCE, "about", "about_text.h")) as f:
        return re.search(r"Copyright \(c\) ([^.\"]+)\.", f.read()).group(1)


def build_path(*parts):
    return os.path.join(options.build, *parts)


def prefix_dir():
    return build_path("wine-prefix")


def wine_env(env):
    env = dict(env)
    env.update({
        "WINEPREFIX": prefix_dir(),
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree=;mshtml=",
        "LIBGL_ALWAYS_SOFTWARE": "1",
    })
    return env


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"r": "\r", "n": "\n", "t": "\t", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


# The fields each kind of the driver's report lines carries.
REPORT_FIELDS = {"started": 1, "box": 3, "window": 2, "timeout": 1, "exit": 1}


def read_report(path):
    """A driver's report: a list of (kind, fields); empty while the file does not exist.
    The driver may be writing its last line: a line without its end is left out. A complete
    line of a known kind with the wrong number of fields fails."""
    try:
        with open(path, encoding="latin-1", newline="") as f:
            text = f.read()
    except FileNotFoundError:
        return []
    events = []
    for line in text[:text.rfind("\n") + 1].splitlines():
        kind, _, rest = line.partition(" ")
        fields = [unescape(field) for field in rest.split("\t")]
        check(len(fields) == REPORT_FIELDS.get(kind, len(fields)),
              "%s: report line %r has %d fields" % (path, line, len(fields)))
        events.append((kind, fields))
    return events


class WineSession(Session):
    """An X server (Xvfb of `size`, or with `dummy` the two-monitor Xorg) plus Wine
    processes on it."""

    def __init__(self, size=SCREEN, dummy=False):
        super().__init__(size=size, dummy=dummy)
        self.env = wine_env(self.env)
        self.runs = []
        # A wineserver of an earlier test that is still on its way out must be gone before
        # this test's first Wine program starts a new one.
        try:
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            self.close()
            raise Failure("a wineserver of an earlier test did not end within 30s")

    def close(self):
        try:
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            pass
        super().close()

    def wine(self, *args, timeout=120):
        result = subprocess.run(["wine"] + list(args), env=self.env, timeout=timeout,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)
        return result.returncode, result.stdout.decode(errors="replace")

    def start(self, program, *args, timeout=DRIVER_TIMEOUT, show=None):
        """Starts `program` (a path in the build tree) through the driver."""
        return self.start_windows_path("Z:" + build_path(program), *args,
                                       timeout=timeout, what=program, show=show)

    def start_windows_path(self, path, *args, timeout=DRIVER_TIMEOUT, what=None, show=None):
        """Starts the program at Windows path `path` through the driver; `show`, when given,
        is the show-window code it gets from its start-up information."""
        report = os.path.join(self.tmp, "report%d.txt" % len(self.runs))
        driver = build_path("tests", "win32", "velmorant_driver.exe")
        log_path = os.path.join(self.tmp, "driver%d.log" % len(self.runs))
        log = open(log_path, "wb")
        proc = subprocess.Popen(
            ["wine", driver, "Z:" + report, str(timeout)]
            + (["--show", str(show)] if show is not None else []) + [path] + list(args),
            env=self.env, stdin=subprocess.DEVNULL, stdout=log,
            stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        log.close()
        proc.report = report
        proc.log = log_path
        proc.what = " ".join([what or path] + list(args))
        self.procs.append(proc)
        self.runs.append(proc)
        return proc

    @staticmethod
    def events(proc):
        """The driver's report so far: a list of (kind, fields)."""
        return read_report(proc.report)

    @staticmethod
    def log_tail(proc):
        """The last lines Wine and the driver wrote (the program's own output included)."""
        try:
            with open(proc.log, encoding="latin-1") as f:
                lines = [l for l in f.read().splitlines() if "wine32" not in l
                         and "multiarch" not in l and "execute \"dpkg" not in l]
        except FileNotFoundError:
            return ""
        return "\n".join(lines[-10:])

    def boxes(self, proc):
        return [tuple(fields) for kind, fields in self.events(proc) if kind == "box"]

    def windows_of(self, proc):
        return [tuple(fields) for kind, fields in self.events(proc) if kind == "window"]

    def exit_code(self, proc):
        for kind, fields in self.events(proc):
            if kind == "exit":
                check(fields[0].isdigit(), "%s: exit line %r" % (proc.what, fields))
                return int(fields[0])
            if kind == "timeout":
                raise Failure("%s: still running after %ds, killed" % (proc.what, DRIVER_TIMEOUT))
        return None

    def finish(self, proc, limit, what):
        """Waits for the driver to report the program's end; returns its exit code."""
        try:
            proc.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure("%s: %s still running %.0fs later" % (what, proc.what, limit))
        code = self.exit_code(proc)
        check(code is not None, "%s: the driver reported no exit (driver code %s): %r"
              % (what, proc.returncode, self.events(proc)))
        return code

    def expect_end(self, proc, limit, what):
        """Waits for the end; expects exit code 0 and no message box."""
        code = self.finish(proc, limit, what)
        check(code == 0, "%s: exit code %d" % (what, code))
        check(self.boxes(proc) == [], "%s: message boxes %r" % (what, self.boxes(proc)))

    def wait_for_window(self, proc):
        deadline = time.monotonic() + WINDOW_WAIT
        while not self.windows_of(proc):
            check(proc.poll() is None, "%s ended before opening a window: %r (driver code %s)\n%s"
                  % (proc.what, self.events(proc), proc.returncode, self.log_tail(proc)))
            check(time.monotonic() < deadline, "%s: no window within %ds"
                  % (proc.what, WINDOW_WAIT))
            time.sleep(0.2)
        return self.windows_of(proc)[0]

    def wait_for_ocean(self, proc):
        """Waits until the screen shows a drawn frame; returns the screenshot."""
        self.wait_for_window(proc)
        deadline = time.monotonic() + WINDOW_WAIT
        while True:
            shot = self.screenshot()
            if near(pixel(shot, shot[0] // 2, 0), SKY, 8):
                break
            check(proc.poll() is None, "%s ended before drawing: %r"
                  % (proc.what, self.events(proc)))
            check(time.monotonic() < deadline, "%s: no ocean frame within %ds (top centre %s)"
                  % (proc.what, WINDOW_WAIT, pixel(shot, shot[0] // 2, 0)))
            time.sleep(0.3)
        time.sleep(0.5)  # a few more frames
        check(proc.poll() is None, "%s ended by itself: %r" % (proc.what, self.events(proc)))
        return self.screenshot()

    def still_running(self, proc, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            check(proc.poll() is None, "%s: the program ended: %r" % (what, self.events(proc)))
            time.sleep(0.1)


# The icon each caption's box carries: information for the program's own failures and
# GLFW's errors, warning for the About window's.
BOX_ICONS = {"Debug": "information", "Error": "information", "Error!": "warning"}


def expect_boxes(s, proc, expected, what):
    """Waits for the end: exit code 0 after exactly the `expected` boxes, each
    (caption, test of its text), each with its caption's icon."""
    code = s.finish(proc, WINDOW_WAIT + 30, what)
    boxes = s.boxes(proc)
    check(code == 0, "%s: exit code %d; boxes %r" % (what, code, boxes))
    check(len(boxes) == len(expected), "%s: boxes %r" % (what, boxes))
    for (caption, text, icon), (want_caption, want_text) in zip(boxes, expected):
        check(caption == want_caption and want_text(text) and icon == BOX_ICONS[caption],
              "%s: box (%r, %r, icon %s) is not the expected one; boxes %r"
              % (what, caption, text, icon, boxes))
    return boxes


def window_probe(s, *args):
    """Runs tests/win32/window_probe.exe on the session with `args`; its report line."""
    report = os.path.join(s.tmp, "window_probe.txt")
    if os.path.exists(report):
        os.remove(report)
    result = subprocess.run(
        ["wine", build_path("tests", "win32", "window_probe.exe"), "Z:" + report]
        + list(args), env=s.env, timeout=120, stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    text = open(report, encoding="latin-1").read().strip() if os.path.exists(report) else ""
    check(result.returncode == 0, "window_probe %s: exit code %d, %r"
          % (" ".join(args), result.returncode, text))
    return text


def frame_tool_picture(s, W, H):
    """The Linux frame tool's W x H frame at t = 20 on the session's display, as a picture."""
    png = os.path.join(s.tmp, "frame.png")
    ppm = os.path.join(s.tmp, "frame.ppm")
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", DISPLAY=s.env["DISPLAY"])
    result = subprocess.run([options.frame_tool, str(W), str(H), "20", png], env=env,
                            timeout=120, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    check(result.returncode == 0, "frame tool failed: %r" % result.stderr[-500:])
    subprocess.run(["convert", png, ppm], timeout=60, check=True)
    frame = read_ppm(ppm)
    check(frame[:2] == (W, H), "frame tool picture is %dx%d" % frame[:2])
    return frame


def make_prefix():
    """Makes the Wine prefix once: wineboot, then the registry values the tests need."""
    stamp = os.path.join(prefix_dir(), "velmorant-ready")
    if os.path.exists(stamp):
        return
    shutil.rmtree(prefix_dir(), ignore_errors=True)
    with WineSession() as s:
        subprocess.run(["wineboot", "-i"], env=s.env, timeout=300, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=s.env, timeout=300)
        # Without a window manager, a managed window makes Wine wait on every dismissed box.
        for key, value, data in (
                (r"HKCU\Software\Wine\X11 Driver", "Managed", "N"),
                (r"HKCU\Software\Wine\AppDefaults" + "\\" + XP_NAME, "Version", "winxp64")):
            code, out = s.wine("reg", "add", key, "/v", value, "/d", data, "/f")
            check(code == 0, "reg add %s failed: %s" % (key, out))
        subprocess.run(["wineserver", "-w"], env=s.env, timeout=120)
    with open(stamp, "w") as f:
        f.write("ok\n")
