"""One way to start an X server of our own: Xvfb, or Xorg with the dummy video driver.

The server picks a free display number itself and writes it to a pipe (-displayfd), so
concurrent tests never race for one; it never resets between clients (-noreset), since a
client connecting during a reset would be refused. The start waits at most 15 s for the
number. The server dies with the script that started it.
"""
import os
import select
import subprocess
import time

from velmorant_testing.cases import Failure, Skipped
from velmorant_testing.processes import die_with_parent

START_LIMIT = 15  # seconds for the server to report its display
# The two-monitor layout of Xorg with DUMMY_CONFIG: (x, y, width, height) of DUMMY0 (the
# primary) and DUMMY1 to its right.
DUMMY_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e",
                            "xorg-dummy.conf")
DUMMY_MONITORS = ((0, 0, 800, 600), (800, 0, 640, 480))
DUMMY_SIZE = (1440, 600)


class XServer:
    """A running X server: `proc`, and `display` (":N") once it reported its number.
    `log` is the server's log file: its output, or the file it writes itself when
    `own_log` (Xorg's -logfile)."""

    def __init__(self, argv, log, own_log=False):
        self.name = argv[0]
        self.log = log
        read_fd, write_fd = os.pipe()
        with open(os.devnull if own_log else log, "wb") as out:
            self.proc = subprocess.Popen(
                argv[:1] + ["-displayfd", str(write_fd)] + argv[1:], pass_fds=(write_fd,),
                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                preexec_fn=die_with_parent)
        os.close(write_fd)
        try:
            self.display = ":" + self._read_number(read_fd)
        except Failure:
            self.close()
            raise
        finally:
            os.close(read_fd)

    def _read_number(self, read_fd):
        number = b""
        deadline = time.monotonic() + START_LIMIT
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_fd], [], [], max(deadline - time.monotonic(), 0))
            if not ready:
                raise Failure("%s did not report a display within %d s%s"
                              % (self.name, START_LIMIT, self.log_tail()))
            chunk = os.read(read_fd, 32)
            if not chunk:
                raise Failure("%s exited before reporting a display%s"
                              % (self.name, self.log_tail()))
            number += chunk
        return number.decode().strip()

    def log_tail(self):
        try:
            with open(self.log, errors="replace") as f:
                return "; log: " + f.read()[-2000:]
        except OSError:
            return ""

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass


def client_env(display, runtime_dir):
    """The environment of a program on `display`: software OpenGL, a runtime dir of its own."""
    return dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1",
                XDG_RUNTIME_DIR=runtime_dir)


def xvfb(size, log, extra=()):
    """Xvfb with one screen of `size` (width, height) at 24 bits."""
    return XServer(["Xvfb", "-screen", "0", "%dx%dx24" % tuple(size), "-nolisten", "tcp",
                    "-noreset"] + list(extra), log)


def xorg_dummy(log):
    """Xorg with the dummy driver and DUMMY_CONFIG: the monitors of DUMMY_MONITORS. Xorg takes
    a configuration file of our own only from root."""
    return XServer(["Xorg", "-config", os.path.abspath(DUMMY_CONFIG), "-noreset", "-nolisten",
                    "tcp", "-logfile", log], log, own_log=True)


def require_root():
    """Skips a case that needs xorg_dummy() where it cannot run."""
    if os.geteuid() != 0:
        # Xorg takes a configuration file of our own only from root.
        raise Skipped("the dummy-driver Xorg needs root")
