"""The test support's readers on input cut short: pictures, the Win32 driver's report and a
child's output lines. Each must end with a clear failure (velmorant_testing's Failure naming
what was cut), never loop, block past its deadline or return part of the input as whole.

Run: python3 readers_test.py (with tests/support on PYTHONPATH); exit status 0 when every
case passes.
"""
import os
import struct
import subprocess
import sys
import tempfile
import time

from velmorant_testing.cases import Failure
from velmorant_testing.pictures import read_bmp, read_ppm
from velmorant_testing.processes import read_line
from velmorant_testing.wine import read_report

PIXELS = bytes(range(2 * 3 * 3))  # 2 x 3 pixels
PPM = b"P6\n# made by hand\n2 3\n255\n" + PIXELS


def bmp(width, height):
    """A 24-bit bottom-up BMP whose rows are padded to four bytes."""
    stride = (width * 3 + 3) & ~3
    body = b"".join(bytes(range(y * width * 3, (y + 1) * width * 3)).ljust(stride, b"\0")
                    for y in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 0, 0, 0, 0)
    return header + info + body


BMP = bmp(3, 2)  # rows of 9 bytes padded to 12

# (what, reader, whole file, lengths to cut it to, words the failure must carry)
PICTURES = [
    ("PPM", read_ppm, PPM,
     # nothing; inside the magic; before the comment; inside it; before width; inside
     # width; between width and height; before maxval; maxval without its white space; no
     # pixels; one pixel byte short
     [0, 1, 3, 6, 18, 19, 20, 22, 25, 26, len(PPM) - 1], "cut short"),
    ("BMP", read_bmp, BMP,
     # nothing; inside the file header; inside the info header; inside the first row;
     # inside the last row's pixels
     [0, 10, 40, 60, len(BMP) - 4], "cut short"),
]


def check_pictures(tmp):
    problems = []
    for what, reader, whole, cuts, words in PICTURES:
        path = os.path.join(tmp, "picture")
        with open(path, "wb") as f:
            f.write(whole)
        try:
            reader(path)
        except Failure as failure:
            problems.append("%s whole: %s" % (what, failure))
        for cut in cuts:
            with open(path, "wb") as f:
                f.write(whole[:cut])
            try:
                got = reader(path)
                problems.append("%s cut to %d bytes read as %dx%d" % (what, cut, got[0], got[1]))
            except Failure as failure:
                if words not in str(failure) or path not in str(failure):
                    problems.append("%s cut to %d: unclear message %r" % (what, cut, str(failure)))
    # The BMP's last row needs no padding after its pixels.
    with open(path, "wb") as f:
        f.write(BMP[:-3])
    try:
        read_bmp(path)
    except Failure as failure:
        problems.append("BMP without its last row's padding: %s" % failure)
    return problems


# (report text, events expected): a line still being written is left out; a complete line of
# a known kind with fields missing fails.
REPORTS = [
    ("started 12\nwindow Velmorant\t640x360\n", [("started", ["12"]),
                                                 ("window", ["Velmorant", "640x360"])]),
    ("started 12\r\nexit 0\r\n", [("started", ["12"]), ("exit", ["0"])]),
    ("started 12\nexit 1", [("started", ["12"])]),  # "exit 1" may become "exit 17"
    ("started 12\nbox Debug\tFailed", [("started", ["12"])]),
    ("", []),
    ("started 12\nbox Debug\tFailed\n", Failure),
]


def check_reports(tmp):
    problems = []
    path = os.path.join(tmp, "report.txt")
    for text, expected in REPORTS:
        with open(path, "w", newline="") as f:
            f.write(text)
        try:
            got = read_report(path)
            if got != expected:
                problems.append("report %r read as %r, expected %r" % (text, got, expected))
        except Failure as failure:
            if expected is not Failure:
                problems.append("report %r: %s" % (text, failure))
    return problems


# (shell script for the child, what read_line must give): lines as written, a line the
# child leaves unfinished (fails at the deadline, not later), one cut short by its end.
LINES = [
    ("printf 'ab\\ncd\\n'; sleep 5", ["ab", "cd"]),
    ("printf 'ab\\ncd'; sleep 5", ["ab", Failure]),
    ("printf 'ab\\ncd'", ["ab", Failure]),
    ("exit 0", [Failure]),
]
LINE_TIMEOUT = 1.0


def check_lines():
    problems = []
    for script, expected in LINES:
        proc = subprocess.Popen(["sh", "-c", script], stdout=subprocess.PIPE)
        try:
            for want in expected:
                start = time.monotonic()
                try:
                    got = read_line(proc, LINE_TIMEOUT, "line")
                except Failure:
                    got = Failure
                took = time.monotonic() - start
                if got != want:
                    problems.append("%r: read %r, expected %r" % (script, got, want))
                    break
                if took > LINE_TIMEOUT + 2:
                    problems.append("%r: read_line took %.1fs" % (script, took))
        finally:
            proc.kill()
            proc.wait()
            proc.stdout.close()
    return problems


def main():
    with tempfile.TemporaryDirectory(prefix="velmorant-readers-") as tmp:
        problems = check_pictures(tmp) + check_reports(tmp) + check_lines()
    for problem in problems:
        print("FAIL", problem)
    print("ok readers" if not problems else "%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
