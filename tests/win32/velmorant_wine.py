#!/usr/bin/env python3
"""Tests of the Windows build, run as a user runs it: under Wine, on a private Xvfb.

Usage: velmorant_wine.py --build DIR [--objdump PATH] [--frame-tool PATH] CASE

DIR is the Windows build tree: it holds app/Velmorant.scr, the test-only variants under
tests/win32/ and the Wine prefix (made by the case "prefix", the fixture of every other case).
Every program is started by the Win32 test driver (tests/win32/velmorant_driver.cpp), which
records and dismisses the message boxes and reports windows and the exit code to a file.
Every wait is bounded; at the end of each case the wineserver is killed with everything it
runs, and the X server is stopped.
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from casemain import cases_in, run_case  # noqa: E402
from velmorant_e2e import Failure, Session, check, die_with_parent, pixel, read_ppm  # noqa: E402

BUILD = None
FRAME_TOOL = None
OBJDUMP = "x86_64-w64-mingw32-objdump"
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# The DLLs a Windows installation always has; the .scr must need nothing else.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "msvcrt.dll",
               "advapi32.dll", "opengl32.dll"}
SCREEN = (640, 360)
SKY = (86, 148, 214)       # top centre of the ocean picture
WINDOW_WAIT = 60.0         # first window and first frame (Wine start + software GL)
EXIT_LIMIT = 5.0           # a key or a click ends the run within this (Wine is slower)
DRIVER_TIMEOUT = 120       # the driver kills a program still running after this
XP_NAME = "velmorant_xp.scr"  # the Wine prefix reports Windows XP (5.2) for this name


def prefix_dir():
    return os.path.join(BUILD, "wine-prefix")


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


class WineSession(Session):
    """An Xvfb (from the Linux end-to-end tests) plus Wine processes on it."""

    def __init__(self, size=SCREEN):
        super().__init__(size=size)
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

    def start(self, program, *args, timeout=DRIVER_TIMEOUT):
        """Starts `program` (a path in the build tree) through the driver."""
        return self.start_windows_path("Z:" + os.path.join(BUILD, program), *args,
                                       timeout=timeout, what=program)

    def start_windows_path(self, path, *args, timeout=DRIVER_TIMEOUT, what=None):
        """Starts the program at Windows path `path` through the driver."""
        report = os.path.join(self.tmp, "report%d.txt" % len(self.runs))
        driver = os.path.join(BUILD, "tests", "win32", "velmorant_driver.exe")
        log_path = os.path.join(self.tmp, "driver%d.log" % len(self.runs))
        log = open(log_path, "wb")
        proc = subprocess.Popen(
            ["wine", driver, "Z:" + report, str(timeout), path]
            + list(args), env=self.env, stdin=subprocess.DEVNULL, stdout=log,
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
        try:
            with open(proc.report, encoding="latin-1") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        events = []
        for line in lines:
            kind, _, rest = line.partition(" ")
            fields = [unescape(field) for field in rest.split("\t")]
            events.append((kind, fields))
        return events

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
            if close_to(pixel(shot, shot[0] // 2, 0), SKY, 8):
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


def close_to(a, b, steps):
    return all(abs(x - y) <= steps for x, y in zip(a, b))


# -- cases ---------------------------------------------------------------------


def case_imports():
    """The product and the driver are GUI and console programs that import only system DLLs
    (the C++ runtime and GLFW are linked in)."""
    for program, subsystem in (("app/Velmorant.scr", "(Windows GUI)"),
                               ("tests/win32/velmorant_driver.exe", "(Windows CUI)")):
        result = subprocess.run([OBJDUMP, "-p", os.path.join(BUILD, program)], timeout=60,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        check(result.returncode == 0, "objdump failed: %r" % result.stderr[-300:])
        text = result.stdout.decode(errors="replace")
        dlls = [line.split(":", 1)[1].strip() for line in text.splitlines()
                if line.strip().startswith("DLL Name:")]
        check(dlls, "%s: no import table found" % program)
        foreign = [dll for dll in dlls if dll.lower() not in SYSTEM_DLLS]
        check(not foreign, "%s imports %s" % (program, ", ".join(foreign)))
        line = [l for l in text.splitlines() if l.startswith("Subsystem")]
        check(line and line[0].endswith(subsystem), "%s: %s" % (program, line))
        check("PE32+" in text.split("Magic", 1)[1].splitlines()[0] if "Magic" in text else False,
              "%s is not a 64-bit program" % program)


def case_artwork_current():
    """The committed artwork is what tools/gen_artwork.py makes now."""
    out = os.path.join(BUILD, "artwork-check")
    shutil.rmtree(out, ignore_errors=True)
    result = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "gen_artwork.py"), out],
                            timeout=120, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    check(result.returncode == 0, "gen_artwork.py failed: %r" % result.stdout[-500:])
    committed = os.path.join(SOURCE, "resources", "artwork")
    names = files_under(out)
    check(names == files_under(committed),
          "generated %s, committed %s" % (names, files_under(committed)))
    for name in names:
        with open(os.path.join(out, name), "rb") as a, open(os.path.join(committed, name), "rb") as b:
            check(a.read() == b.read(), "resources/artwork/%s differs from the script's output; "
                  "run tools/gen_artwork.py resources/artwork" % name)


def files_under(top):
    """The files below `top`, as sorted paths relative to it."""
    return sorted(os.path.relpath(os.path.join(d, f), top)
                  for d, _, files in os.walk(top) for f in files)


def wrestool(*args):
    result = subprocess.run(["wrestool"] + list(args), timeout=60, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    check(result.returncode == 0, "wrestool %s failed: %r" % (" ".join(args), result.stderr))
    return result.stdout


def case_resources():
    """Every resource: the four texts byte for byte, BITMAP 101 (110 x 83, 24 bits), icon
    groups 102 and 113 with 32 x 32 and 16 x 16 images at 4, 8 and 32 bits each, the
    manifest asking for the invoker's level, string 1 "Velmorant" (the Screen Saver list's
    description) and the version information, all under language 1049."""
    scr = os.path.join(BUILD, "app", "Velmorant.scr")
    listing = wrestool("-l", scr).decode()
    entries = set()
    for line in listing.splitlines():
        fields = dict(f.split("=", 1) for f in line.split() if f.startswith("--"))
        entries.add((fields["--type"].strip("'"), fields["--name"].strip("'"),
                     fields["--language"]))
    texts = {"136": "shaders/background.frag", "137": "shaders/background.vert",
             "140": "models/rectangle_object.mtl", "141": "models/rectangle_object.obj"}
    expected = {("TEXTFILE", n, "1049") for n in texts} | {
        ("2", "101", "1049"), ("14", "102", "1049"), ("14", "113", "1049"), ("24", "1", "1049"),
        ("6", "1", "1049"), ("16", "1", "1049")}
    check(expected <= entries, "missing resources: %s" % sorted(expected - entries))
    for name, path in texts.items():
        with open(os.path.join(SOURCE, "resources", path), "rb") as f:
            want = f.read()
        got = wrestool("-x", "--raw", "--type=TEXTFILE", "--name=" + name, scr)
        check(got == want, "TEXTFILE %s differs from %s (%d bytes, expected %d)"
              % (name, path, len(got), len(want)))
    bitmap = wrestool("-x", "--raw", "--type=2", "--name=101", scr)
    width, height, planes, bits = struct.unpack_from("<iiHH", bitmap, 4)
    check((width, abs(height), bits) == (110, 83, 24),
          "BITMAP 101 is %dx%d at %d bits" % (width, height, bits))
    for group in ("102", "113"):
        data = wrestool("-x", "--raw", "--type=14", "--name=" + group, scr)
        _, kind, count = struct.unpack_from("<HHH", data, 0)
        images = []
        for i in range(count):
            w, h, _, _, _, bits, _, _ = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
            images.append((w, h, bits))
        check(kind == 1 and sorted(images) == sorted(
            (s, s, b) for s in (32, 16) for b in (4, 8, 32)),
            "icon group %s holds %s" % (group, images))
    manifest = wrestool("-x", "--raw", "--type=24", "--name=1", scr).decode(errors="replace")
    check('level="asInvoker"' in manifest, "manifest: %r" % manifest[:300])
    strings = wrestool("-x", "--raw", "--type=6", "--name=1", scr)
    check(string_table(strings).get(1) == "Velmorant",
          "string table: %r" % string_table(strings))
    check_version_info(wrestool("-x", "--raw", "--type=16", "--name=1", scr))


def string_table(block, first_id=0):
    """The strings of one STRINGTABLE block (16 counted UTF-16 strings) as {id: text}."""
    strings = {}
    offset = 0
    for i in range(16):
        check(offset + 2 <= len(block), "string table block of %d bytes" % len(block))
        (length,) = struct.unpack_from("<H", block, offset)
        text = block[offset + 2:offset + 2 + 2 * length].decode("utf-16-le")
        if length:
            strings[first_id + i] = text
        offset += 2 + 2 * length
    return strings


def version_nodes(data, offset=0):
    """One node of a VS_VERSIONINFO tree: (key, value bytes, is text, [children])."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    size = value_length * 2 if is_text else value_length
    value = data[pos:pos + size]
    pos = (pos + size + 3) & ~3
    children = []
    while pos + 6 <= end:
        child = version_nodes(data, pos)
        children.append(child)
        pos = (pos + struct.unpack_from("<H", data, pos)[0] + 3) & ~3
    return key, value, is_text, children


def check_version_info(data):
    """VERSIONINFO 1: the project's version as numbers and text, the product's name and the
    maker's name and rights notice from the About window's texts, for language 1049."""
    import installer_wine  # noqa: E402  (reads the version and the maker from the sources)
    version = installer_wine.project_version()
    key, fixed, _, children = version_nodes(data)
    check(key == "VS_VERSION_INFO" and len(fixed) == 52, "version resource %r" % key)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    numbers = [int(n) for n in version.split(".")] + [0]
    want_ms, want_ls = (numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3]
    check(signature == 0xFEEF04BD and (file_ms, file_ls) == (want_ms, want_ls)
          and (product_ms, product_ls) == (want_ms, want_ls),
          "fixed version info %08x %08x.%08x %08x.%08x, version %s"
          % (signature, file_ms, file_ls, product_ms, product_ls, version))
    blocks = {child[0]: child for child in children}
    check(set(blocks) == {"StringFileInfo", "VarFileInfo"}, "version blocks %s" % sorted(blocks))
    tables = blocks["StringFileInfo"][3]
    check([t[0] for t in tables] == ["041904B0"], "string tables %s" % [t[0] for t in tables])
    values = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in tables[0][3]}
    with open(os.path.join(SOURCE, "about", "about_text.h")) as f:
        notice = re.search(r'"(Copyright \(c\) [^"\\]+)', f.read()).group(1)
    expected = {"FileDescription": "Velmorant", "ProductName": "Velmorant",
                "CompanyName": installer_wine.publisher(), "LegalCopyright": notice,
                "FileVersion": version, "ProductVersion": version}
    wrong = {k: (values.get(k), v) for k, v in expected.items() if values.get(k) != v}
    check(not wrong, "version strings (found, expected): %r" % wrong)
    translation = blocks["VarFileInfo"][3][0]
    check(translation[0] == "Translation"
          and struct.unpack("<HH", translation[1]) == (0x0419, 1200),
          "translation %r" % (translation[:2],))


def case_prefix():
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


def case_fullscreen_draws_ocean():
    """/s opens full screen at the screen's size and draws the ocean; the sky agrees with
    the Linux frame tool's frame of the same size; a key ends it with code 0."""
    with WineSession() as s:
        proc = s.start("app/Velmorant.scr", "/s")
        shot = s.wait_for_ocean(proc)
        check(s.windows_of(proc)[0] == ("GLFW30", "%dx%d" % SCREEN),
              "window %s, screen %dx%d" % (s.windows_of(proc), *SCREEN))
        W, H, _ = shot
        check((W, H) == SCREEN, "screenshot size %s" % ((W, H),))
        top = pixel(shot, W // 2, 0)
        check(close_to(top, SKY, 8), "top-centre pixel %s, expected about %s" % (top, SKY))
        middle = [pixel(shot, x, y) for y in range(H * 2 // 5, H * 3 // 5) for x in range(0, W, 8)]
        brightest = max(middle, key=sum)
        check(min(brightest) >= 200, "middle rows' brightest pixel %s" % (brightest,))
        for y in (H * 3 // 4, H - 1):
            for x in (0, W // 4, W // 2, W - 1):
                r, g, b = pixel(shot, x, y)
                check(r + g + b > 30 and b > r, "sea pixel at %d,%d is %s" % (x, y, (r, g, b)))
        keep = os.path.join(BUILD, "wine-fullscreen.ppm")
        with open(keep, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (W, H) + shot[2])
        if FRAME_TOOL:
            compare_with_frame_tool(s, shot)
        s.xdotool("key", "space")
        code = s.finish(proc, EXIT_LIMIT + 10, "a key")
        check(code == 0, "exit code %d after a key" % code)
        check(s.boxes(proc) == [], "message boxes: %r" % s.boxes(proc))


def frame_tool_picture(s, frame_tool, W, H):
    """The Linux frame tool's W x H frame at t = 20 on the session's display, as a PPM tuple."""
    png = os.path.join(s.tmp, "frame.png")
    ppm = os.path.join(s.tmp, "frame.ppm")
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", DISPLAY=s.env["DISPLAY"])
    result = subprocess.run([frame_tool, str(W), str(H), "20", png], env=env, timeout=120,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    check(result.returncode == 0, "frame tool failed: %r" % result.stderr[-500:])
    subprocess.run(["convert", png, ppm], timeout=60, check=True)
    frame = read_ppm(ppm)
    check(frame[:2] == (W, H), "frame tool picture is %dx%d" % frame[:2])
    return frame


def compare_with_frame_tool(s, shot):
    """The sky does not move with time, so the rows above the horizon must agree with the
    Linux frame tool's picture to within a few 8-bit steps (same shader, same driver)."""
    W, H, _ = shot
    frame = frame_tool_picture(s, FRAME_TOOL, W, H)
    worst = (0, None)
    for y in range(0, H * 45 // 100):  # the horizon row is at about half the height
        for x in range(W):
            a, b = pixel(shot, x, y), pixel(frame, x, y)
            d = max(abs(p - q) for p, q in zip(a, b))
            if d > worst[0]:
                worst = (d, (x, y, a, b))
    check(worst[0] <= 3, "sky differs from the frame tool's by %d steps at %s"
          % worst)


def case_input():
    """Mouse motion and the wheel keep it running; a click ends it with code 0."""
    with WineSession() as s:
        proc = s.start("app/Velmorant.scr", "/s")
        s.wait_for_ocean(proc)
        for args in (("mousemove", "100", "100"), ("mousemove", "300", "200"),
                     ("click", "4"), ("click", "5"), ("mousemove", "10", "300")):
            s.xdotool(*args)
            time.sleep(0.3)
        s.still_running(proc, 2.0, "after mouse motion and the wheel")
        s.xdotool("click", "1")
        code = s.finish(proc, EXIT_LIMIT + 10, "a click")
        check(code == 0, "exit code %d after a click" % code)


def case_guard():
    """A launch without a switch is guarded: a second guarded launch (no switch, /S, -s)
    exits at once with 0 and opens no window; /s is never blocked."""
    with WineSession() as s:
        first = s.start("app/Velmorant.scr")
        s.wait_for_ocean(first)
        for args in ((), ("/S",), ("-s",)):
            second = s.start("app/Velmorant.scr", *args)
            code = s.finish(second, 30, "second guarded launch %r" % (args,))
            check(code == 0, "second guarded launch %r: exit code %d" % (args, code))
            check(s.windows_of(second) == [] and s.boxes(second) == [],
                  "second guarded launch %r showed %r" % (args, s.events(second)))
        full = s.start("app/Velmorant.scr", "/s")
        s.wait_for_window(full)
        s.still_running(full, 1.0, "/s beside a guarded run")
        # A click ends the /s run, whose window is on top. The first run's full-screen window
        # iconified when it lost the focus and takes no more input; it must still run, and
        # ends with the wineserver at the end of the test.
        s.xdotool("mousemove", "100", "100", "click", "1")
        code = s.finish(full, EXIT_LIMIT + 10, "a click on the /s window")
        check(code == 0, "/s run: exit code %d after a click" % code)
        s.still_running(first, 1.0, "after the /s run ended")
        check(s.boxes(first) == [] and s.boxes(full) == [],
              "message boxes: %r %r" % (s.boxes(first), s.boxes(full)))


def case_version_5_window_size():
    """Where the OS reports version 5.x, the screensaver draws 800 x 600 full screen.

    Xvfb offers one display mode only, so the mode switch to 800 x 600 cannot happen and
    the window keeps the screen's size; the drawing still is 800 x 600, in the lower left
    corner (OpenGL's origin), with the sky at its top row and nothing drawn around it."""
    size = (1024, 768)
    with WineSession(size=size) as s:
        proc = s.start(os.path.join("tests", "win32", XP_NAME), "/s")
        s.wait_for_window(proc)
        top = size[1] - 600  # the drawing's top row on the screen
        deadline = time.monotonic() + WINDOW_WAIT
        while True:
            shot = s.screenshot()
            if close_to(pixel(shot, 400, top), SKY, 8):
                break
            check(proc.poll() is None, "ended before drawing: %r" % s.events(proc))
            check(time.monotonic() < deadline, "no 800 x 600 drawing within %ds: pixel %s"
                  % (WINDOW_WAIT, pixel(shot, 400, top)))
            time.sleep(0.3)
        for x, y, drawn in ((0, top, True), (799, top, True), (799, size[1] - 1, True),
                            (400, top - 1, False), (800, top, False), (1023, 767, False),
                            (0, 0, False)):
            p = pixel(shot, x, y)
            check((sum(p) > 30) == drawn, "pixel %d,%d is %s: the drawing is not 800 x 600 in "
                  "the lower left corner" % (x, y, p))
        check(s.boxes(proc) == [], "message boxes: %r" % s.boxes(proc))
        s.xdotool("key", "space")
        code = s.finish(proc, EXIT_LIMIT + 10, "a key")
        check(code == 0, "exit code %d after a key" % code)


def expect_boxes(s, proc, expected, what):
    code = s.finish(proc, WINDOW_WAIT + 30, what)
    boxes = s.boxes(proc)
    check(code == 0, "%s: exit code %d; boxes %r" % (what, code, boxes))
    check(len(boxes) == len(expected), "%s: boxes %r" % (what, boxes))
    for (caption, text), (want_caption, want_text) in zip(boxes, expected):
        check(caption == want_caption and want_text(text),
              "%s: box (%r, %r) is not the expected one; boxes %r"
              % (what, caption, text, boxes))
    return boxes


def case_broken_fragment_shader():
    """The compiler's log box, then "Fragment shader compilation error"; exit code 0."""
    with WineSession() as s:
        proc = s.start(os.path.join("tests", "win32", "velmorant_broken_fragment.scr"), "/s")
        expect_boxes(s, proc, [
            ("Debug", lambda t: "undeclared_fragment_input" in t),
            ("Debug", lambda t: t == "Fragment shader compilation error")], "broken fragment")


def case_broken_vertex_shader():
    """The log box, then "Vertex shader compilation error"; the fragment text (broken too)
    is never compiled."""
    with WineSession() as s:
        proc = s.start(os.path.join("tests", "win32", "velmorant_broken_vertex.scr"), "/s")
        expect_boxes(s, proc, [
            ("Debug", lambda t: "undeclared_vertex_input" in t
             and "undeclared_fragment_input" not in t),
            ("Debug", lambda t: t == "Vertex shader compilation error")], "broken vertex")


def case_missing_model():
    """Without the model resources: "Failed to load mesh", exit code 0."""
    with WineSession() as s:
        proc = s.start(os.path.join("tests", "win32", "velmorant_no_model.scr"), "/s")
        expect_boxes(s, proc, [("Debug", lambda t: t == "Failed to load mesh")], "no model")


def case_preview_fails_cleanly():
    """/p with a number that names no window: "Failed to open window", exit code 0."""
    with WineSession() as s:
        proc = s.start("app/Velmorant.scr", "/p", "12345")
        expect_boxes(s, proc, [("Debug", lambda t: t == "Failed to open window")], "preview")


def main():
    global BUILD, FRAME_TOOL, OBJDUMP
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--frame-tool")
    parser.add_argument("--objdump")
    parser.add_argument("case")
    args = parser.parse_args()
    BUILD = os.path.abspath(args.build)
    FRAME_TOOL = args.frame_tool
    OBJDUMP = args.objdump or OBJDUMP
    return run_case(args.case, cases_in(globals()))


if __name__ == "__main__":
    sys.exit(main())
