#!/usr/bin/env python3
"""A full-screen run: the ocean it draws at the screen's size and after a resize, its
window's title and icon.

Usage: fullscreen_e2e.py --exe PATH CASE
"""
import sys
import time

from velmorant_testing.cases import check
from velmorant_testing.pictures import SKY, icon_rows_from_generator, near, pixel
from velmorant_testing.session import WINDOW_WAIT, Session, e2e_main, need_xvfb_tools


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
            top = pixel(shot, W // 2, 0)
            check(near(top, SKY),
                  "top-centre pixel %s, expected about %s" % (top, tuple(round(c) for c in SKY)))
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


def case_resized_window_redraws_at_new_size():
    """A new window size reaches the drawing: the horizon haze moves to the middle of the
    resized window, and the sky still starts at its top."""
    with Session() as s:
        proc = s.started()
        (window,) = s.windows()
        s.xdotool("windowsize", window, "320", "180")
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
                if near(top, SKY) and min(middle) >= 200:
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
        expected = icon_rows_from_generator()
        check(len(values) == 2 + len(expected), "icon has %d values" % (len(values) - 2))
        wrong = [i for i, (a, b) in enumerate(zip(values[2:], expected)) if a != b]
        check(not wrong, "%d icon pixels differ, first at row %d column %d"
              % (len(wrong), wrong[0] // 64, wrong[0] % 64) if wrong else "")
        s.end_with_key(proc)


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=need_xvfb_tools))
