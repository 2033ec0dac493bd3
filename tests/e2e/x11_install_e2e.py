#!/usr/bin/env python3
"""The installed tree: cmake --install into a temporary prefix puts the program, the
daemon's settings entry, the desktop entry, the list command and the manual pages where
the daemons and man look.

Usage: x11_install_e2e.py --cmake CMAKE --build BUILD_DIR install_tree
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from velmorant_testing.cases import check
from velmorant_testing.daemon import install, install_main


def desktop_entry(path):
    """The keys of a desktop entry's [Desktop Entry] group."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("["):
                group = line
            elif "=" in line and group == "[Desktop Entry]":
                key, value = line.split("=", 1)
                keys[key] = value
    return keys


def case_install_tree():
    """The executable, the daemon's settings description, the desktop entry, the list
    command and the manual pages, each where the daemons and man look; the XML parses
    and names the --root command line; the desktop entry passes desktop-file-validate
    and runs the installed program; the list command names it; the pages render."""
    tmp = tempfile.mkdtemp(prefix="velmorant-install-")
    try:
        files = install(os.path.join(tmp, "prefix"))
        for what, path in files.items():
            check(os.path.isfile(path), "%s not installed at %s" % (what, path))
        check(os.access(files["program"], os.X_OK), "the program is not executable")
        result = subprocess.run([files["program"], "--version"], stdout=subprocess.PIPE,
                                timeout=20)
        check(result.returncode == 0 and result.stdout.startswith(b"velmorant "),
              "installed --version: %r" % result.stdout)

        root = ElementTree.parse(files["xml"]).getroot()
        check(root.tag == "screensaver" and root.get("name") == "velmorant"
              and root.get("_label") == "Velmorant", "XML root %s %s" % (root.tag, root.attrib))
        commands = [c.get("arg") for c in root.findall("command")]
        check(commands == ["--root"], "XML command lines %r" % commands)
        description = root.findtext("_description") or ""
        check(len(description.split()) >= 10, "XML description %r" % description)

        result = subprocess.run(["desktop-file-validate", files["desktop"]],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        check(result.returncode == 0, "desktop-file-validate: %s" % result.stdout.decode())
        entry = desktop_entry(files["desktop"])
        expected = {"Type": "Application", "Name": "Velmorant",
                    "Exec": files["program"] + " --root", "TryExec": files["program"],
                    "Categories": "Screensaver;"}
        for key, value in expected.items():
            check(entry.get(key) == value, "desktop entry %s=%r, expected %r"
                  % (key, entry.get(key), value))
        check(entry.get("Comment"), "the desktop entry has no Comment")

        check(os.access(files["list"], os.X_OK), "the list command is not executable")
        result = subprocess.run([files["list"], "--help"], stdout=subprocess.PIPE, timeout=20)
        check(result.returncode == 0 and files["program"].encode() in result.stdout,
              "list command --help: %r" % result.stdout)

        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        env.pop("MANPAGER", None)
        pages = ((files["man"], ("VELMORANT(6)", "NAME", "SYNOPSIS", "EXIT STATUS",
                                 "ENVIRONMENT", "XSCREENSAVER_WINDOW", "-window-id", "--root",
                                 "/p window", "SIGTERM")),
                 (files["list_man"], ("VELMORANT-ADD-TO-XSCREENSAVER(1)", "NAME", "SYNOPSIS",
                                      "EXIT STATUS", "~/.xscreensaver")))
        for path, words in pages:
            result = subprocess.run(["man", "-l", "-P", "cat", path], env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            page = result.stdout.decode(errors="replace")
            check(result.returncode == 0, "man -l %s failed: %r" % (path, result.stderr[-500:]))
            check(result.stderr == b"", "man -l %s warned: %r" % (path, result.stderr[-500:]))
            check("@" not in page, "an unreplaced placeholder in %s" % path)
            for word in words:
                check(word in page, "the rendered page %s lacks %r" % (path, word))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(install_main(globals()))
