"""The installed program, as an X11 screensaver daemon runs it.

install() puts the build into a prefix with `cmake --install`; TemporaryUser is the
unprivileged user a daemon runs as (daemons refuse to run as root); processes_of() finds the
installed program's live processes. A case file of these ends with
`sys.exit(install_main(globals()))`, which parses --cmake CMAKE --build BUILD_DIR CASE into
`options`.
"""
import argparse
import grp
import os
import pwd
import signal
import subprocess
import time

from velmorant_testing.cases import Skipped, cases_in, check, run_case
from velmorant_testing.pictures import screen_ocean_problem
from velmorant_testing.processes import die_with_parent, main_thread_state

DRAW_WAIT = 30.0  # seconds from activation to a whole screen of ocean (slow software GL)
GONE_LIMIT = 1.0  # seconds from deactivation until no velmorant process is left

options = argparse.Namespace(cmake=None, build=None)


def install_main(namespace):
    """Parses --cmake CMAKE --build BUILD_DIR CASE into `options` and runs the case of
    `namespace` (a case file's globals())."""
    cases = cases_in(namespace)
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    options.cmake, options.build = args.cmake, os.path.abspath(args.build)
    return run_case(args.case, cases, passed="PASS")


def install(prefix):
    """Installs the build into `prefix` with `cmake --install`; returns the paths of the
    installed files by kind."""
    result = subprocess.run([options.cmake, "--install", options.build, "--prefix", prefix],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    check(result.returncode == 0, "cmake --install failed: %s" % result.stdout.decode()[-2000:])
    return {
        "program": os.path.join(prefix, "libexec", "xscreensaver", "velmorant"),
        "xml": os.path.join(prefix, "share", "xscreensaver", "config", "velmorant.xml"),
        "man": os.path.join(prefix, "share", "man", "man6", "velmorant.6"),
        "desktop": os.path.join(prefix, "share", "applications", "screensavers",
                                "velmorant.desktop"),
        "list": os.path.join(prefix, "bin", "velmorant-add-to-xscreensaver"),
        "list_man": os.path.join(prefix, "share", "man", "man1",
                                 "velmorant-add-to-xscreensaver.1"),
    }


def processes_of(program):
    """Pids of the processes running `program` whose main thread has not exited yet."""
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if (os.readlink("/proc/%s/exe" % entry) == program
                        and main_thread_state(int(entry)) not in ("Z", "X", None)):
                    pids.append(int(entry))
            except OSError:
                pass
    return pids


class TemporaryUser:
    """An unprivileged user with a home of its own, removed again with every process
    it still runs."""

    def __init__(self, home):
        self.name = "velmorant%d" % os.getpid()
        result = subprocess.run(["useradd", "--no-create-home", "--home-dir", home,
                                 "--shell", "/usr/sbin/nologin", "--user-group", self.name],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        if result.returncode != 0:
            raise Skipped("cannot create a user: %s" % result.stdout.decode().strip())
        entry = pwd.getpwnam(self.name)
        self.uid, self.gid, self.home = entry.pw_uid, entry.pw_gid, home
        os.makedirs(home, exist_ok=True)
        os.chown(home, self.uid, self.gid)
        os.chmod(home, 0o700)

    def run(self, args, env, **kwargs):
        return subprocess.run(args, env=env, user=self.uid, group=self.gid, extra_groups=[],
                              **kwargs)

    def popen(self, args, env, **kwargs):
        return subprocess.Popen(args, env=env, user=self.uid, group=self.gid, extra_groups=[],
                                preexec_fn=die_with_parent, **kwargs)

    def kill_all(self):
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.stat("/proc/" + entry).st_uid == self.uid:
                        os.kill(int(entry), signal.SIGKILL)
                except OSError:
                    pass

    def remove(self):
        self.kill_all()
        time.sleep(0.2)
        subprocess.run(["userdel", self.name], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
        try:
            grp.getgrnam(self.name)
            subprocess.run(["groupdel", self.name], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
        except KeyError:
            pass


def file_reader(path):
    """A function that returns the file's text so far ("" while there is none)."""
    def read():
        try:
            with open(path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""
    return read


def wait_for_answer(daemon, ask, log, limit=20):
    """Waits until ask() (one of the daemon's commands) succeeds, while the daemon runs."""
    deadline = time.monotonic() + limit
    while ask().returncode != 0:
        check(daemon.poll() is None, "the daemon ended (%s): %s"
              % (daemon.returncode, log()[-1500:]))
        check(time.monotonic() < deadline, "the daemon did not answer within %d s: %s"
              % (limit, log()[-1500:]))
        time.sleep(0.2)


def wait_for_ocean(display, program, what, log):
    """Seconds until `program` runs and the whole screen shows the ocean, drawn inside
    the daemon's window, not in a window of its own."""
    start = time.monotonic()
    problem = "nothing checked yet"
    while True:
        if processes_of(program):
            problem = screen_ocean_problem(display.screenshot())
            if problem is None:
                elapsed = time.monotonic() - start
                check(not display.top_level_windows(), "%s: velmorant opened a window of its "
                      "own instead of drawing inside the daemon's" % what)
                return elapsed
        else:
            problem = "no velmorant process"
        check(time.monotonic() - start < DRAW_WAIT, "%s: no ocean on the whole screen within "
              "%ds: %s; daemon log: %s" % (what, DRAW_WAIT, problem, log()[-1500:]))
        time.sleep(0.3)


def expect_program_gone(program, what, pids, log, start=None):
    """Every `program` process has called exit within GONE_LIMIT seconds (once its main
    thread has exited, the rest is the kernel's teardown, which on a loaded machine waits
    for a CPU), and is reaped, leaving nothing behind. The time counts from `start`
    (default: now)."""
    start = time.monotonic() if start is None else start
    while processes_of(program):
        check(time.monotonic() - start < GONE_LIMIT + 10,
              "%s: velmorant still running; daemon log: %s" % (what, log()[-3000:]))
        time.sleep(0.01)
    gone = time.monotonic() - start
    check(gone <= GONE_LIMIT, "%s: velmorant exited only %.2fs later" % (what, gone))
    while any(main_thread_state(pid) is not None for pid in pids):
        check(time.monotonic() - start < 15, "%s: velmorant processes %s left behind"
              % (what, [pid for pid in pids if main_thread_state(pid) is not None]))
        time.sleep(0.05)
    return gone
