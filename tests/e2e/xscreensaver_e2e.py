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
from velmorant_testing.daemon import (TemporaryUser, expect_program_gone, file_reader,
                                      install, install_main, processes_of, wait_for_answer,
                                      wait_for_ocean)
from velmorant_testing.x11 import XClient

SCREEN = (640, 360)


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

        daemon_log = file_reader(log)
        wait_for_answer(daemon, lambda: command("-time"), daemon_log)

        def activate(what):
            result = command("-activate")
            check(result.returncode == 0, "%s: -activate: %r" % (what, result.stdout))
            return wait_for_ocean(display, program, what, daemon_log)

        def expect_gone(what, pids, start=None):
            return expect_program_gone(program, what, pids, daemon_log, start)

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
