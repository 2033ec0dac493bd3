#!/usr/bin/env python3
"""The installed tree: cmake --install into a temporary prefix puts the program, the
daemon's settings entry and the manual page where the daemon and man look.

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


def case_install_tree():
    """The executable, the daemon's settings description and the manual page, each
    where the daemon and man look; the XML parses and names the --root command line;
    the page renders."""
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

        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        env.pop("MANPAGER", None)
        result = subprocess.run(["man", "-l", "-P", "cat", files["man"]], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        page = result.stdout.decode(errors="replace")
        check(result.returncode == 0, "man -l failed: %r" % result.stderr[-500:])
        check(result.stderr == b"", "man -l warned: %r" % result.stderr[-500:])
        check("@" not in page, "an unreplaced placeholder in the page")
        for word in ("VELMORANT(6)", "NAME", "SYNOPSIS", "EXIT STATUS", "ENVIRONMENT",
                     "XSCREENSAVER_WINDOW", "-window-id", "--root", "/p window", "SIGTERM"):
            check(word in page, "the rendered page lacks %r" % word)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(install_main(globals()))
