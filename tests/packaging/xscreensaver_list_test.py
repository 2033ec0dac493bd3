#!/usr/bin/env python3
"""velmorant-add-to-xscreensaver on ~/.xscreensaver files of every shape it may meet.

Usage: xscreensaver_list_test.py COMMAND_TEMPLATE

The command is made from its template with a fixed installed path and run as a user
would, with HOME pointing at a temporary directory.
"""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

TEMPLATE = None
PROGRAM = "/opt/vm/libexec/xscreensaver/velmorant"
ADDED = b"\t\t\t\t" + PROGRAM.encode() + b" --root\t\t\t    \\n"

# As xscreensaver-settings writes it: each program ends in "\n\", a blank line ends the list.
WRITTEN = (b"mode:\t\tone\nselected:\t1\nlock:\t\tFalse\n\n"
           b"programs:\t\t\t\t\t\t\t\t      \\\n"
           b"\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
           b"- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
           b"  \"My Qix\"\t\t\tqix --root\t\t\t\t    \\n\\\n"
           b"\n\npointerHysteresis:\t10\n")
DEFAULTS = (b"! the system's defaults\n*mode: random\n"
            b"*programs:\t\t\t\t\t\t\t\t      \\\n"
            b"\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
            b"- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\n"
            b"*pointerHysteresis: 10\n")
DEFAULT_LIST = (b"programs:\t\t\t\t\t\t\t\t      \\\n"
                b"\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                b"- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\\\n" + ADDED + b"\n")


class Home:
    """A temporary HOME with the command made from its template."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory(prefix="velmorant-list-")
        self.home = os.path.join(self.dir.name, "home")
        os.mkdir(self.home)
        with open(TEMPLATE) as f:
            text = f.read().replace("@VELMORANT_INSTALLED_PROGRAM@", PROGRAM)
        self.command = os.path.join(self.dir.name, "velmorant-add-to-xscreensaver")
        with open(self.command, "w") as f:
            f.write(text)
        self.defaults = os.path.join(self.dir.name, "XScreenSaver")
        with open(self.defaults, "wb") as f:
            f.write(DEFAULTS)
        self.file = os.path.join(self.home, ".xscreensaver")

    def write(self, data, mode=0o644):
        with open(self.file, "wb") as f:
            f.write(data)
        os.chmod(self.file, mode)

    def read(self):
        with open(self.file, "rb") as f:
            return f.read()

    def run(self, *args):
        return subprocess.run([sys.executable, self.command, "--defaults", self.defaults]
                              + list(args), env=dict(os.environ, HOME=self.home),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)

    def leftovers(self):
        return sorted(set(os.listdir(self.home)) - {".xscreensaver"})


class AddToList(unittest.TestCase):
    def setUp(self):
        self.home = Home()
        self.addCleanup(self.home.dir.cleanup)

    def test_adds_one_line_at_the_end_of_the_list(self):
        # (what, file before, file after): everything but the added line is as it was,
        # apart from a continuation mark on a last program that ended the list.
        cases = [
            ("as the settings dialog writes it", WRITTEN,
             WRITTEN.replace(b"qix --root\t\t\t\t    \\n\\\n",
                             b"qix --root\t\t\t\t    \\n\\\n" + ADDED + b"\\\n")),
            ("list ends on its last program", b"a: 1\nprograms: \\\n  maze --root \\n\nb: 2\n",
             b"a: 1\nprograms: \\\n  maze --root \\n\\\n" + ADDED + b"\nb: 2\n"),
            ("one program on the key's line", b"mode: one\nprograms: maze --root\nlock: False\n",
             b"mode: one\nprograms: maze --root \\n\\\n" + ADDED + b"\nlock: False\n"),
            ("empty list", b"programs:\nmode: one\n", b"programs:\\\n" + ADDED + b"\nmode: one\n"),
            ("no newline at the end", b"mode: one\nprograms: maze --root",
             b"mode: one\nprograms: maze --root \\n\\\n" + ADDED + b"\n"),
            ("no newline after later settings", b"programs: maze --root\nmode: one",
             b"programs: maze --root \\n\\\n" + ADDED + b"\nmode: one"),
            ("no list of the user's own: the system's, then Velmorant", b"mode: one\n",
             b"mode: one\n\n" + DEFAULT_LIST),
            ("a commented-out list is no list", b"! programs: maze\n",
             b"! programs: maze\n\n" + DEFAULT_LIST),
        ]
        for what, before, after in cases:
            with self.subTest(what):
                self.home.write(before, 0o600)
                inode = os.stat(self.home.file).st_ino
                result = self.home.run()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.home.read(), after)
                self.assertIn(b"Added Velmorant", result.stdout)
                st = os.stat(self.home.file)
                self.assertEqual(stat.S_IMODE(st.st_mode), 0o600, "mode kept")
                self.assertNotEqual(st.st_ino, inode, "replaced by a rename, not rewritten")
                self.assertEqual(self.home.leftovers(), [])
                # A second run finds it and writes nothing.
                again = self.home.run()
                self.assertEqual(again.returncode, 0, again.stderr)
                self.assertIn(b"already", again.stdout)
                self.assertEqual(self.home.read(), after)
                self.assertEqual(os.stat(self.home.file).st_ino, st.st_ino)

    def test_listed_already_writes_nothing(self):
        cases = [
            ("bare name", b"programs: maze --root \\n\\\n   velmorant --root \\n\\\n\n", "2", ""),
            ("another prefix", b"programs: /usr/local/libexec/xscreensaver/velmorant -root\n",
             "1", ""),
            ("switched off, with a visual and a name",
             b"programs: maze --root \\n\\\n- GL: \"Sea\" velmorant --root \\n\\\n\n", "2",
             "switched off"),
        ]
        for what, before, position, note in cases:
            with self.subTest(what):
                self.home.write(before)
                st = os.stat(self.home.file)
                result = self.home.run()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(("program %s of the list" % position).encode(), result.stdout)
                self.assertIn(note.encode(), result.stdout)
                self.assertEqual(self.home.read(), before)
                after = os.stat(self.home.file)
                self.assertEqual((after.st_ino, after.st_mtime_ns), (st.st_ino, st.st_mtime_ns))

    def test_no_file_is_made_from_the_system_defaults(self):
        os.umask(0o022)
        result = self.home.run()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.home.read(), DEFAULT_LIST)
        self.assertEqual(stat.S_IMODE(os.stat(self.home.file).st_mode), 0o644)
        self.assertIn(b"program 3 of the list", result.stdout)

    def test_a_linked_file_is_changed_where_it_lives(self):
        target = os.path.join(self.home.dir.name, "dotfiles-xscreensaver")
        with open(target, "wb") as f:
            f.write(b"programs: maze --root\n")
        os.symlink(target, self.home.file)
        result = self.home.run()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.islink(self.home.file))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"programs: maze --root \\n\\\n" + ADDED + b"\n")

    def test_refusals_write_nothing(self):
        # (what, set-up, words in the message)
        def unreadable():
            os.mkdir(self.home.file)

        def no_defaults():
            os.remove(self.home.defaults)

        def bad_argument():
            return ["--bogus"]

        cases = [("a directory in the file's place", unreadable, b"cannot read"),
                 ("no defaults to start from", no_defaults, b"xscreensaver installed"),
                 ("unknown argument", bad_argument, b"unknown argument")]
        for what, setup, words in cases:
            with self.subTest(what):
                home = Home()
                self.addCleanup(home.dir.cleanup)
                self.home = home
                args = setup() or []
                before = sorted(os.listdir(home.home))
                result = home.run(*args)
                self.assertEqual(result.returncode, 1)
                self.assertIn(words, result.stderr)
                self.assertTrue(result.stderr.startswith(b"velmorant-add-to-xscreensaver: "))
                self.assertEqual(sorted(os.listdir(home.home)), before)


if __name__ == "__main__":
    TEMPLATE = sys.argv.pop(1)
    unittest.main(verbosity=2)
