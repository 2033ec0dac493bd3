#!/usr/bin/env python3
"""The command line: /c, --help, --version, usage errors, and the failure paths of a
preview without a host window or a run without a display.

Usage: command_line_e2e.py --exe PATH CASE
"""
import os
import sys

from velmorant_testing.cases import check
from velmorant_testing.session import Session, e2e_main, need_xvfb_tools


def case_configure_prints_about():
    """/c shows the About text (three lines on standard output) and exits 0, with or
    without a display and while a guarded run is alive; it opens no window."""
    with Session(display=False) as s:
        code, out, err = s.run("/c")
        check(code == 0, "exit code %d" % code)
        lines = out.splitlines()
        check(len(lines) == 3 and all(line.strip() for line in lines),
              "expected three lines, got %r" % out)
        check(err == "", "unexpected stderr %r" % err)
        about = out
    with Session() as s:
        proc = s.started()
        for args in (("/c",), ("/c:5678",)):
            code, out, err = s.run(*args)
            check((code, out, err) == (0, about, ""), "%r: %r %r %r" % (args, code, out, err))
            check(len(s.windows()) == 1, "%r opened a window" % (args,))
        s.end_with_key(proc)


def case_preview_fails_cleanly():
    """A host window that does not exist (or none at all): the window failure path, exit 0."""
    cases = [(("/p", "1234"), None), (("/p:1234",), None), (("/p",), None),
             (("/p", "-5"), None), (("-window-id", "0x1fffff0"), None),
             (("--root",), "0x1fffff0")]
    for args, host_variable in cases:
        with Session() as s:
            env = dict(s.env)
            if host_variable:
                env["XSCREENSAVER_WINDOW"] = host_variable
            code, out, err = s.run(*args, env=env)
            check(code == 0, "%r: exit code %d" % (args, code))
            check(err == "Debug: Failed to open window\n", "%r: stderr %r" % (args, err))
            check(s.windows() == [], "%r: a window exists" % (args,))


def case_no_display():
    """Without an X display: GLFW's errors, the two Debug lines, exit 0."""
    cases = [("DISPLAY unset", None), ("display without a server", ":999"),
             ("malformed display", "nonsense")]
    with Session(display=False) as s:
        for what, display in cases:
            env = dict(s.env)
            if display is not None:
                env["DISPLAY"] = display
            for args in ((), ("/s",)):
                code, out, err = s.run(*args, env=env)
                lines = err.splitlines()
                label = "%s %r" % (what, args)
                check(code == 0, "%s: exit code %d" % (label, code))
                check(len(lines) >= 3, "%s: stderr %r" % (label, err))
                check(lines[0].startswith("Error: ") and len(lines[0]) > 7,
                      "%s: first line %r" % (label, lines[0]))
                check(lines[1] == "Debug: Failed to initialize GLFW", "%s: %r" % (label, lines[1]))
                check(lines[-1] == "Debug: Failed to open window", "%s: %r" % (label, lines[-1]))
                check(all(line.startswith("Error: ") for line in lines[2:-1]),
                      "%s: stray lines %r" % (label, lines))


def case_help_and_version():
    """--help, -h and --version print on standard output and exit 0 without opening a
    window (there is no display to open one on); a malformed window id is a usage error."""
    project = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                           "CMakeLists.txt")
    with open(project) as f:
        version = f.read().split("project(Velmorant VERSION ", 1)[1].split()[0]
    with Session(display=False) as s:
        for args in (("--help",), ("-h",), ("/s", "--help")):
            code, out, err = s.run(*args)
            check((code, err) == (0, ""), "%r: %r %r" % (args, code, err))
            check(out.startswith("Usage: velmorant") and "-window-id" in out
                  and "XSCREENSAVER_WINDOW" in out, "%r: %r" % (args, out[:200]))
        code, out, err = s.run("--version")
        check((code, out, err) == (0, "velmorant %s\n" % version, ""),
              "--version: %r" % ((code, out, err),))
        for args, env_value, message in (
                (("-window-id", "0xzz"), None, "not a window id: '0xzz'"),
                (("--window-id",), None, "--window-id needs a window id"),
                ((), "junk", "XSCREENSAVER_WINDOW is not a window id: 'junk'")):
            env = dict(s.env)
            if env_value:
                env["XSCREENSAVER_WINDOW"] = env_value
            code, out, err = s.run(*args, env=env)
            check((code, out) == (2, ""), "%r: %r %r" % (args, code, out))
            check(err == "velmorant: %s\nTry 'velmorant --help'.\n" % message,
                  "%r: stderr %r" % (args, err))


if __name__ == "__main__":
    sys.exit(e2e_main(globals(), precheck=need_xvfb_tools))
