"""The frame lines of the readback build of the screensaver, read from a run's standard error.

Each frame it draws is reported as
"drawn <number> <iTime> <renderMode> <viewport w> <viewport h> <texture w> <texture h>".
"""
import re

DRAWN = re.compile(r"^drawn (\d+) (\S+) (\S+) (\d+) (\d+) (\d+) (\d+)$", re.M)


def complete_lines(s, proc):
    """The run's standard error up to its last complete line (a line still being written is
    left out)."""
    err = s.output(proc)[1]
    return err[:err.rfind("\n") + 1]


def drawn(s, proc):
    """The frames reported so far: {number: (time text, mode, viewport, texture)}."""
    frames = {}
    for m in DRAWN.finditer(complete_lines(s, proc)):
        frames[int(m.group(1))] = (m.group(2), float(m.group(3)),
                                   (int(m.group(4)), int(m.group(5))),
                                   (int(m.group(6)), int(m.group(7))))
    return frames
