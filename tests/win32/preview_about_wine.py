#!/usr/bin/env python3
"""The Windows preview and the About window, under Wine on a private Xvfb.

Usage: preview_about_wine.py --build DIR [--frame-tool PATH] CASE

DIR is the Windows build tree (see velmorant_wine.py, whose Wine prefix and sessions these
cases share). The preview runs inside a host window of another process, made by
tests/win32/preview_host.exe; the About window is inspected by tests/win32/about_probe.exe.
"""
import argparse
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import velmorant_wine as wine  # noqa: E402
from casemain import cases_in, run_case  # noqa: E402
from velmorant_wine import WineSession, check, close_to, pixel, read_ppm  # noqa: E402

BUILD = None
FRAME_TOOL = None
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

HOST_SIZE = (152, 112)
RESIZED = (200, 150)
PREVIEW_CLASS = "VelmorantPreviewWindow"
HANG_MS = 12000             # preview_host's kHangMs
LET_GO_LIMIT_MS = 1000      # the host disables, destroys or loses its window: gone within this
EXIT_LIMIT = 10.0

ABOUT_URL = "https://corvaline.example/?utm_source=About"
BACKGROUND = (177, 232, 179)
TEXT_BLUE = (0, 51, 255)
# Both screen extents minus the window's (400 x 300) are odd: both halves are truncated.
ABOUT_SCREEN = (1025, 769)


def build_path(*parts):
    return os.path.join(BUILD, *parts)


def run_host_check(s, screensaver, case, env=None):
    """Runs preview_host's checker; returns its report as a list of (kind, text)."""
    report = os.path.join(s.tmp, "preview-%s.txt" % case)
    result = subprocess.run(
        ["wine", build_path("tests", "win32", "preview_host.exe"), "check", "Z:" + report,
         "Z:" + build_path(*screensaver.split("/")), case],
        env=env or s.env, timeout=180, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT)
    try:
        with open(report, encoding="latin-1") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        lines = []
    found = [tuple(line.split(" ", 1)) for line in lines]
    failures = [text for kind, text in found if kind == "fail"]
    check(result.returncode == 0 and not failures,
          "%s: preview host failed (%d): %s %r" % (case, result.returncode, failures, found))
    return dict(found), found


def check_preview_run(case, report, found):
    check(report.get("host") == "%dx%d" % HOST_SIZE, "%s: host %r" % (case, report.get("host")))
    check(report.get("child") == "%s\t0,0 %dx%d" % ((PREVIEW_CLASS,) + HOST_SIZE),
          "%s: the screensaver's window inside the host is %r, expected it at 0,0 covering "
          "the %dx%d client area" % ((case, report.get("child")) + HOST_SIZE))
    style, exstyle, class_style = (int(v, 16) for v in report["style"].split())
    # WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; WS_EX_NOPARENTNOTIFY; CS_OWNDC
    check(style & 0x56000000 == 0x56000000 and exstyle & 0x4 and class_style & 0x20,
          "%s: the child's styles are %s" % (case, report["style"]))
    boxes = [text for kind, text in found if kind == "box"]
    check(not boxes, "%s: message boxes %r" % (case, boxes))
    code, ms = (int(v) for v in report["exit"].split())
    check(code == 0, "%s: exit code %d" % (case, code))
    check(ms <= LET_GO_LIMIT_MS, "%s: ended %d ms after the host let go" % (case, ms))
    return ms


def case_preview_draws_and_follows():
    """/p inside a host of another process: a child window of the screensaver covers the
    host's 152 x 112 client area, draws the ocean at that size (the test build's read-back of
    frame 3: sky at the top, sea at the bottom), follows the host's resize, and ends with 0
    when the host disables its window."""
    with WineSession() as s:
        frame = os.path.join(s.tmp, "frame3.ppm")
        env = dict(s.env, VELMORANT_READBACK_FILE="Z:" + frame)
        report, found = run_host_check(s, "tests/win32/velmorant_readback.scr", "follow", env)
        check_preview_run("follow", report, found)
        check(report.get("resized") == "%dx%d" % RESIZED,
              "the child did not follow the host's resize to %dx%d: %r"
              % (RESIZED + (report.get("resized"),)))
        check(os.path.exists(frame), "no read-back of frame 3")
        shot = read_ppm(frame)
        W, H, _ = shot
        check((W, H) == HOST_SIZE, "frame 3 is %dx%d, not the host's size" % (W, H))
        top = pixel(shot, W // 2, 0)
        check(close_to(top, wine.SKY, 8), "top centre %s, expected about %s" % (top, wine.SKY))
        for x in (0, W - 1):
            r, g, b = pixel(shot, x, 0)
            check(b > g > r and r + g + b > 400, "sky pixel %d,0 is %s" % (x, (r, g, b)))
        for x in (0, W // 2, W - 1):
            r, g, b = pixel(shot, x, H - 1)
            check(r + g + b > 30 and b > r and (r, g, b) != pixel(shot, x, 0),
                  "sea pixel %d,%d is %s" % (x, H - 1, (r, g, b)))
        if FRAME_TOOL:
            compare_sky_with_frame_tool(s, shot)


def compare_sky_with_frame_tool(s, shot):
    """Above the horizon the picture does not change with time: it must match the Linux
    frame tool's frame of the same size to within a few 8-bit steps."""
    W, H, _ = shot
    tool = wine.frame_tool_picture(s, FRAME_TOOL, W, H)
    worst = 0
    for y in range(H * 40 // 100):
        for x in range(W):
            worst = max(worst, max(abs(p - q) for p, q in zip(pixel(shot, x, y), pixel(tool, x, y))))
    check(worst <= 3, "the preview's sky differs from the frame tool's by %d steps" % worst)


def case_preview_ends_with_host():
    """The preview ends with exit code 0 within a second when the host disables its window,
    destroys it, or is killed."""
    with WineSession() as s:
        for case in ("disable", "destroy", "kill"):
            report, found = run_host_check(s, "app/Velmorant.scr", case)
            check_preview_run(case, report, found)


def case_preview_beside_a_busy_host():
    """A host that pumps no messages for a while (busy) does not hold the screensaver up: its
    window appears inside the host and frame 3 is drawn before the host pumps again; once it
    does and disables its window, the screensaver ends with 0."""
    with WineSession() as s:
        frame = os.path.join(s.tmp, "frame3.ppm")
        env = dict(s.env, VELMORANT_READBACK_FILE="Z:" + frame)
        report, found = run_host_check(s, "tests/win32/velmorant_readback.scr", "hung", env)
        check_preview_run("hung", report, found)
        appeared, drawn = (int(v) for v in report["hung"].split())
        check(appeared < HANG_MS and drawn == 1,
              "beside a busy host: child after %d ms, frame 3 drawn before it pumped: %s "
              "(the host was busy for %d ms)" % (appeared, bool(drawn), HANG_MS))


def case_preview_bad_handle():
    """A /p number that names no window, or 0, ends through the window failure path."""
    with WineSession() as s:
        for args in (("/p", "0"), ("/p", "12345"), ("/p:-7",), ("/p",)):
            proc = s.start("app/Velmorant.scr", *args)
            wine.expect_boxes(s, proc, [("Debug", lambda t: t == "Failed to open window")],
                              "preview %r" % (args,))
            check(s.windows_of(proc) == [], "preview %r opened %r" % (args, s.windows_of(proc)))


def case_adopt_native_window():
    """glfwAdoptNativeWindow on windows of the test's own process: refusals, GLFW's window
    procedure and context, flags from the styles, sharing; glfwDestroyWindow and glfwTerminate
    give the window back alive with its own window procedure."""
    with WineSession() as s:
        code, out = s.wine(build_path("tests", "win32", "adopt_test.exe"), timeout=120)
        lines = [line for line in out.splitlines() if line.startswith("FAIL") or "failed" in line]
        check(code == 0 and "0 failed" in out, "adopt_test (%d): %s" % (code, lines))


# -- About window -----------------------------------------------------------------------


def probe_about(s, close=False):
    report = os.path.join(s.tmp, "about.txt")
    args = ["wine", build_path("tests", "win32", "about_probe.exe"), "Z:" + report]
    if close:
        args.append("close")
    result = subprocess.run(args, env=s.env, timeout=120, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(result.returncode == 0, "no window of class CorvalineWindowClass titled About")
    fields = {}
    controls = []
    with open(report, encoding="latin-1") as f:
        for line in f.read().splitlines():
            kind, _, rest = line.partition(" ")
            if kind == "control":
                controls.append(tuple(wine.unescape(v) for v in rest.split("\t")))
            else:
                fields[kind] = rest
    return fields, controls


def read_bmp(path):
    """A 24-bit bottom-up BMP as (width, height, rgb bytes top row first)."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    check(bits == 24, "%s is not 24 bits" % path)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        row_index = abs(height) - 1 - y if height > 0 else y
        row = data[offset + row_index * stride: offset + row_index * stride + width * 3]
        rows.append(bytes(b for i in range(0, len(row), 3) for b in (row[i + 2], row[i + 1], row[i])))
    return width, abs(height), b"".join(rows)


def check_about_layout(fields, controls):
    W, H = ABOUT_SCREEN
    x, y = int((W - 400) * 0.5), int((H - 300) * 0.5)
    check(fields.get("screen") == "%dx%d" % ABOUT_SCREEN, "screen %r" % fields.get("screen"))
    check(fields.get("window") == "%d,%d 400x300" % (x, y),
          "window at %r, expected %d,%d 400x300" % (fields.get("window"), x, y))
    style, exstyle, class_style = (int(v, 16) for v in fields["style"].split())
    # WS_SYSMENU; the system adds the caption every overlapped window has, WS_CLIPSIBLINGS,
    # and WS_VISIBLE once shown. No sizing frame, no minimise or maximise box.
    added = 0x10000000 | 0x04000000 | 0x00C00000
    check(style & ~added == 0x00080000, "window style %08x" % style)
    check(exstyle & ~0x100 == 0, "extended style %08x" % exstyle)  # WS_EX_WINDOWEDGE is added
    check(class_style == 0, "class style %08x" % class_style)
    text_lines = ("Copyright (c) Corvaline. All rights reserved.\r\n"
                  "More free screensavers at https://corvaline.example/\r\n"
                  "Questions or ideas? Write to support@corvaline.example")
    child_style = 0x40000000 | 0x10000000  # WS_CHILD | WS_VISIBLE
    expected = {
        ("Static", text_lines, "10", "20,150 380x80", "%08x" % (child_style | 0x00010000)),
        ("Static", "Velmorant", "30", "90,20 280x20", "%08x" % (child_style | 0x00010000)),
        ("Button", "Visit website", "10", "150,210 100x32", "%08x" % child_style),
    }
    got = {(c[0].capitalize(),) + tuple(c[1:]) for c in controls}
    check(len(controls) == 3 and got == expected,
          "controls %r, expected %r" % (sorted(got), sorted(expected)))
    cx, cy = (int(v) for v in fields["client"].split()[0].split(","))
    return cx, cy


def check_about_pixels(shot, cx, cy):
    def at(x, y):
        return pixel(shot, cx + x, cy + y)
    for point in ((2, 2), (380, 100), (20, 100), (300, 260), (60, 30)):
        check(at(*point) == BACKGROUND, "background at client %s is %s" % (point, at(*point)))
    heading = [at(x, y) for y in range(20, 40) for x in range(90, 370)]
    darkest = min(heading, key=sum)
    check(max(darkest) <= 40, "the heading has no black pixel (darkest %s)" % (darkest,))
    check(not any(b > r + 60 for r, g, b in heading), "the heading has coloured pixels")
    # Bold and underlined: a dark run across the word's width under its letters.
    underline = max(sum(1 for x in range(90, 370) if sum(at(x, y)) < 150) for y in range(30, 40))
    check(underline >= 40, "no underline under the heading (longest dark row %d)" % underline)
    text = [at(x, y) for y in range(150, 205) for x in range(20, 394)]
    check(any(close_to(p, TEXT_BLUE, 12) for p in text), "no blue text below the logo")
    check(not any(max(p) <= 40 for p in text), "black pixels in the blue text")
    logo = read_bmp(os.path.join(SOURCE, "resources", "artwork", "logo.bmp"))
    lw, lh, _ = logo
    check((lw, lh) == (110, 83), "logo is %dx%d" % (lw, lh))
    for x, y in ((0, 0), (lw - 1, 0), (lw // 2, lh // 2), (0, lh - 1), (lw - 1, lh - 1),
                 (lw // 3, lh // 4), (lw * 2 // 3, lh * 3 // 4)):
        check(at(142 + x, 55 + y) == pixel(logo, x, y),
              "logo pixel %d,%d on screen is %s, in the bitmap %s"
              % (x, y, at(142 + x, 55 + y), pixel(logo, x, y)))
    check(at(141, 55) == BACKGROUND and at(142 + lw, 55) == BACKGROUND,
          "the logo is not painted at 142,55 at its own size")


def case_about_window():
    """/c and /c:1234: the About window with its class, title, style, centred position
    (truncated halves), controls, colours and logo; "Visit website" twice opens the site's
    root with the query, and the window stays open; closing it ends the process with 0."""
    with WineSession(size=ABOUT_SCREEN) as s:
        urls = os.path.join(s.tmp, "urls.txt")
        browser = os.path.join(s.tmp, "browser.sh")
        with open(browser, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % urls)
        os.chmod(browser, 0o755)
        # winebrowser, which Wine hands web addresses to, starts the first of these it finds.
        code, out = s.wine("reg", "add", r"HKCU\Software\Wine\WineBrowser", "/v", "Browsers",
                           "/d", browser, "/f")
        check(code == 0, "reg add failed: %s" % out)
        for switch in ("/c", "/c:1234"):
            if os.path.exists(urls):
                os.remove(urls)
            proc = s.start("app/Velmorant.scr", switch)
            fields, controls = probe_about(s)
            cx, cy = check_about_layout(fields, controls)
            # The probe finds the window as soon as it exists; give painting a few seconds.
            deadline = time.monotonic() + 10
            while True:
                shot = s.screenshot()
                try:
                    check_about_pixels(shot, cx, cy)
                    break
                except wine.Failure:
                    if time.monotonic() > deadline:
                        raise
                    time.sleep(0.5)
            if switch == "/c":
                W, H, data = shot
                with open(build_path("about-window.ppm"), "wb") as f:
                    f.write(b"P6\n%d %d\n255\n" % (W, H) + data)
            for clicks in (1, 2):
                s.xdotool("mousemove", str(cx + 200), str(cy + 226), "click", "1")
                deadline = time.monotonic() + 20
                while True:
                    lines = open(urls).read().splitlines() if os.path.exists(urls) else []
                    if len(lines) >= clicks or time.monotonic() > deadline:
                        break
                    time.sleep(0.2)
                check(lines == [ABOUT_URL] * clicks,
                      "%s: after %d clicks the browser got %r" % (switch, clicks, lines))
                s.still_running(proc, 0.5, "%s after %d clicks" % (switch, clicks))
            # Alt+F4, as a user closes a window from the keyboard.
            s.xdotool("mousemove", str(cx + 300), str(cy + 100), "click", "1")
            s.xdotool("key", "alt+F4")
            code = s.finish(proc, EXIT_LIMIT, "closing the About window")
            check(code == 0, "%s: exit code %d after closing" % (switch, code))
            check(s.boxes(proc) == [], "%s: message boxes %r" % (switch, s.boxes(proc)))
            check([w[0] for w in s.windows_of(proc)] == ["CorvalineWindowClass"],
                  "%s: windows %r" % (switch, s.windows_of(proc)))


def main():
    global BUILD, FRAME_TOOL
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--frame-tool")
    parser.add_argument("--objdump")
    parser.add_argument("case")
    args = parser.parse_args()
    BUILD = os.path.abspath(args.build)
    wine.BUILD = BUILD
    FRAME_TOOL = args.frame_tool
    return run_case(args.case, cases_in(globals()))


if __name__ == "__main__":
    sys.exit(main())
