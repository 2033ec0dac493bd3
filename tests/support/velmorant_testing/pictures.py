"""Pictures as the tests see them: (width, height, rgb bytes, top row first).

One rule says when two colours are close: no channel differs by more than a number of
8-bit steps (distance() is that largest difference, near() compares it with a tolerance).
"""
import importlib.util
import os
import struct

from velmorant_testing.cases import check

# The sky colour at the top of the ocean picture, in 8-bit steps.
SKY = (0.338 * 255, 0.581 * 255, 0.841 * 255)
SKY_TOLERANCE = 8


def distance(a, b):
    """The largest difference between two colours in any channel."""
    return max(abs(p - q) for p, q in zip(a, b))


def near(a, b, tolerance=SKY_TOLERANCE):
    return distance(a, b) <= tolerance


def pixel(shot, x, y):
    width, _, pixels = shot
    i = (y * width + x) * 3
    return tuple(pixels[i:i + 3])


def read_ppm(path):
    """A binary PPM (P6, 8 bits a channel) as (width, height, rgb bytes). A file cut short
    anywhere, in its header or its pixels, fails with a message naming it."""
    with open(path, "rb") as f:
        data = f.read()
    return parse_ppm(data, path)


def parse_ppm(data, what):
    fields = []
    pos = 0
    while len(fields) < 4:  # magic, width, height, maxval; comments allowed
        while data[pos:pos + 1].isspace():
            pos += 1
        check(pos < len(data), "%s: PPM header cut short after %d of 4 fields"
              % (what, len(fields)))
        if data[pos:pos + 1] == b"#":
            pos = data.find(b"\n", pos)
            check(pos >= 0, "%s: PPM header cut short in a comment" % what)
            continue
        end = pos
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        # Each field ends with a white-space byte; the last one's is the header's end.
        check(end < len(data), "%s: PPM header cut short in field %d" % (what, len(fields) + 1))
        fields.append(data[pos:end])
        pos = end
    pos += 1
    check(fields[0] == b"P6" and fields[3] == b"255",
          "%s: not an 8-bit binary PPM (%r, maxval %r)" % (what, fields[0], fields[3]))
    check(fields[1].isdigit() and fields[2].isdigit() and int(fields[1]) > 0
          and int(fields[2]) > 0, "%s: PPM size %r x %r" % (what, fields[1], fields[2]))
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos:pos + width * height * 3]
    check(len(pixels) == width * height * 3, "%s: PPM pixels cut short: %d of %d bytes"
          % (what, len(pixels), width * height * 3))
    return width, height, pixels


def write_ppm(path, shot):
    width, height, pixels = shot
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + pixels)


BMP_HEADERS = 14 + 40  # file header and BITMAPINFOHEADER


def read_bmp(path):
    """A 24-bit BMP (bottom-up or top-down) as (width, height, rgb bytes top row first). A
    file cut short fails with a message naming it."""
    with open(path, "rb") as f:
        data = f.read()
    check(len(data) >= BMP_HEADERS and data[:2] == b"BM",
          "%s: not a BMP, or its headers cut short (%d bytes)" % (path, len(data)))
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    check(bits == 24, "%s is not 24 bits" % path)
    check(width > 0 and height != 0, "%s: BMP size %d x %d" % (path, width, height))
    stride = (width * 3 + 3) & ~3
    # The last row needs only its pixels, not the padding after them.
    needed = offset + stride * (abs(height) - 1) + width * 3
    check(offset >= BMP_HEADERS and len(data) >= needed,
          "%s: BMP pixels cut short: %d of %d bytes" % (path, len(data), needed))
    rows = []
    for y in range(abs(height)):
        row_index = abs(height) - 1 - y if height > 0 else y
        row = data[offset + row_index * stride: offset + row_index * stride + width * 3]
        rows.append(bytes(b for i in range(0, len(row), 3) for b in (row[i + 2], row[i + 1], row[i])))
    return width, abs(height), b"".join(rows)


def largest_difference(a, b, rows):
    """(distance, (x, y, colour in a, colour in b)) of the pixel pair that differs most in
    the top `rows` rows of two pictures of the same size; (0, None) when none differs."""
    worst = (0, None)
    for y in range(rows):
        for x in range(a[0]):
            p, q = pixel(a, x, y), pixel(b, x, y)
            d = distance(p, q)
            if d > worst[0]:
                worst = (d, (x, y, p, q))
    return worst


def screen_ocean_problem(shot):
    """What keeps the screenshot from being a whole screen of ocean, or None: sky at the
    top, the haze in the middle rows, sea at the bottom, over the full width."""
    W, H, _ = shot
    for x in (0, W // 2, W - 1):
        r, g, b = pixel(shot, x, 0)
        if not (b >= 180 and b > g > r):
            return "top pixel at x %d is %s" % (x, (r, g, b))
        r, g, b = pixel(shot, x, H - 1)
        if not (r + g + b > 30 and b > r):
            return "bottom pixel at x %d is %s" % (x, (r, g, b))
    top = pixel(shot, W // 2, 0)
    if not near(top, SKY):
        return "top-centre pixel %s" % (top,)
    middle = max((pixel(shot, x, y) for y in range(H * 2 // 5, H * 3 // 5)
                  for x in range(0, W, 8)), key=sum)
    if min(middle) < 200:
        return "brightest middle pixel %s" % (middle,)
    return None


# -- the ocean on a monitor: (x, y, width, height) of the screen --------------------------


def sky_at_top(shot, monitor):
    x, y, w, _ = monitor
    return near(pixel(shot, x + w // 2, y), SKY)


def horizon_row(shot, monitor):
    """The row of the monitor's middle half whose pixels are brightest on average: the
    haze along the horizon."""
    x, y, w, h = monitor

    def brightness(row):
        return sum(sum(pixel(shot, px, row)) for px in range(x, x + w, 4))
    return max(range(y + h // 4, y + h * 3 // 4), key=brightness) - y


def check_ocean(shot, monitor, what):
    """Sky at the top centre, the horizon across the middle, sea along the bottom."""
    x, y, w, h = monitor
    top = pixel(shot, x + w // 2, y)
    check(sky_at_top(shot, monitor), "%s: top-centre pixel %s, expected about %s"
          % (what, top, tuple(round(c) for c in SKY)))
    row = horizon_row(shot, monitor)
    check(abs(row - h // 2) <= h // 40, "%s: horizon at row %d of %d" % (what, row, h))
    for py in (y + h * 3 // 4, y + h - 1):
        for px in (x, x + w // 2, x + w - 1):
            r, g, b = pixel(shot, px, py)
            check(r + g + b > 30 and b > r, "%s: sea pixel at %d,%d is %s"
                  % (what, px, py, (r, g, b)))


def icon_rows_from_generator():
    """The window icon as tools/gen_window_icon.py draws it (the build generates the program's
    table from the same script), as row-order ARGB."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools",
                        "gen_window_icon.py")
    spec = importlib.util.spec_from_file_location("gen_window_icon", path)
    generator = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(generator)
    rows = generator.render()
    check(len(rows) == 64 and all(len(row) == 64 for row in rows),
          "the generator draws %d rows" % len(rows))
    return [a << 24 | r << 16 | g << 8 | b for row in rows for (r, g, b, a) in row]
