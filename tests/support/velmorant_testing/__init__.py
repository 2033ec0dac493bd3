"""Support for the Python end-to-end tests and benchmarks.

Modules, each importable on its own (PYTHONPATH=tests/support, set by CMake and bench/run.sh):
  cases     - Failure/Skipped/check, the case table and runner every case file ends with
  processes - children that die with their parent, namespaces, /proc thread states and CPU
              time
  xserver   - one starter for an X server of our own (Xvfb, or Xorg with two dummy monitors),
              its display number read from -displayfd
  x11       - X11 client helpers: xdotool, xwininfo, xrandr, screenshots, a close request
  pictures  - screenshots as (width, height, rgb), pixels, the one colour-closeness rule,
              the ocean's sky colour and its checks per monitor
  session   - Session: an X server, a private namespace and the screensavers started on it,
              with every wait bounded
  readback  - the readback build's frame lines: number, time, render mode, sizes
  wine      - WineSession: Wine on such a server, the Win32 test driver and its report
  daemon    - the installed program for an X11 screensaver daemon: install, a temporary user
"""
