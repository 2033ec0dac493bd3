#!/usr/bin/env python3
"""The Debian package the build makes: its files, its control data, lintian, and a real
install and purge.

Usage: deb_package_e2e.py --deb PACKAGE --version VERSION CASE

install_purge installs the package on this machine with dpkg, so it runs only as root
(exit status 77, CTest's skip, otherwise) and one at a time across every checkout (a lock
file in /run/lock); whatever happens, it purges the package again before it ends.
"""
import argparse
import fcntl
import os
import re
import subprocess
import sys
import time

from velmorant_testing.cases import Skipped, cases_in, check, run_case

DEB = VERSION = None
PROGRAM = "/usr/libexec/xscreensaver/velmorant"
WAYLAND_PROGRAM = "/usr/libexec/xscreensaver/velmorant-wayland"
# The command Wayland idle daemons run: a link to the program, which starts the Wayland build.
COMMAND = "/usr/bin/velmorant"
LINKS = {COMMAND: "../libexec/xscreensaver/velmorant"}
LIST_COMMAND = "/usr/bin/velmorant-add-to-xscreensaver"
DESKTOP_ENTRY = "/usr/share/applications/screensavers/velmorant.desktop"
FILES = {
    PROGRAM,
    WAYLAND_PROGRAM,
    LIST_COMMAND,
    DESKTOP_ENTRY,
    "/usr/share/xscreensaver/config/velmorant.xml",
    "/usr/share/man/man6/velmorant.6.gz",
    "/usr/share/man/man1/velmorant-add-to-xscreensaver.1.gz",
    "/usr/share/doc/velmorant/copyright",
    "/usr/share/doc/velmorant/changelog.gz",
}
LOCK = "/run/lock/velmorant-deb-test.lock"


def run(*cmd, timeout=300):
    result = subprocess.run(list(cmd), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, timeout=timeout)
    return result.returncode, result.stdout.decode(errors="replace")


def dpkg(*args):
    """dpkg with its arguments; waits up to a minute while another dpkg or apt holds the
    package database."""
    deadline = time.monotonic() + 60
    while True:
        code, out = run("dpkg", *args)
        if code == 0 or "lock" not in out or time.monotonic() > deadline:
            return code, out
        time.sleep(2)


def parent_dirs(paths):
    dirs = set()
    for path in paths:
        path = os.path.dirname(path)
        while path not in ("/", ""):
            dirs.add(path)
            path = os.path.dirname(path)
    return dirs


def case_contents():
    """Exactly the two programs (X11 and Wayland), the command link to the first, the
    daemon's settings entry, the desktop entry, the list command, the compressed manual
    pages, the copyright and changelog, in directories of their own, owned by root with
    ordinary modes; the desktop entry and the list command name the program where the
    package puts it; the control data names the package, version, architecture, the
    libraries the programs link and open (EGL and xkbcommon for the Wayland build) and
    python3 for the list command, and recommends the daemon."""
    code, out = run("dpkg-deb", "--contents", DEB)
    check(code == 0, "dpkg-deb --contents: %s" % out)
    files, dirs, links = {}, {}, {}
    for line in out.splitlines():
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        if mode.startswith("l"):
            path, _, target = path.partition(" -> ")
            links[path[1:]] = target
            continue
        path = path[1:].rstrip("/") if path != "./" else "/"
        check(owner == "root/root", "%s is owned by %s" % (path, owner))
        (dirs if mode.startswith("d") else files)[path] = mode
    check(set(files) == FILES, "files: extra %s, missing %s"
          % (sorted(set(files) - FILES), sorted(FILES - set(files))))
    check(links == LINKS, "links: %s, expected %s" % (links, LINKS))
    check(set(dirs) - {"/"} == parent_dirs(FILES | set(LINKS)), "directories: %s"
          % sorted(dirs))
    for path, mode in files.items():
        want = ("-rwxr-xr-x" if path in (PROGRAM, WAYLAND_PROGRAM, LIST_COMMAND)
                else "-rw-r--r--")
        check(mode == want, "%s has mode %s, expected %s" % (path, mode, want))
    check(all(mode == "drwxr-xr-x" for mode in dirs.values()), "directory modes %s" % dirs)
    for path, lines in ((DESKTOP_ENTRY, ["Exec=%s --root" % PROGRAM, "TryExec=" + PROGRAM]),
                        (LIST_COMMAND, ['PROGRAM = "%s"' % PROGRAM])):
        code, out = run("sh", "-c", 'dpkg-deb --fsys-tarfile "$1" | tar -xOf - ".$2"', "sh",
                        DEB, path)
        check(code == 0, "%s: %s" % (path, out))
        for line in lines:
            check(line in out.splitlines(), "%s lacks the line %r:\n%s" % (path, line, out))

    code, out = run("dpkg-deb", "--field", DEB)
    check(code == 0, "dpkg-deb --field: %s" % out)
    fields = dict(re.findall(r"^([A-Za-z-]+): (.*)$", out, re.M))
    arch = run("dpkg", "--print-architecture")[1].strip()
    expected = {"Package": "velmorant", "Version": VERSION, "Architecture": arch,
                "Recommends": "xscreensaver"}
    for name, value in expected.items():
        check(fields.get(name) == value, "%s: %r, expected %r" % (name, fields.get(name), value))
    check(os.path.basename(DEB) == "velmorant_%s_%s.deb" % (VERSION, arch),
          "package file name %s" % os.path.basename(DEB))
    depends = {d.split()[0] for d in fields.get("Depends", "").split(", ") if d}
    for lib in ("libc6", "libglfw3", "libstdc++6", "libx11-6", "python3", "libegl1",
                "libxkbcommon0", "libwayland-client0"):
        check(lib in depends, "Depends lacks %s: %r" % (lib, fields.get("Depends")))


def case_lintian():
    """lintian reports no error."""
    code, out = run("lintian", "--no-tag-display-limit", DEB, timeout=300)
    errors = [line for line in out.splitlines() if line.startswith("E: ")]
    check(not errors, "lintian errors:\n%s" % "\n".join(errors))
    check(code == 0 or not errors, out)


def installed():
    code, out = run("dpkg-query", "-W", "-f=${Status}", "velmorant")
    return code == 0 and "not-installed" not in out


def case_install_purge():
    """dpkg -i installs it, the installed programs report their version (the X11 one by its
    command link too), dpkg --purge takes every one of its files and the package's record
    away again."""
    if os.geteuid() != 0:
        raise Skipped("dpkg -i needs root; run the suite as root (as CI does)")
    with open(LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if installed():
            raise Skipped("a velmorant package is installed already; not touching it")
        paths = FILES | set(LINKS)
        dirs_before = {d for d in parent_dirs(paths) if os.path.isdir(d)}
        try:
            code, out = dpkg("-i", DEB)
            check(code == 0, "dpkg -i: %s" % out)
            check(installed(), "not installed after dpkg -i")
            for path in FILES:
                check(os.path.isfile(path), "%s missing after dpkg -i" % path)
            for program in (PROGRAM, WAYLAND_PROGRAM, COMMAND):
                code, out = run(program, "--version", timeout=20)
                check(code == 0 and out.startswith("velmorant %s" % VERSION),
                      "installed %s --version: exit %d, %r" % (program, code, out))
            code, out = dpkg("--purge", "velmorant")
            check(code == 0, "dpkg --purge: %s" % out)
            left = sorted(p for p in paths if os.path.lexists(p))
            left += sorted(d for d in parent_dirs(paths) - dirs_before if os.path.exists(d))
            check(not left, "left after dpkg --purge: %s" % left)
            check(not installed(), "still recorded as installed after dpkg --purge")
            code, out = run("dpkg-query", "-W", "velmorant")
            check(code != 0, "dpkg still knows the package: %s" % out)
        finally:
            if installed():
                dpkg("--purge", "velmorant")


def main():
    global DEB, VERSION
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("case")
    args = parser.parse_args()
    DEB, VERSION = os.path.abspath(args.deb), args.version
    return run_case(args.case, cases_in(globals()))


if __name__ == "__main__":
    sys.exit(main())
