"""X11 client helpers: the command-line tools the tests drive a display with.

XClient runs xdotool, xwininfo, xprop, xrandr and ImageMagick's import against the display in
its `env`; Session is one. request_close() speaks raw X11 protocol, since no client tool in
the dependencies sends a WM_DELETE_WINDOW message.
"""
import os
import socket
import struct
import subprocess

from velmorant_testing.cases import check
from velmorant_testing.pictures import read_ppm

TITLE = "Velmorant"


class XClient:
    """Tools on the display of `env` (its DISPLAY); screenshots are written into `tmp`."""

    def __init__(self, env, tmp):
        self.env = env
        self.tmp = tmp

    def x(self, *cmd, timeout=10):
        """Runs a tool; returns (exit code, standard output)."""
        result = subprocess.run(list(cmd), env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=timeout)
        return result.returncode, result.stdout.decode(errors="replace")

    def xdotool(self, *args):
        code, _ = self.x("xdotool", *args)
        check(code == 0, "xdotool %s failed" % " ".join(args))

    def xrandr(self, *args):
        code, out = self.x("xrandr", *args)
        check(code == 0, "xrandr %s failed: %s" % (" ".join(args), out))

    def windows(self):
        """Ids of the windows titled like the screensaver."""
        code, out = self.x("xdotool", "search", "--name", "^%s$" % TITLE)
        return out.split() if code == 0 else []

    def top_level_windows(self):
        """Windows titled like the screensaver whose parent is the root window: a run that
        opened a window of its own instead of drawing inside a host's."""
        found = []
        for window in self.windows():
            _, out = self.x("xwininfo", "-tree", "-id", window, timeout=20)
            for line in out.splitlines():
                if line.strip().startswith("Parent window id:") and "(the root window)" in line:
                    found.append(window)
        return found

    def geometry(self, window):
        """(x, y, width, height, map state) of a window, x and y on the root window."""
        code, out = self.x("xwininfo", "-id", window)
        check(code == 0, "xwininfo failed")
        fields = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        check(all(fields.get(key, "").lstrip("-").isdigit() for key in keys),
              "xwininfo -id %s: incomplete answer %r" % (window, out))
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]), fields.get("Map State"))

    def children(self, window):
        """Ids of the children of `window`."""
        code, out = self.x("xwininfo", "-children", "-id", str(window))
        check(code == 0, "xwininfo -children failed")
        lines = out.splitlines()
        ids = []
        for i, line in enumerate(lines):
            words = line.split()
            if len(words) == 2 and words[0].isdigit() and words[1].startswith("child"):
                ids = [entry.split()[0] for entry in lines[i + 1:] if entry.strip()]
                check(len(ids) == int(words[0]), "xwininfo: %r" % out)
        return ids

    def screenshot(self):
        """The root window as (width, height, rgb bytes); also left in tmp/shot.ppm."""
        path = os.path.join(self.tmp, "shot.ppm")
        code, _ = self.x("import", "-window", "root", "-depth", "8", path, timeout=30)
        check(code == 0, "screenshot failed")
        return read_ppm(path)


def request_close(display, window):
    """Asks `window` to close the way a window manager does: a WM_DELETE_WINDOW client
    message, spoken in raw X11 protocol."""
    number = display.lstrip(":").split(".")[0]
    conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    conn.settimeout(10)
    conn.connect("/tmp/.X11-unix/X" + number)
    try:
        def receive(n):
            data = b""
            while len(data) < n:
                chunk = conn.recv(n - len(data))
                check(chunk, "X server closed the connection")
                data += chunk
            return data
        conn.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))  # little-endian, no auth
        head = receive(8)
        check(head[0] == 1, "X server refused the connection")
        receive(struct.unpack("<H", head[6:8])[0] * 4)

        def intern(name):
            raw = name.encode()
            padded = raw + b"\0" * (-len(raw) % 4)
            conn.sendall(struct.pack("<BBHHxx", 16, 0, 2 + len(padded) // 4, len(raw)) + padded)
            reply = receive(32)
            check(reply[0] == 1, "InternAtom %s failed" % name)
            return struct.unpack("<I", reply[8:12])[0]

        protocols, delete = intern("WM_PROTOCOLS"), intern("WM_DELETE_WINDOW")
        target = int(window)
        event = struct.pack("<BBHII5I", 33, 32, 0, target, protocols, delete, 0, 0, 0, 0)
        conn.sendall(struct.pack("<BBHII", 25, 0, 11, target, 0) + event)
        intern("WM_PROTOCOLS")  # a round trip: the event has been handled by the server
    finally:
        conn.close()
