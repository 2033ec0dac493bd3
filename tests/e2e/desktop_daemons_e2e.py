#!/usr/bin/env python3
"""The installed Debian package under real screensaver daemons, as a new user meets it.

Usage: desktop_daemons_e2e.py --deb PACKAGE CASE

Each case installs the package with dpkg (so it runs only as root, and one at a time
across every checkout, under the package tests' lock; status 77, CTest's skip,
otherwise), creates a temporary user with an empty home, runs the daemon as that user on
a private Xvfb, and purges the package and removes the user again, whatever happens.

mate_screensaver: MATE's daemon finds Velmorant by its desktop entry alone; selected with
gsettings, it puts the ocean on the screen and ends it again.
xscreensaver_list: the user runs velmorant-add-to-xscreensaver once; Debian's xscreensaver
daemon then runs Velmorant as the program the command reported.
"""
import argparse
import contextlib
import fcntl
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile

from deb_package_e2e import LOCK, PROGRAM, dpkg, installed
from velmorant_testing import xserver
from velmorant_testing.cases import Skipped, cases_in, check, run_case
from velmorant_testing.daemon import (TemporaryUser, expect_program_gone, file_reader,
                                      processes_of, wait_for_answer, wait_for_ocean)
from velmorant_testing.x11 import XClient

SCREEN = (640, 360)

DEB = None


def require_root_and(*tools):
    if os.geteuid() != 0:
        raise Skipped("installs the package with dpkg and creates a temporary user: needs "
                      "root; run the suite as root (as CI does)")
    missing = [tool for tool in tools + ("dpkg", "useradd", "userdel", "Xvfb", "xdotool",
                                         "xwininfo", "import") if shutil.which(tool) is None]
    check(not missing, "missing tools %s (scripts/install-deps.sh installs them)"
          % " ".join(missing))


@contextlib.contextmanager
def package_installed():
    """The package installed for the duration, purged after."""
    with open(LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if installed():
            raise Skipped("a velmorant package is installed already; not touching it")
        try:
            code, out = dpkg("-i", DEB)
            check(code == 0, "dpkg -i: %s" % out)
            yield
        finally:
            if installed():
                dpkg("--purge", "velmorant")


@contextlib.contextmanager
def new_user_session():
    """(user, env, display): a temporary user with an empty home and a runtime directory,
    and an Xvfb of its own named in env; everything the user ran is killed after."""
    tmp = tempfile.mkdtemp(prefix="velmorant-desktop-")
    os.chmod(tmp, 0o755)
    user = xvfb = None
    try:
        user = TemporaryUser(os.path.join(tmp, "home"))
        runtime = os.path.join(tmp, "runtime")
        os.makedirs(runtime)
        os.chown(runtime, user.uid, user.gid)
        os.chmod(runtime, 0o700)
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": user.home, "USER": user.name,
               "LOGNAME": user.name, "XDG_RUNTIME_DIR": runtime, "LIBGL_ALWAYS_SOFTWARE": "1",
               "LANG": "C.UTF-8"}
        xvfb = xserver.xvfb(SCREEN, os.path.join(tmp, "xvfb.log"))
        env["DISPLAY"] = xvfb.display
        yield user, env, XClient(env, tmp)
    finally:
        if user is not None:
            user.remove()
        if xvfb is not None:
            xvfb.close()
        shutil.rmtree(tmp, ignore_errors=True)


def start_session_bus(user, env):
    """A session bus inside dbus-run-session, alive while its stdin stays open; sets its
    address in env. Skipped where no bus can start."""
    bus = user.popen(["dbus-run-session", "--", "sh", "-c",
                      'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat'], env,
                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    ready, _, _ = select.select([bus.stdout], [], [], 20)
    address = bus.stdout.readline().decode().strip() if ready else ""
    if not address:
        bus.kill()
        _, err = bus.communicate(timeout=10)
        raise Skipped("the session bus cannot start (dbus-run-session: %s)"
                      % (err.decode(errors="replace").strip() or "no address within 20 s"))
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    return bus


def case_mate_screensaver():
    """MATE's daemon lists Velmorant by its desktop entry: with gsettings selecting its
    theme alone (mode single, lock off), --activate puts the ocean on the whole screen,
    drawn in the daemon's own window; --deactivate ends Velmorant within GONE_LIMIT
    seconds with no process or window left behind."""
    require_root_and("mate-screensaver", "mate-screensaver-command", "gsettings",
                     "dbus-run-session")
    with package_installed(), new_user_session() as (user, env, display):
        bus = start_session_bus(user, env)
        daemon = None
        log_path = os.path.join(user.home, "mate-screensaver.log")
        log = file_reader(log_path)
        try:
            def run(*args):
                return user.run(list(args), env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=30)

            settings = (("mode", "single"), ("themes", "['screensavers-velmorant']"),
                        ("lock-enabled", "false"))
            for key, value in settings:
                result = run("gsettings", "set", "org.mate.screensaver", key, value)
                check(result.returncode == 0, "gsettings set %s: %s" % (key, result.stdout))
            for key, value in settings:
                result = run("gsettings", "get", "org.mate.screensaver", key)
                got = result.stdout.decode().strip().replace("'", "")
                check(got == value.replace("'", ""), "gsettings get %s: %r" % (key, got))

            with open(log_path, "wb") as out:
                daemon = user.popen(["mate-screensaver", "--no-daemon", "--debug"], env,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=out)
            wait_for_answer(daemon, lambda: run("mate-screensaver-command", "--query"), log)

            result = run("mate-screensaver-command", "--activate")
            check(result.returncode == 0, "--activate: %r" % result.stdout)
            drawn = wait_for_ocean(display, PROGRAM, "--activate", log)
            pids = processes_of(PROGRAM)
            check(len(pids) == 1, "velmorant processes %s" % pids)
            with open("/proc/%d/environ" % pids[0], "rb") as f:
                window = [v for v in f.read().split(b"\0") if v.startswith(b"XSCREENSAVER_WINDOW=")]
            check(window, "velmorant was started without XSCREENSAVER_WINDOW")
            check(re.search(r"Setting command for job: '%s --root'" % re.escape(PROGRAM), log()),
                  "the daemon's log shows no job for the desktop entry's command")

            result = run("mate-screensaver-command", "--deactivate")
            check(result.returncode == 0, "--deactivate: %r" % result.stdout)
            gone = expect_program_gone(PROGRAM, "--deactivate", pids, log)
            check(not display.top_level_windows(), "a Velmorant window is left on the screen")
            check(daemon.poll() is None, "the daemon ended: %s" % log()[-1500:])
            print("ocean %.1fs after --activate, gone %.2fs after --deactivate" % (drawn, gone))
        finally:
            for proc in (daemon, bus):
                if proc is not None and proc.poll() is None:
                    proc.kill()
                    proc.wait(timeout=10)


def case_xscreensaver_list():
    """A new user (no ~/.xscreensaver) runs velmorant-add-to-xscreensaver from the
    package: it makes the file with the system's list plus Velmorant and says which
    program it is; the real daemon, asked with -select for that program, runs Velmorant
    and the ocean fills the screen; a second run of the command changes nothing."""
    require_root_and("xscreensaver", "xscreensaver-command")
    with package_installed(), new_user_session() as (user, env, display):
        result = user.run(["velmorant-add-to-xscreensaver"], env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=30)
        out = result.stdout.decode(errors="replace")
        check(result.returncode == 0, "velmorant-add-to-xscreensaver: %s" % out)
        found = re.search(r"program (\d+) of the list", out)
        check(found, "the command did not say where it added Velmorant: %r" % out)
        number = found.group(1)
        path = os.path.join(user.home, ".xscreensaver")
        st = os.stat(path)
        check(st.st_uid == user.uid, "~/.xscreensaver is owned by uid %d" % st.st_uid)
        with open(path, "rb") as f:
            made = f.read()
        again = user.run(["velmorant-add-to-xscreensaver"], env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=30)
        check(again.returncode == 0 and b"already" in again.stdout,
              "second run: %r" % again.stdout)
        with open(path, "rb") as f:
            check(f.read() == made, "the second run changed ~/.xscreensaver")

        log_path = os.path.join(user.home, "xscreensaver.log")
        log = file_reader(log_path)
        daemon = user.popen(["xscreensaver", "--no-splash", "--log", log_path], env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        try:
            def command(*args):
                return user.run(["xscreensaver-command"] + list(args), env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=20)

            wait_for_answer(daemon, lambda: command("-time"), log)
            result = command("-select", number)
            check(result.returncode == 0, "-select %s: %r" % (number, result.stdout))
            drawn = wait_for_ocean(display, PROGRAM, "-select %s" % number, log)
            pids = processes_of(PROGRAM)
            result = command("-deactivate")
            check(result.returncode == 0, "-deactivate: %r" % result.stdout)
            gone = expect_program_gone(PROGRAM, "-deactivate", pids, log)
            print("program %s: ocean %.1fs after -select, gone %.2fs after -deactivate"
                  % (number, drawn, gone))
            command("-exit")
        finally:
            if daemon.poll() is None:
                daemon.kill()
                daemon.wait(timeout=10)


def main():
    global DEB
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", required=True)
    parser.add_argument("case")
    args = parser.parse_args()
    DEB = os.path.abspath(args.deb)
    return run_case(args.case, cases_in(globals()), passed="PASS")


if __name__ == "__main__":
    sys.exit(main())
