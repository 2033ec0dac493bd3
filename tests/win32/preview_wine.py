#!/usr/bin/env python3
"""The Windows preview under Wine: /p inside a host window of another process
(tests/win32/preview_host.exe), and glfwAdoptNativeWindow on which it stands.

Usage: preview_wine.py --build DIR [--frame-tool PATH] CASE
"""
import os
import subprocess
import sys

from velmorant_testing.cases import check
from velmorant_testing.pictures import largest_difference, near, pixel, read_ppm
from velmorant_testing.wine import (SKY, WineSession, build_path, expect_boxes,
                                    frame_tool_picture, options, wine_main)

HOST_SIZE = (152, 112)
RESIZED = (200, 150)
PREVIEW_CLASS = "VelmorantPreviewWindow"
HANG_MS = 12000             # preview_host's kHangMs
LET_GO_LIMIT_MS = 1000      # the host disables, destroys or loses its window: gone within this
RESUME_LIMIT_MS = 400       # a paused run looks again every 250 ms, then draws a frame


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
        check(near(top, SKY, 8), "top centre %s, expected about %s" % (top, SKY))
        for x in (0, W - 1):
            r, g, b = pixel(shot, x, 0)
            check(b > g > r and r + g + b > 400, "sky pixel %d,0 is %s" % (x, (r, g, b)))
        for x in (0, W // 2, W - 1):
            r, g, b = pixel(shot, x, H - 1)
            check(r + g + b > 30 and b > r and (r, g, b) != pixel(shot, x, 0),
                  "sea pixel %d,%d is %s" % (x, H - 1, (r, g, b)))
        if options.frame_tool:
            compare_sky_with_frame_tool(s, shot)


def compare_sky_with_frame_tool(s, shot):
    """Above the horizon the picture does not change with time: it must match the Linux
    frame tool's frame of the same size to within a few 8-bit steps."""
    W, H, _ = shot
    worst, _ = largest_difference(shot, frame_tool_picture(s, W, H), H * 40 // 100)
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


def case_preview_ignores_input():
    """The host owns the input of its window: a click of each mouse button in the preview and
    keys (Escape among them) leave it running and drawing; disabling the window still ends it
    with 0."""
    with WineSession() as s:
        report, found = run_host_check(s, "tests/win32/velmorant_readback.scr", "input")
        check_preview_run("input", report, found)
        running, frames = (int(v) for v in report["input"].split())
        check(running == 1, "the preview ended on a click or a key in the host")
        check(frames >= 2, "the preview drew %d frames in the second after the input" % frames)


def case_preview_pauses_while_host_hidden_or_minimised():
    """While the host's window is hidden, or minimised (the settings dialog minimised: the
    preview's own window stays "visible"), the preview draws nothing; shown or restored
    again, it draws within a quarter second (the longest wait of a paused run) and a
    frame's time."""
    with WineSession() as s:
        for case, what in (("hide", "hidden"), ("minimise", "minimised")):
            report, found = run_host_check(s, "tests/win32/velmorant_readback.scr", case)
            check_preview_run(case, report, found)
            if case == "minimise":
                check(report.get("iconic") == "1", "the host was not minimised: %r" % found)
            hidden, shown = int(report["hidden"]), int(report["shown"])
            check(hidden == 0, "the preview drew %d frames in a second while its host was %s"
                  % (hidden, what))
            check(0 <= shown <= RESUME_LIMIT_MS, "the preview drew again %d ms after its host "
                  "was no longer %s (-1: not within 3 s)" % (shown, what))


def case_preview_bad_handle():
    """A /p number that names no window, or 0, ends through the window failure path."""
    with WineSession() as s:
        for args in (("/p", "0"), ("/p", "12345"), ("/p:-7",), ("/p",)):
            proc = s.start("app/Velmorant.scr", *args)
            expect_boxes(s, proc, [("Debug", lambda t: t == "Failed to open window")],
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


if __name__ == "__main__":
    sys.exit(wine_main(globals()))
