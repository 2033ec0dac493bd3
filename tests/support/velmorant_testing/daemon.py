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
from velmorant_testing.processes import die_with_parent, main_thread_state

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
