#!/usr/bin/env python3
"""velmorant-setup.exe under Wine: silent install, the installed screensaver, silent uninstall.

Usage: installer_wine.py --build DIR CASE

DIR is the Windows build tree, with the Wine prefix every Wine test shares. Registry values are read with Wine's own reg.exe. Every case puts the prefix
back as it found it, even when it fails: it runs any uninstaller left behind, removes what
is left of the install, and restores the screensaver values of HKCU\\Control Panel\\Desktop.
"""
import os
import re
import shutil
import subprocess
import sys

from velmorant_testing.cases import Failure, check
from velmorant_testing.pictures import near, pixel
from velmorant_testing.wine import (EXIT_LIMIT, SCREEN, SKY, WineSession, build_path,
                                    prefix_dir, project_version, publisher, wine_main)

DESKTOP = r"HKCU\Control Panel\Desktop"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmorant"
SAVER_VALUES = ("SCRNSAVE.EXE", "ScreenSaveActive")
USER_DIR = r"C:\users\%s\AppData\Local\Programs\Velmorant"
SYSTEM_SCR = r"C:\windows\system32\Velmorant.scr"
ALL_USERS_DIR = r"C:\Program Files\Velmorant"
OLD_SAVER = r"C:\windows\system32\previous.scr"
LATER_SAVER = r"C:\windows\system32\chosen-later.scr"
RUN_LIMIT = 180  # seconds for one installer or uninstaller run


class Prefix:
    """Registry and files of the shared Wine prefix, through a WineSession."""

    def __init__(self, session):
        self.s = session

    def query(self, key):
        """The values of a key as {name: (type, data)}, or None when the key is absent."""
        code, out = self.s.wine("reg", "query", key, timeout=60)
        if code != 0:
            return None
        values = {}
        lines = out.splitlines()
        start = next((i for i, line in enumerate(lines) if line.startswith("HKEY_")), None)
        check(start is not None, "reg query %s: %r" % (key, out[:300]))
        for line in lines[start + 1:]:
            if not line.strip():
                break  # the subkeys follow
            m = re.match(r"^    (.+?)    (REG_\w+)    ?(.*)$", line)
            check(m is not None, "reg query %s: unexpected line %r" % (key, line))
            values[m.group(1)] = (m.group(2), m.group(3))
        return values

    def set_value(self, key, name, data):
        code, out = self.s.wine("reg", "add", key, "/v", name, "/d", data, "/f", timeout=60)
        check(code == 0, "reg add %s %s: %s" % (key, name, out))

    def delete_value(self, key, name):
        self.s.wine("reg", "delete", key, "/v", name, "/f", timeout=60)

    def delete_key(self, key):
        self.s.wine("reg", "delete", key, "/f", timeout=60)

    def savers(self):
        values = self.query(DESKTOP) or {}
        return {name: values[name] for name in SAVER_VALUES if name in values}

    def set_savers(self, savers):
        for name in SAVER_VALUES:
            if name in savers:
                self.set_value(DESKTOP, name, savers[name][1])
            else:
                self.delete_value(DESKTOP, name)

    def unix(self, path):
        """The file behind a C:\\ path of the prefix."""
        check(path[:3].upper() == "C:\\", "not a C: path: %r" % path)
        return os.path.join(prefix_dir(), "drive_c", *path[3:].split("\\"))

    def run(self, path, *args):
        """Runs a Windows program to its end (and everything it started); its exit code."""
        try:
            code, out = self.s.wine(path, *args, timeout=RUN_LIMIT)
            subprocess.run(["wineserver", "-w"], env=self.s.env, timeout=RUN_LIMIT)
        except subprocess.TimeoutExpired:
            raise Failure("%s %s: still running after %ds" % (path, " ".join(args), RUN_LIMIT))
        return code, out

    def user_name(self):
        code, out = self.s.wine("cmd", "/c", "echo %USERNAME%", timeout=60)
        check(code == 0 and out.strip(), "no user name: %r" % out)
        return out.strip().splitlines()[-1].strip()


def start_installed(s, scr, *args):
    """Starts the installed .scr (a Windows path) through the test driver."""
    return s.start_windows_path(scr, *args)


class Install:
    """Where one mode installs, and the clean-up that leaves the prefix as it was."""

    def __init__(self, p, all_users):
        self.p = p
        self.all_users = all_users
        root = "HKLM" if all_users else "HKCU"
        self.uninstall_key = root + "\\" + UNINSTALL_KEY
        self.dir = ALL_USERS_DIR if all_users else USER_DIR % p.user_name()
        self.scr = SYSTEM_SCR if all_users else self.dir + "\\Velmorant.scr"
        self.uninstaller = self.dir + "\\uninstall.exe"
        self.args = ["/ALLUSERS"] if all_users else []

    def install(self):
        setup = "Z:" + build_path("velmorant-setup.exe")
        code, out = self.p.run(setup, *self.args, "/S")
        check(code == 0, "velmorant-setup.exe %s /S: exit code %d %s"
              % (" ".join(self.args), code, out[-500:]))

    def leftovers(self):
        found = [path for path in (self.scr, self.uninstaller, self.dir)
                 if os.path.exists(self.p.unix(path))]
        if self.p.query(self.uninstall_key) is not None:
            found.append(self.uninstall_key)
        return found

    def clean(self, savers):
        if os.path.exists(self.p.unix(self.uninstaller)):
            try:
                self.p.run(self.uninstaller, *self.args, "/S")
            except Failure:
                pass
        for path in (self.scr, self.uninstaller):
            try:
                os.remove(self.p.unix(path))
            except OSError:
                pass
        shutil.rmtree(self.p.unix(self.dir), ignore_errors=True)
        self.p.delete_key(self.uninstall_key)
        self.p.set_savers(savers)


def check_entry(inst, entry):
    """The uninstall entry names the product, its version and maker, and an uninstaller,
    icon and size that fit the installed files."""
    check(entry is not None, "no uninstall entry %s" % inst.uninstall_key)
    data = {name: value for name, (kind, value) in entry.items()}
    expected = {
        "DisplayName": "Velmorant",
        "DisplayVersion": project_version(),
        "Publisher": publisher(),
        "DisplayIcon": inst.scr + ",0",
        "UninstallString": '"%s"' % inst.uninstaller + "".join(" " + a for a in inst.args),
    }
    for name, value in expected.items():
        check(data.get(name) == value, "uninstall entry %s = %r, expected %r"
              % (name, data.get(name), value))
    check(entry.get("EstimatedSize", ("",))[0] == "REG_DWORD", "EstimatedSize: %r"
          % (entry.get("EstimatedSize"),))
    size_kb = int(data["EstimatedSize"], 16)
    on_disk = sum(os.path.getsize(inst.p.unix(f)) for f in (inst.scr, inst.uninstaller)) / 1024
    check(abs(size_kb - on_disk) <= 4, "EstimatedSize %d KB, the files take %.0f KB"
          % (size_kb, on_disk))


def check_installed(inst, what):
    for path in (inst.scr, inst.uninstaller):
        check(os.path.isfile(inst.p.unix(path)), "%s: %s not installed" % (what, path))
    with open(inst.p.unix(inst.scr), "rb") as f:
        check(f.read(2) == b"MZ", "%s: %s is no program" % (what, inst.scr))
    savers = inst.p.savers()
    check(savers.get("SCRNSAVE.EXE") == ("REG_SZ", inst.scr),
          "%s: SCRNSAVE.EXE = %r" % (what, savers.get("SCRNSAVE.EXE")))
    check(savers.get("ScreenSaveActive") == ("REG_SZ", "1"),
          "%s: ScreenSaveActive = %r" % (what, savers.get("ScreenSaveActive")))
    check_entry(inst, inst.p.query(inst.uninstall_key))


def uninstall(inst):
    """Runs the uninstaller the entry registers, silently."""
    entry = inst.p.query(inst.uninstall_key)
    check(entry is not None, "no uninstall entry before uninstalling")
    command = entry["UninstallString"][1]
    m = re.match(r'^"([^"]+)"(.*)$', command)
    check(m is not None, "UninstallString %r" % command)
    code, out = inst.p.run(m.group(1), *m.group(2).split(), "/S")
    check(code == 0, "uninstaller /S: exit code %d %s" % (code, out[-500:]))


def case_installer_install_run_uninstall():
    """With a previous screensaver set: /S installs the .scr, makes it the screensaver and
    registers a complete uninstall entry; the installed .scr draws the ocean full screen; the
    registered uninstaller with /S removes everything and puts the previous one back."""
    with WineSession() as s:
        p = Prefix(s)
        original = p.savers()
        inst = Install(p, all_users=False)
        try:
            p.set_savers({"SCRNSAVE.EXE": ("REG_SZ", OLD_SAVER),
                          "ScreenSaveActive": ("REG_SZ", "0")})
            desktop_before = p.query(DESKTOP)
            inst.install()
            check_installed(inst, "after the install")

            proc = start_installed(s, p.savers()["SCRNSAVE.EXE"][1], "/s")
            shot = s.wait_for_ocean(proc)
            W, H, _ = shot
            check(s.windows_of(proc)[0] == ("GLFW30", "%dx%d" % SCREEN),
                  "window %s" % (s.windows_of(proc),))
            check(near(pixel(shot, W // 2, 0), SKY, 8),
                  "top-centre pixel %s" % (pixel(shot, W // 2, 0),))
            for x in (0, W // 2, W - 1):
                r, g, b = pixel(shot, x, H - 1)
                check(r + g + b > 30 and b > r, "sea pixel at %d,%d is %s" % (x, H - 1, (r, g, b)))
            s.xdotool("key", "space")
            code = s.finish(proc, EXIT_LIMIT + 10, "a key")
            check(code == 0 and s.boxes(proc) == [], "installed .scr: exit %d, boxes %r"
                  % (code, s.boxes(proc)))

            uninstall(inst)
            check(inst.leftovers() == [], "left after uninstalling: %r" % inst.leftovers())
            desktop_after = p.query(DESKTOP)
            check(desktop_after == desktop_before, "Control Panel\\Desktop changed: %r"
                  % sorted(set(desktop_after.items()) ^ set(desktop_before.items())))
        finally:
            inst.clean(original)


# (name, all users, screensaver values before, actions between install and uninstall,
#  screensaver values expected after the uninstall; None: as before the install)
SCENARIOS = [
    ("no screensaver before, installed twice", False, {}, ["install"], None),
    ("a later choice of the user stays", False,
     {"SCRNSAVE.EXE": ("REG_SZ", OLD_SAVER)}, ["choose"],
     {"SCRNSAVE.EXE": ("REG_SZ", LATER_SAVER), "ScreenSaveActive": ("REG_SZ", "1")}),
    ("/ALLUSERS: system folder and HKLM", True,
     {"SCRNSAVE.EXE": ("REG_SZ", OLD_SAVER), "ScreenSaveActive": ("REG_SZ", "1")}, [], None),
]


def case_installer_restores_screensaver():
    """What the uninstaller leaves in Control Panel\\Desktop: the values from before the
    install (also after installing twice, and for an all-users install), but never over a
    screensaver the user chose after installing."""
    failures = []
    with WineSession() as s:
        p = Prefix(s)
        original = p.savers()
        try:
            for name, all_users, before, actions, after in SCENARIOS:
                inst = Install(p, all_users)
                try:
                    p.set_savers(before)
                    inst.install()
                    check_installed(inst, name)
                    for action in actions:
                        if action == "install":
                            inst.install()
                            check_installed(inst, name + ", second install")
                        elif action == "choose":
                            p.set_value(DESKTOP, "SCRNSAVE.EXE", LATER_SAVER)
                    uninstall(inst)
                    check(inst.leftovers() == [], "left: %r" % inst.leftovers())
                    expected = before if after is None else after
                    check(p.savers() == expected, "screensaver values %r, expected %r"
                          % (p.savers(), expected))
                except Failure as failure:
                    failures.append("%s: %s" % (name, failure))
                finally:
                    inst.clean(before)
        finally:
            p.set_savers(original)
    check(not failures, "; ".join(failures))


if __name__ == "__main__":
    sys.exit(wine_main(globals()))
