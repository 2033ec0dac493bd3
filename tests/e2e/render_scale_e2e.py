#!/usr/bin/env python3
"""End-to-end checks of the render scale, with the readback build of the screensaver (it
reports every frame it draws, as GL itself gives them, and saves the frames asked for).

Usage: render_scale_e2e.py --exe READBACK_BUILD --host X11_HOST --frame-tool TOOL
                          --program DRIVER_SHIM CASE

Cases:
  full_scale_frames_equal_frame_tool: at 64 x 48 the full scale keeps up, and the run's frames
      are the frame tool's frames for the same times, byte for byte. Frames 2 and 3 are
      compared: the scale can change at the fourth frame at the earliest (three late frames
      in a row), so a machine too busy to keep up even there cannot make this case flaky.
  large_screen_settles_below_full_scale: at 1280 x 720 the scale comes down, and the picture is
      still the ocean: the sky within a few levels of the exact frame's up to every edge, sea
      below, no seam at the texture's edges.
  resize_takes_effect_at_next_frame: in a host window that is resized, the first frame at the
      new size already draws through a texture of the new size at the scale.
  emulated_drivers_keep_a_fitting_frame_at_full_scale: under each emulated driver (the driver
      shim: a queued swap whose flip the next glFinish or the next draw waits for, on the 1/60 s
      grid; timer queries that measure the frame, the software renderer's own, or none), a
      small full-screen run whose frame fits stays at (or, after a busy moment, comes back to)
      scale 1; where the queries measure the frame, the program calls glFinish only in the
      first frames, and elsewhere in every frame.
  emulated_drivers_bring_a_costly_frame_down: under the same drivers, a 640 x 360 run whose
      frame does not fit comes down below scale 1.
  two_monitors_share_the_period: on the dummy Xorg (root only) at 10 Hz, with the driver
      shim's slow GPU: two windows that each fit a period alone but not together both come
      down, to about the same scale; beside a cheap second window the first stays at scale 1
      (each window's scale from --fps).
"""
import os
import re
import subprocess
import sys
import time

from velmorant_testing.cases import check, require_tools
from velmorant_testing.pictures import distance, largest_difference, pixel, read_ppm
from velmorant_testing.processes import preloaded
from velmorant_testing.readback import complete_lines, drawn
from velmorant_testing.session import END_LIMIT, Session, e2e_main, host_session, options
from velmorant_testing.xserver import require_root

FPS = re.compile(r"^([0-9.]+) fps, scale ([0-9.]+)", re.M)
# The scales the controller chooses: multiples of 0.025 from 0.5 below 1.
SCALES = [0.5 + 0.025 * i for i in range(20)]


def wait_for(s, proc, what, condition, limit=120):
    deadline = time.monotonic() + limit
    while True:
        check(proc.poll() is None, "velmorant ended (code %s) waiting for %s; stderr: %r"
              % (proc.returncode, what, s.output(proc)[1][-500:]))
        result = condition()
        if result:
            return result
        check(time.monotonic() < deadline, "no %s within %ds" % (what, limit))
        time.sleep(0.2)


def readback_env(s, frames):
    return dict(s.env, VELMORANT_READBACK_DIR=s.tmp,
                VELMORANT_READBACK_FRAMES=",".join(str(n) for n in frames))


def tool_frame(s, width, height, time_text, scale, name):
    png = os.path.join(s.tmp, name + ".png")
    ppm = os.path.join(s.tmp, name + ".ppm")
    result = subprocess.run([options.frame_tool, str(width), str(height), time_text, png,
                             str(scale)], env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            timeout=300)
    check(result.returncode == 0, "frame tool failed: %r" % result.stderr[-500:])
    subprocess.run(["convert", png, ppm], timeout=60, check=True)
    return read_ppm(ppm)


def saved(s, number):
    path = os.path.join(s.tmp, "frame_%d.ppm" % number)
    return read_ppm(path) if os.path.exists(path) else None


def scale_of(viewport, texture):
    """The scale on the controller's grid that gives `texture` for `viewport`, or None."""
    for scale in SCALES:
        if all(int(side * scale + 0.5) == t for side, t in zip(viewport, texture)):
            return scale
    return None


def case_full_scale_frames_equal_frame_tool():
    numbers = (2, 3)
    with Session(size=(64, 48)) as s:
        proc = s.launch("-root", env=readback_env(s, numbers))
        wait_for(s, proc, "frame %d" % numbers[-1],
                 lambda: numbers[-1] in drawn(s, proc) and saved(s, numbers[-1]))
        frames = drawn(s, proc)
        for number in numbers:
            time_text, mode, viewport, _ = frames[number]
            check(mode == 2.5 and viewport == (64, 48),
                  "frame %d: mode %s at %s, expected 2.5 at 64x48" % (number, mode, viewport))
            expected = tool_frame(s, 64, 48, time_text, 1, "tool_%d" % number)
            check(saved(s, number) == expected,
                  "frame %d (t=%s) differs from the frame tool's" % (number, time_text))
        s.end_with_key(proc)


def sky_and_edges_problem(shot, exact):
    """What is wrong with a scaled full-screen picture against the exact frame, or None."""
    W, H, _ = shot
    worst, where = largest_difference(shot, exact, H * 45 // 100)  # the sky, to every edge
    if worst > 3:
        return "sky differs from the exact frame by %d levels at %s" % (worst, where[:2])
    for py in (H * 3 // 4, H - 1):
        for px in (0, W // 2, W - 1):
            r, g, b = pixel(shot, px, py)
            if r + g + b <= 30 or b <= r:
                return "sea pixel at %d,%d is %s" % (px, py, (r, g, b))

    # No seam: the outermost rows and columns differ from their neighbours no more than the
    # rows and columns inside do.
    rows = range(H // 2, H)
    inner = max(distance(pixel(shot, x, y), pixel(shot, x + 1, y))
                for y in rows[::7] for x in range(1, W - 2))
    for x, neighbour in ((0, 1), (W - 1, W - 2)):
        edge = max(distance(pixel(shot, x, y), pixel(shot, neighbour, y)) for y in range(H))
        if edge > inner + 2:
            return "column %d steps by %d levels, inner columns by %d" % (x, edge, inner)
    inner = max(distance(pixel(shot, x, y), pixel(shot, x, y + 1))
                for x in range(0, W, 7) for y in range(1, H - 2))
    for y, neighbour in ((0, 1), (H - 1, H - 2)):
        edge = max(distance(pixel(shot, x, y), pixel(shot, x, neighbour)) for x in range(W))
        if edge > inner + 2:
            return "row %d steps by %d levels, inner rows by %d" % (y, edge, inner)
    return None


def case_large_screen_settles_below_full_scale():
    size = (1280, 720)
    with Session(size=size) as s:
        proc = s.launch("-root", "--fps", env=readback_env(s, (8,)))
        wait_for(s, proc, "frame 8", lambda: 8 in drawn(s, proc) and saved(s, 8), limit=180)
        _, mode, viewport, texture = drawn(s, proc)[8]
        scale = scale_of(viewport, texture)
        check(mode == 1.5 and viewport == size and scale is not None,
              "frame 8: mode %s at %s through a %s texture; expected the texture pass below"
              " scale 1" % (mode, viewport, texture))
        # The first lines may still cover frames drawn at scale 1: read one printed after.
        before = len(FPS.findall(complete_lines(s, proc)))

        def lines_after_frame_8():
            lines = FPS.findall(complete_lines(s, proc))
            return lines if len(lines) > before else None
        reported = wait_for(s, proc, "an --fps line after frame 8", lines_after_frame_8)
        check(float(reported[-1][1]) < 1, "--fps reports scale %s" % reported[-1][1])
        problem = sky_and_edges_problem(saved(s, 8), tool_frame(s, *size, "20", 1, "exact"))
        check(problem is None, "at scale %.3f: %s" % (scale, problem))
        s.end_with_key(proc)


def case_resize_takes_effect_at_next_frame():
    with host_session() as s:
        host = s.host(0, 0, 640, 360)
        proc = s.launch("-window-id", "0x%x" % host.window, env=readback_env(s, ()))

        def scaled_frames():
            return [n for n, f in drawn(s, proc).items() if f[1] == 1.5]
        wait_for(s, proc, "a frame below scale 1", scaled_frames)
        for width, height in ((320, 240), (500, 280)):
            before = max(drawn(s, proc))
            s.host_command(host, "resize %d %d" % (width, height))
            first = wait_for(s, proc, "a %dx%d frame" % (width, height), lambda: [
                n for n, f in sorted(drawn(s, proc).items())
                if n > before and f[2] == (width, height)])[0]
            frames = drawn(s, proc)
            for n in range(first, max(frames) + 1):
                _, mode, viewport, texture = frames[n]
                check(viewport == (width, height),
                      "frame %d after the resize to %dx%d is %s" % (n, width, height, viewport))
                check(mode == 2.5 or scale_of(viewport, texture) is not None,
                      "frame %d at %s draws through a %s texture" % (n, viewport, texture))
        s.host_command(host, "destroy")
        s.expect_prompt_exit(proc, END_LIMIT, "host destroyed")


# The emulated drivers: the shim's settings, and whether the program waits for the GPU
# (glFinish) every frame: not where the queries measure the frame, always where there are
# none; with the software renderer's own queries the program's first frames decide (on a
# small window they may cover enough of the frame to be kept).
EXACT = {"VELMORANT_SHIM_TIMER_QUERY": "exact"}
DRIVERS = [
    ("queued swap waited for in glFinish, timer queries",
     dict(EXACT, VELMORANT_SHIM_VSYNC="finish"), False),
    ("queued swap waited for in the first draw, timer queries",
     dict(EXACT, VELMORANT_SHIM_VSYNC="draw"), False),
    ("queued swap waited for in glFinish, no timer queries",
     {"VELMORANT_SHIM_VSYNC": "finish", "VELMORANT_SHIM_NO_TIMER_QUERY": "1"}, True),
    ("queued swap waited for in the first draw, no timer queries",
     {"VELMORANT_SHIM_VSYNC": "draw", "VELMORANT_SHIM_NO_TIMER_QUERY": "1"}, True),
    ("queued swap waited for in glFinish, the software renderer's queries",
     {"VELMORANT_SHIM_VSYNC": "finish"}, None),
]
# The frames measured both ways before the queries are trusted, with three glFinish calls each.
CALIBRATION_FINISHES = 8 * 3
SWAP_LOG = re.compile(r"^swap (\d+) finish (\d+)$", re.M)
# "14.2 fps, scale 0.500, GPU 68.31 ms/frame; monitor 2: scale 0.600, GPU 30.10 ms/frame"
WINDOW_SCALES = re.compile(r"scale ([0-9.]+)")


def driver_env(s, settings):
    return preloaded(s.env, options.program, VELMORANT_SHIM_LOG=swap_log(s), **settings)


def swap_log(s):
    return os.path.join(s.tmp, "swaps.log")


def swaps_and_finishes(s):
    with open(swap_log(s)) as f:
        counts = SWAP_LOG.findall(f.read())
    return tuple(int(n) for n in counts[-1]) if counts else (0, 0)


def fps_scales(s, proc):
    """The windows' scales of each complete --fps line so far."""
    return [[float(x) for x in WINDOW_SCALES.findall(line)]
            for line in complete_lines(s, proc).splitlines() if FPS.match(line)]


def case_emulated_drivers_keep_a_fitting_frame_at_full_scale():
    check(options.program, "no --program given")
    size = (64, 36)
    for name, settings, finishes_each_frame in DRIVERS:
        with Session(size=size) as s:
            proc = s.launch("-root", "--fps", env=driver_env(s, settings))
            # Three reports in a row at scale 1, from the fifth on: a frame delayed by a busy
            # machine may lower the scale for a while, but a measure that takes in the wait
            # for the flip never lets it back to 1 (it was down to 0.625 after two seconds).
            def three_at_full_scale():
                lines = fps_scales(s, proc)
                return len(lines) >= 5 and all(x == [1.0] for x in lines[-3:])
            wait_for(s, proc, "three --fps lines at scale 1 (%s)" % name, three_at_full_scale,
                     limit=45)
            swaps, finishes = swaps_and_finishes(s)
            check(swaps > 40, "%s: %d swaps" % (name, swaps))
            if finishes_each_frame is None:
                pass
            elif finishes_each_frame:
                check(finishes >= swaps, "%s: %d glFinish calls in %d frames: the CPU clock "
                      "needs a finished pipeline" % (name, finishes, swaps))
            else:
                check(finishes <= CALIBRATION_FINISHES + 3,
                      "%s: %d glFinish calls in %d frames" % (name, finishes, swaps))
            s.end_with_key(proc)


def case_emulated_drivers_bring_a_costly_frame_down():
    check(options.program, "no --program given")
    for name, settings, _ in DRIVERS:
        with Session(size=(640, 360)) as s:
            proc = s.launch("-root", "--fps", env=driver_env(s, settings))
            wait_for(s, proc, "a scale below 1 (%s)" % name,
                     lambda: any(scales and scales[0] < 1 for scales in fps_scales(s, proc)))
            s.end_with_key(proc)


# The monitors of the two-monitor case, 10 Hz (the primary's period, 100 ms, is the budget;
# the vertical totals keep the line rate inside the dummy monitors' range), and the emulated
# GPU's cost a pixel of the ocean: 55 ms for a 96 x 54 window at scale 1. A window is late
# above 0.9 of its share: two such windows (a share of 50 ms each) are late by 10 ms and more;
# beside the cheap window (a share of 91 ms) the first has 27 ms to spare for the software
# renderer's own time, and 35 ms if each window budgeted the whole period.
SHARED_PERIOD_MODES = {(96, 54): ["0.56", "96", "100", "104", "112", "54", "55", "56", "500"],
                       (24, 14): ["0.16", "24", "26", "28", "32", "14", "15", "16", "500"]}
SHARED_PERIOD_PIXEL_COST = 0.055 / (96 * 54)


def case_two_monitors_share_the_period():
    """Two windows drawn in one pass share the primary's period, each by its cost: two at
    0.55 of the period each come down together, to about the same scale (alone, each would
    fit); beside a second window a tenth as costly, the first stays at scale 1 (half the
    period each would bring it down). The driver shim's slow GPU makes the costs (timer
    queries exact), so the machine's load cannot decide the case."""
    require_root()
    check(options.program, "no --program given")
    for second, both_fit in (((96, 54), False), ((24, 14), True)):
        with Session(dummy=True) as s:
            for size, timings in SHARED_PERIOD_MODES.items():
                name = "%dx%d" % size
                s.xrandr("--newmode", name, *timings)
                for output in ("DUMMY0", "DUMMY1"):
                    s.xrandr("--addmode", output, name)
            s.xrandr("--output", "DUMMY0", "--mode", "96x54", "--primary", "--output", "DUMMY1",
                     "--mode", "%dx%d" % second, "--right-of", "DUMMY0")
            env = preloaded(s.env, options.program, VELMORANT_SHIM_TIMER_QUERY="exact",
                            VELMORANT_SHIM_PIXEL_COST="%.9g" % SHARED_PERIOD_PIXEL_COST)
            proc = s.launch("-root", "--fps", env=env)
            what = "beside a %dx%d window" % second

            def lines(count):
                found = [scales for scales in fps_scales(s, proc) if len(scales) == 2]
                return found[-count:] if len(found) >= count else None
            if both_fit:
                # Four reports from the third on: the first frames are the shaders' build.
                seen = wait_for(s, proc, "six --fps lines (%s)" % what, lambda: lines(6), 60)
                check(all(scales[0] == 1 for scales in seen[2:]),
                      "%s, the first window comes down: %s" % (what, seen))
            else:
                def both_below_one():
                    seen = lines(3)
                    return seen if seen is not None and max(seen[-1]) < 1 else None
                seen = wait_for(s, proc, "both windows below scale 1 (%s)" % what,
                                both_below_one, 60)
                first, second_scale = seen[-1]
                check(abs(first - second_scale) <= 0.1 + 1e-9,
                      "the windows settle apart: %.3f and %.3f" % (first, second_scale))
            s.end_with_key(proc)


def precheck():
    require_tools("Xvfb", "xdotool", "import", "convert")


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=precheck))
