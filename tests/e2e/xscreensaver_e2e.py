#!/usr/bin/env python3
"""The installed program under Debian's X11 screensaver daemon, xscreensaver.

Usage: xscreensaver_e2e.py --cmake CMAKE --build BUILD_DIR xscreensaver_daemon

Installs the build into a temporary prefix with `cmake --install` and runs xscreensaver on
a private Xvfb as a temporary unprivileged user (created and removed here; the daemon
refuses to run as root) with only Velmorant selected. Exit status 77 means skipped (CTest's
SKIP_RETURN_CODE).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from velmorant_testing import xserver
from velmorant_testing.cases import Failure, Skipped, check
from velmorant_testing.daemon import TemporaryUser, install, install_main, processes_of
from velmorant_testing.pictures import screen_ocean_problem
from velmorant_testing.processes import main_thread_state
from velmorant_testing.x11 import XClient

SCREEN = (640, 360)
DRAW_WAIT = 30.0  # seconds from activation to a whole screen of ocean (slow software GL)
GONE_LIMIT = 1.0  # seconds from deactivation until no velmorant process is left


def case_xscreensaver_daemon():
    """The daemon starts the installed program on its own window: the whole screen
    shows the ocean; -deactivate, and a key press (XTEST) each stop it, and within
    GONE_LIMIT seconds no velmorant process is left."""
    if os.geteuid() != 0:
        raise Skipped("needs root to create a temporary user (the daemon refuses to run "
                      "as root); run the suite as root to include it")
    missing = [tool for tool in ("xscreensaver", "xscreensaver-command", "useradd", "userdel",
                                 "Xvfb", "xdotool", "import") if shutil.which(tool) is None]
    check(not missing, "missing tools %s (scripts/install-deps.sh installs them)"
          % " ".join(missing))
    tmp = tempfile.mkdtemp(prefix="velmorant-daemon-")
    os.chmod(tmp, 0o755)
    user = xvfb = daemon = None
    try:
        files = install(os.path.join(tmp, "prefix"))
        program = files["program"]
        user = TemporaryUser(os.path.join(tmp, "home"))
        runtime = os.path.join(tmp, "runtime")
        os.makedirs(runtime)
        os.chown(runtime, user.uid, user.gid)
        os.chmod(runtime, 0o700)
        with open(os.path.join(user.home, ".xscreensaver"), "w") as f:
            f.write("mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\n"
                    "splash: False\ntimeout: 0:30:00\ndpmsEnabled: False\n"
                    "programs: %s --root\n" % program)
        os.chown(os.path.join(user.home, ".xscreensaver"), user.uid, user.gid)
        log = os.path.join(user.home, "xscreensaver.log")

        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": user.home, "USER": user.name,
               "LOGNAME": user.name, "XDG_RUNTIME_DIR": runtime, "LIBGL_ALWAYS_SOFTWARE": "1",
               "LANG": "C.UTF-8"}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):  # sanitizer builds
            if name in os.environ:
                env[name] = os.environ[name]
        xvfb = xserver.xvfb(SCREEN, os.path.join(tmp, "xvfb.log"))
        env["DISPLAY"] = xvfb.display
        display = XClient(env, tmp)
        daemon = user.popen(["xscreensaver", "--no-splash", "--log", log], env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)

        def command(*args):
            return user.run(["xscreensaver-command"] + list(args), env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=20)

        def daemon_log():
            try:
                with open(log, errors="replace") as f:
                    return f.read()
            except OSError:
                return ""

        deadline = time.monotonic() + 20
        while command("-time").returncode != 0:
            check(daemon.poll() is None, "the daemon ended (%s): %s"
                  % (daemon.returncode, daemon_log()[-1500:]))
            check(time.monotonic() < deadline, "the daemon did not answer within 20 s: %s"
                  % daemon_log()[-1500:])
            time.sleep(0.2)

        def activate(what):
            result = command("-activate")
            check(result.returncode == 0, "%s: -activate: %r" % (what, result.stdout))
            start = time.monotonic()
            problem = "nothing checked yet"
            while True:
                if processes_of(program):
                    problem = screen_ocean_problem(display.screenshot())
                    if problem is None and os.environ.get("VELMORANT_E2E_KEEP_SHOT"):
                        shutil.copy(os.path.join(tmp, "shot.ppm"),
                                    os.environ["VELMORANT_E2E_KEEP_SHOT"])
                    if problem is None:
                        elapsed = time.monotonic() - start
                        check(not display.top_level_windows(), "%s: velmorant opened a window of "
                              "its own instead of drawing inside the daemon's" % what)
                        return elapsed
                else:
                    problem = "no velmorant process"
                check(time.monotonic() - start < DRAW_WAIT, "%s: no ocean on the whole screen "
                      "within %ds: %s; daemon log: %s"
                      % (what, DRAW_WAIT, problem, daemon_log()[-1500:]))
                time.sleep(0.3)

        def expect_gone(what, pids, start=None):
            """Every velmorant process has called exit within GONE_LIMIT seconds (once
            its main thread has exited, the rest is the kernel's teardown, which on a
            loaded machine waits for a CPU), and is reaped, leaving nothing behind.
            The time counts from `start` (default: now)."""
            start = time.monotonic() if start is None else start
            while processes_of(program):
                check(time.monotonic() - start < GONE_LIMIT + 10,
                      "%s: velmorant still running; daemon log: %s" % (what, daemon_log()[-3000:]))
                time.sleep(0.01)
            gone = time.monotonic() - start
            check(gone <= GONE_LIMIT, "%s: velmorant exited only %.2fs later" % (what, gone))
            while any(main_thread_state(pid) is not None for pid in pids):
                check(time.monotonic() - start < 15, "%s: velmorant processes %s left behind"
                      % (what, [pid for pid in pids if main_thread_state(pid) is not None]))
                time.sleep(0.05)
            return gone

        figures = []
        drawn = activate("-activate")
        pids = processes_of(program)
        result = command("-deactivate")
        check(result.returncode == 0, "-deactivate: %r" % result.stdout)
        figures.append("ocean %.1fs after -activate, gone %.2fs after -deactivate"
                       % (drawn, expect_gone("-deactivate", pids)))

        drawn = activate("second -activate")
        pids = processes_of(program)
        # Right after blanking the daemon ignores input for a moment, and on a loaded
        # machine that moment can outlast a fixed wait; a key it ignored is pressed again.
        # The time counts from the press that the daemon acted on.
        presses = 0
        while True:
            time.sleep(1.0)
            result = subprocess.run(["xdotool", "key", "shift"], env=env, timeout=20)
            check(result.returncode == 0, "xdotool key failed")
            presses += 1
            pressed = time.monotonic()
            while processes_of(program) and time.monotonic() - pressed < 2.5:
                time.sleep(0.01)
            if not processes_of(program) or presses == 4:
                break
        figures.append("ocean %.1fs after -activate, gone %.2fs after key press %d"
                       % (drawn, expect_gone("key press", pids, pressed), presses))
        check(daemon.poll() is None, "the daemon ended")
        kills = [line for line in daemon_log().splitlines() if "killing pid" in line]
        check(len(kills) >= 2, "the daemon's log shows %d kills: %s"
              % (len(kills), daemon_log()[-1500:]))
        print("; ".join(figures))
        print("daemon log: " + " | ".join(kills))
        command("-exit")
    except Failure:
        if os.environ.get("VELMORANT_E2E_KEEP_LOG") and user is not None:
            shutil.copy(os.path.join(user.home, "xscreensaver.log"),
                        os.environ["VELMORANT_E2E_KEEP_LOG"])
        raise
    finally:
        if daemon is not None and daemon.poll() is None:
            daemon.kill()
            daemon.wait(timeout=10)
        if xvfb is not None:
            xvfb.close()
        if user is not None:
            user.remove()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(install_main(globals()))
