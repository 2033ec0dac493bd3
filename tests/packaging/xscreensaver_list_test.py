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
# The entry added at the end of a line that ends in CR LF (which cannot be continued).
ON_LINE = b" " + PROGRAM.encode() + b" --root \\n"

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
# The same for a file with CR LF line ends: one line.
DEFAULT_LIST_CRLF = (b"programs:\tmaze --root \\n - GL: \t\t\t\tsquirtorus --root \\n" + ON_LINE
                     + b"\r\n")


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
        # Velmorant as another install has it, at a path that exists.
        self.other = os.path.join(self.dir.name, "other", "velmorant")
        os.mkdir(os.path.dirname(self.other))
        with open(self.other, "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(self.other, 0o755)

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
        # (what, file before, file after[, words on standard error]): everything but the
        # added text is as it was, apart from a continuation mark on a last program that
        # ended the list.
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
            # The key as xscreensaver reads it: any case, white space before it.
            ("key in capitals", b"PROGRAMS:\tmaze --root\n",
             b"PROGRAMS:\tmaze --root \\n\\\n" + ADDED + b"\n"),
            ("key capitalised and indented", b"mode: one\n \tPrograms: maze --root\n",
             b"mode: one\n \tPrograms: maze --root \\n\\\n" + ADDED + b"\n"),
            # White space before the colon: xscreensaver reads no list there, so neither do
            # we; the user is told.
            ("space before the colon", b"programs : maze --root\n",
             b"programs : maze --root\n\n" + DEFAULT_LIST, b"line 1 of"),
            # CR LF: the added text keeps it; a line ending so cannot continue (not even
            # after a backslash), so the entry goes at the end of the list's line.
            ("CR LF", b"mode: one\r\nprograms: maze --root \\n\r\nlock: False\r\n",
             b"mode: one\r\nprograms: maze --root \\n" + ON_LINE + b"\r\nlock: False\r\n"),
            ("CR LF after a backslash", b"programs: maze --root \\n\\\r\n  qix --root \\n\r\n",
             b"programs: maze --root \\n" + ON_LINE + b"\\\r\n  qix --root \\n\r\n"),
            ("CR LF, no newline at the end", b"mode: one\r\nprograms: maze --root",
             b"mode: one\r\nprograms: maze --root \\n" + ON_LINE + b"\r\n"),
            ("CR LF, no list of the user's own", b"mode: one\r\n",
             b"mode: one\r\n\r\n" + DEFAULT_LIST_CRLF),
        ]
        link = os.path.join(self.home.dir.name, "hard-link")
        for what, before, after, *stderr in cases:
            with self.subTest(what):
                if os.path.exists(link):
                    os.unlink(link)  # left by a failed case
                self.home.write(before, 0o600)
                os.link(self.home.file, link)
                inode = os.stat(self.home.file).st_ino
                result = self.home.run()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.home.read(), after)
                self.assertIn(b"Added Velmorant", result.stdout)
                self.assertIn(stderr[0] if stderr else b"", result.stderr)
                if not stderr:
                    self.assertEqual(result.stderr, b"")
                st = os.stat(self.home.file)
                self.assertEqual(stat.S_IMODE(st.st_mode), 0o600, "mode kept")
                self.assertEqual((st.st_ino, st.st_nlink), (inode, 2), "changed in place")
                self.assertEqual(self.home.leftovers(), [])
                # A second run finds it and writes nothing.
                again = self.home.run()
                self.assertEqual(again.returncode, 0, again.stderr)
                self.assertIn(b"already", again.stdout)
                self.assertEqual(self.home.read(), after)
                self.assertEqual(os.stat(self.home.file).st_mtime_ns, st.st_mtime_ns)
                with open(link, "rb") as f:
                    self.assertEqual(f.read(), after, "the hard link sees the change")
                os.unlink(link)

    def test_listed_already_writes_nothing(self):
        cases = [
            ("bare name", b"programs: maze --root \\n\\\n   velmorant --root \\n\\\n\n", "2", ""),
            ("another install's path", b"programs: @OTHER@ -root\n", "1", ""),
            ("switched off, with a visual and a name",
             b"programs: maze --root \\n\\\n- GL: \"Sea\" velmorant --root \\n\\\n\n", "2",
             "switched off"),
            ("a gone path and a bare name", b"programs: /gone/velmorant -root \\n\\\n"
             b"  velmorant --root \\n\n", "2", ""),
            ("CR LF", b"programs: maze --root \\n velmorant --root \\n\r\n", "2", ""),
        ]
        for what, before, position, note in cases:
            with self.subTest(what):
                before = before.replace(b"@OTHER@", self.home.other.encode())
                self.home.write(before)
                st = os.stat(self.home.file)
                result = self.home.run()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(("program %s of the list" % position).encode(), result.stdout)
                self.assertIn(note.encode(), result.stdout)
                self.assertEqual(self.home.read(), before)
                after = os.stat(self.home.file)
                self.assertEqual((after.st_ino, after.st_mtime_ns), (st.st_ino, st.st_mtime_ns))

    def test_an_entry_at_a_gone_path_gets_the_installed_one(self):
        # (what, file before, file after, position): an older install's path that no longer
        # exists is replaced, in place, with everything around it kept.
        gone = b"/usr/old/libexec/xscreensaver/velmorant"
        cases = [
            ("as the dialog writes it", b"programs: \\\n\t\tmaze --root \\n\\\n\t\t" + gone
             + b" --root \\n\\\n\nmode: one\n",
             b"programs: \\\n\t\tmaze --root \\n\\\n\t\t" + PROGRAM.encode()
             + b" --root \\n\\\n\nmode: one\n", "2"),
            ("switched off, with a visual and a name, no newline at the end",
             b"programs: - GL: \"Sea\" " + gone + b" -root",
             b"programs: - GL: \"Sea\" " + PROGRAM.encode() + b" -root", "1"),
            ("CR LF", b"programs: maze --root \\n " + gone + b" --root \\n\r\n",
             b"programs: maze --root \\n " + PROGRAM.encode() + b" --root \\n\r\n", "2"),
        ]
        for what, before, after, position in cases:
            with self.subTest(what):
                self.home.write(before)
                result = self.home.run()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.home.read(), after)
                self.assertIn(gone, result.stdout)
                self.assertIn(("program %s of the list" % position).encode(), result.stdout)
                again = self.home.run()
                self.assertIn(b"already", again.stdout)

    @unittest.skipUnless(os.geteuid() == 0, "needs root to give the file to another user")
    def test_owner_and_group_kept(self):
        self.home.write(b"programs: maze --root\n", 0o640)
        os.chown(self.home.file, 65534, 65534)
        result = self.home.run()
        self.assertEqual(result.returncode, 0, result.stderr)
        st = os.stat(self.home.file)
        self.assertEqual((st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)), (65534, 65534, 0o640))
        self.assertEqual(self.home.read(), b"programs: maze --root \\n\\\n" + ADDED + b"\n")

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

        def read_only():
            self.home.write(b"programs: maze --root\n", 0o444)

        cases = [("a directory in the file's place", unreadable, b"cannot read"),
                 ("no defaults to start from", no_defaults, b"xscreensaver installed"),
                 ("unknown argument", bad_argument, b"unknown argument"),
                 ("a read-only file", read_only, b"is read-only")]
        for what, setup, words in cases:
            with self.subTest(what):
                home = Home()
                self.addCleanup(home.dir.cleanup)
                self.home = home
                args = setup() or []
                before = sorted(os.listdir(home.home))
                contents = home.read() if os.path.isfile(home.file) else None
                result = home.run(*args)
                self.assertEqual(result.returncode, 1)
                self.assertIn(words, result.stderr)
                self.assertTrue(result.stderr.startswith(b"velmorant-add-to-xscreensaver: "))
                self.assertEqual(sorted(os.listdir(home.home)), before)
                if contents is not None:
                    self.assertEqual(home.read(), contents)


if __name__ == "__main__":
    TEMPLATE = sys.argv.pop(1)
    unittest.main(verbosity=2)
