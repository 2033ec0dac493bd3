#!/usr/bin/env python3
"""The About window under Wine (/c): its layout as tests/win32/about_probe.exe reports it,
its pixels on the screen, and the "Visit website" button.

Usage: about_wine.py --build DIR CASE
"""
import os
import subprocess
import sys
import time

from velmorant_testing.cases import Failure, check
from velmorant_testing.pictures import near, pixel, read_bmp, write_ppm
from velmorant_testing.wine import WineSession, build_path, unescape, wine_main

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
EXIT_LIMIT = 10.0
ABOUT_URL = "https://corvaline.example/?utm_source=About"
BACKGROUND = (177, 232, 179)
TEXT_BLUE = (0, 51, 255)
# Both screen extents minus the window's (400 x 300) are odd: both halves are truncated.
ABOUT_SCREEN = (1025, 769)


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
                controls.append(tuple(unescape(v) for v in rest.split("\t")))
            elif kind == "font":
                fields.setdefault("fonts", []).append(tuple(rest.split("\t")))
            else:
                fields[kind] = rest
    return fields, controls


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
    # The static controls' own background (their WM_CTLCOLORSTATIC brush), away from glyphs:
    # right of the heading's word and below the About text's three lines, beside the button.
    for name, xs, ys in (("heading", range(300, 370), range(20, 40)),
                         ("About text", range(260, 390), range(212, 230))):
        wrong = [(x, y, at(x, y)) for y in ys for x in xs if at(x, y) != BACKGROUND]
        check(not wrong, "the %s control's background is not %s: %d pixels, first %s"
              % (name, BACKGROUND, len(wrong), wrong[:1]))
    heading = [at(x, y) for y in range(20, 40) for x in range(90, 370)]
    darkest = min(heading, key=sum)
    check(max(darkest) <= 40, "the heading has no black pixel (darkest %s)" % (darkest,))
    check(not any(b > r + 60 for r, g, b in heading), "the heading has coloured pixels")
    # Bold and underlined: a dark run across the word's width under its letters.
    underline = max(sum(1 for x in range(90, 370) if sum(at(x, y)) < 150) for y in range(30, 40))
    check(underline >= 40, "no underline under the heading (longest dark row %d)" % underline)
    text = [at(x, y) for y in range(150, 205) for x in range(20, 394)]
    check(any(near(p, TEXT_BLUE, 12) for p in text), "no blue text below the logo")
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


# The fonts selected into the controls, as the About window's process reads them back: face,
# then height, width, weight, underline, italic, character set (DEFAULT_CHARSET), output
# precision (OUT_OUTLINE_PRECIS), clip precision, quality (CLEARTYPE_QUALITY) and pitch
# (VARIABLE_PITCH).
TEXT_FONT = ("Arial", "16 6 400 0 0 1 8 0 5 2")
HEADING_FONT = ("Arial", "18 8 700 1 0 1 8 0 5 2")


def check_about_fonts_and_class(fields):
    """The text font in the About text and the button, the bold underlined heading font in
    the heading; the class's icon (user32's 104), arrow cursor and COLOR_WINDOW + 1 brush."""
    fonts = sorted(fields.get("fonts", []))
    expected = sorted([("10", "Static") + TEXT_FONT, ("30", "Static") + HEADING_FONT,
                       ("10", "Button") + TEXT_FONT])
    check(fonts == expected, "control fonts %r, expected %r (%s)"
          % (fonts, expected, fields.get("inspect", "")))
    check(fields.get("class") == "same same 6", "class icon, cursor, brush: %r, expected "
          "user32's icon, the arrow, brush 6" % fields.get("class"))


def case_about_window():
    """/c and /c:1234: the About window with its class (icon, cursor, brush), title, style,
    centred position (truncated halves), controls with their fonts, colours and logo; "Visit website" twice opens the site's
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
            check(fields.get("show") == "0 0", "%s: shown minimised or maximised (%r)"
                  % (switch, fields.get("show")))
            check_about_fonts_and_class(fields)
            # The probe finds the window as soon as it exists; give painting a few seconds.
            deadline = time.monotonic() + 10
            while True:
                shot = s.screenshot()
                try:
                    check_about_pixels(shot, cx, cy)
                    break
                except Failure:
                    if time.monotonic() > deadline:
                        raise
                    time.sleep(0.5)
            if switch == "/c":
                write_ppm(build_path("about-window.ppm"), shot)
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


def case_about_window_show_code():
    """The About window is shown with the show code of its launch: started minimised
    (SW_SHOWMINNOACTIVE), it is minimised; closing it ends the process with 0."""
    with WineSession(size=ABOUT_SCREEN) as s:
        proc = s.start("app/Velmorant.scr", "/c", show=7)
        fields, _ = probe_about(s, close=True)
        check(fields.get("show") == "1 0", "started minimised, the window is %r (iconic, "
              "zoomed)" % fields.get("show"))
        code = s.finish(proc, EXIT_LIMIT + 10, "closing the About window")
        check(code == 0, "exit code %d after closing" % code)


if __name__ == "__main__":
    sys.exit(wine_main(globals()))
