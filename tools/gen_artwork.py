#!/usr/bin/env python3
"""Generates the Windows artwork under resources/artwork/: the two icon files and the logo.

- velmorant.ico (icon group 102) and velmorant_small.ico (icon group 113): each holds 32 x 32
  and 16 x 16 images at 4, 8 and 32 bits per pixel. Group 102 is the round sea-and-sun badge
  of the window icon (tools/gen_window_icon.py draws the same picture); group 113 is the same
  scene in a rounded square, which reads better at 16 x 16.
- logo.bmp (BITMAP 101): 110 x 83 pixels, 24 bits per pixel, the scene as a wide picture.
- installer/: the installer's own artwork (packaging/windows/velmorant.nsi), not carried by
  the program: wizard.bmp (164 x 314, the welcome and finish pages' side picture: the scene
  upright with the name in its sky), header.bmp (150 x 57, the other pages' header: the
  scene with the name across the sky) and uninstall.ico (the uninstaller's icon: group 113's
  picture with a red minus badge, the same six images).

Everything is computed here; no input files. The 4-bit images use the 16 standard Windows
colours (the picture drawn flat in a few of them), the 8-bit ones a 6 x 6 x 6 colour cube
plus 40 greys with ordered dithering; both carry the transparency in the AND mask, the
32-bit ones in their alpha channel as well.

Usage: gen_artwork.py OUTPUT_DIR
"""
import math
import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_window_icon as badge  # noqa: E402  (the window icon's picture)

SUB = 4  # supersamples per axis

VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
CUBE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
PALETTE256 = CUBE + [(round(i * 255 / 41),) * 3 for i in range(1, 41)]
assert len(PALETTE256) == 256


def scene(u, v, sun_x=0.62, horizon=0.56, aspect=1.0):
    """The sky, sun and sea at (u, v) in [0, 1]^2, v growing downwards; no clipping.
    aspect (width / height of the picture) keeps the sun round in a picture that is not
    square."""
    if v < horizon:
        colour = badge.mix(badge.SKY_TOP, badge.SKY_HORIZON, (v / horizon) ** 1.6)
        sun_r = math.hypot((u - sun_x) * aspect, v - horizon)
        if sun_r < 0.13:
            colour = badge.SUN
        elif sun_r < 0.20:
            colour = badge.mix(badge.SUN, colour, (sun_r - 0.13) / 0.07)
        return colour
    depth = (v - horizon) / (1.0 - horizon)
    colour = badge.mix(badge.SEA_FAR, badge.SEA_NEAR, badge.clamp01(depth * 1.4))
    for i, (row, amp, freq, phase) in enumerate(
            ((0.64, 0.012, 3.0, 0.4), (0.74, 0.020, 2.2, 1.9), (0.86, 0.030, 1.6, 3.1))):
        crest = row + amp * math.sin(2.0 * math.pi * freq * u + phase)
        width = 0.010 + 0.006 * i
        d = abs(v - crest)
        if d < width:
            colour = badge.mix(badge.CREST, colour, d / width)
    return colour


def rounded_square(u, v):
    """Group 113's shape: the scene inside a dark rim with rounded corners."""
    radius = 0.18
    dx = max(abs(u - 0.5) - (0.5 - radius - 0.02), 0.0)
    dy = max(abs(v - 0.5) - (0.5 - radius - 0.02), 0.0)
    r = math.hypot(dx, dy)
    if r > radius:
        return (0.0, 0.0, 0.0), 0.0
    if r > radius - 0.05 or abs(u - 0.5) > 0.43 or abs(v - 0.5) > 0.43:
        return badge.RIM, 1.0
    return scene(u, v), 1.0


def render(size, shade, height=None):
    """Rows of (r, g, b, a) bytes, top row first; straight (not premultiplied) colour."""
    return badge.supersample(shade, size, height or size, SUB)


BAYER4 = ((0, 8, 2, 10), (12, 4, 14, 6), (3, 11, 1, 9), (15, 7, 13, 5))


def dithered(rgb, x, y, spread):
    """rgb moved by an ordered-dither offset, so a few colours blend into a gradient."""
    offset = (BAYER4[y % 4][x % 4] + 0.5) / 16.0 - 0.5
    return tuple(max(0, min(255, c + offset * spread)) for c in rgb)


def nearest(palette, rgb):
    return min(range(len(palette)),
               key=lambda i: sum((p - c) ** 2 for p, c in zip(palette[i], rgb)))


def and_mask(rows):
    """1 bit per pixel, 1 = transparent; rows bottom-up, each padded to 4 bytes."""
    size = len(rows[0])
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, px in enumerate(row):
            if px[3] < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def icon_image(rows, bits):
    """One icon image: BITMAPINFOHEADER (height doubled), palette, XOR bits, AND mask."""
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    body = bytearray()
    palette = b''
    if bits == 32:
        for row in reversed(rows):
            for r, g, b, a in row:
                body += bytes((b, g, r, a))
    else:
        colours = VGA16 if bits == 4 else PALETTE256
        spread = 0 if bits == 4 else 30  # about half a step of the colour cube
        palette = b''.join(bytes((b, g, r, 0)) for r, g, b in colours)
        stride = ((size * bits + 31) // 32) * 4
        for y in reversed(range(size)):
            line = bytearray(stride)
            for x, (r, g, b, a) in enumerate(rows[y]):
                index = nearest(colours, dithered((r, g, b), x, y, spread)) if a >= 128 else 0
                if bits == 8:
                    line[x] = index
                else:
                    line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            body += line
    return header + palette + bytes(body) + and_mask(rows)


# The 4-bit images are drawn flat in colours of the 16 instead: blends of the full-colour
# picture come out grey there, and the sun disappears.
FLAT16 = {'SKY_TOP': (0.0, 1.0, 1.0), 'SKY_HORIZON': (1.0, 1.0, 1.0), 'SUN': (1.0, 1.0, 0.0),
          'SEA_FAR': (0.0, 0.5, 0.5), 'SEA_NEAR': (0.0, 0.0, 0.5), 'CREST': (1.0, 1.0, 1.0),
          'RIM': (0.0, 0.0, 0.0)}


def render_flat(size, shade):
    global SUB
    saved = {name: getattr(badge, name) for name in FLAT16}
    saved_sub = SUB
    try:
        for name, colour in FLAT16.items():
            setattr(badge, name, colour)
        SUB = 1
        return render(size, shade)
    finally:
        for name, colour in saved.items():
            setattr(badge, name, colour)
        SUB = saved_sub


def write_ico(path, shade):
    images = []
    for size in (32, 16):
        rows = render(size, shade)
        flat = render_flat(size, shade)
        for bits in (4, 8, 32):
            images.append((size, bits, icon_image(flat if bits == 4 else rows, bits)))
    offset = 6 + 16 * len(images)
    directory = struct.pack('<HHH', 0, 1, len(images))
    data = b''
    for size, bits, image in images:
        colours = 16 if bits == 4 else 0
        directory += struct.pack('<BBBBHHII', size, size, colours, 0, 1, bits, len(image),
                                 offset + len(data))
        data += image
    with open(path, 'wb') as out:
        out.write(directory + data)


def write_bmp(path, rows):
    """A 24-bit bottom-up BMP of rows of (r, g, b, a) pixels (alpha ignored)."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b, _ in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835,
                       0, 0)
    header = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(path, 'wb') as out:
        out.write(header + info + pixels)


def write_logo(path, width=110, height=83):
    write_bmp(path, render(width, lambda u, v: (scene(u, v, sun_x=0.70, horizon=0.58), 1.0),
                           height))


# The product's name in a small stroke font: every glyph is a list of polylines in a box of
# x-height 0.5 and ascender 1.0 (y up from the baseline), and an advance width.
def _arc(cx, cy, r, start, end, steps=16, ry=None):
    ry = r if ry is None else ry
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps)))
            for i in range(steps + 1)]


GLYPHS = {
    'V': (0.74, [[(0.02, 1.0), (0.37, 0.0), (0.72, 1.0)]]),
    'e': (0.50, [[(0.03, 0.25), (0.45, 0.25)] + _arc(0.24, 0.25, 0.21, 0, 320, ry=0.24)]),
    'l': (0.22, [[(0.08, 1.0), (0.08, 0.0)]]),
    'm': (0.74, [[(0.03, 0.5), (0.03, 0.0)],
                 _arc(0.18, 0.33, 0.15, 180, 0, 8) + [(0.33, 0.0)],
                 _arc(0.48, 0.33, 0.15, 180, 0, 8) + [(0.63, 0.0)]]),
    'o': (0.52, [_arc(0.25, 0.25, 0.22, 0, 360, 24, ry=0.245)]),
    'r': (0.34, [[(0.03, 0.5), (0.03, 0.0)], _arc(0.25, 0.22, 0.22, 180, 90, 8, ry=0.27)]),
    'a': (0.52, [_arc(0.22, 0.25, 0.21, 0, 360, 24, ry=0.245), [(0.43, 0.5), (0.43, 0.0)]]),
    'n': (0.50, [[(0.03, 0.5), (0.03, 0.0)], _arc(0.22, 0.31, 0.19, 180, 0, 10) + [(0.41, 0.0)]]),
    't': (0.34, [[(0.12, 0.85), (0.12, 0.1)] + _arc(0.24, 0.1, 0.12, 180, 270, 4, ry=0.1),
                 [(0.0, 0.5), (0.28, 0.5)]]),
    ' ': (0.30, []),
}


def text_segments(text, x, baseline, size):
    """The strokes of `text` as pixel-space segments ((x0, y0), (x1, y1)), y down; `size` is
    the ascender height in pixels. Returns (segments, width in pixels)."""
    segments = []
    pen = 0.0
    for ch in text:
        advance, strokes = GLYPHS[ch]
        for line in strokes:
            points = [(x + (pen + px) * size, baseline - py * size) for px, py in line]
            segments += list(zip(points, points[1:]))
        pen += advance + 0.12
    return segments, (pen - 0.12) * size


def text_width(text, size):
    return text_segments(text, 0.0, 0.0, size)[1]


def _distance(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def draw_text(rows, text, x, baseline, size, colour, weight):
    """Draws `text` into rows of (r, g, b, a) pixels with strokes `weight` pixels wide,
    antialiased by the distance from each pixel's centre to the nearest stroke."""
    segments, width = text_segments(text, x, baseline, size)
    half = weight / 2.0
    top = max(0, int(baseline - size - weight))
    bottom = min(len(rows), int(baseline + weight) + 2)
    left = max(0, int(x - weight))
    right = min(len(rows[0]), int(x + width + weight) + 2)
    for y in range(top, bottom):
        for xx in range(left, right):
            d = min(_distance(xx + 0.5, y + 0.5, a, b) for a, b in segments)
            cover = badge.clamp01(half - d + 0.5)
            if cover > 0.0:
                r, g, b, a = rows[y][xx]
                mixed = badge.mix((r, g, b), colour, cover)
                rows[y][xx] = tuple(int(round(c)) for c in mixed) + (a,)


WHITE = (255, 255, 255)


def write_wizard(path, width=164, height=314):
    """The welcome and finish pages' side picture: the scene upright, the name in the sky."""
    aspect = width / height
    rows = render(width, lambda u, v: (scene(u, v, sun_x=0.58, horizon=0.52, aspect=aspect),
                                       1.0), height)
    size = 25.0
    draw_text(rows, 'Velmorant', (width - text_width('Velmorant', size)) / 2, 58, size, WHITE,
              2.6)
    write_bmp(path, rows)


def write_header(path, width=150, height=57):
    """The header picture of the other pages: the scene with the name across the sky."""
    aspect = width / height
    rows = render(width, lambda u, v: (scene(u, v, sun_x=0.82, horizon=0.66, aspect=aspect),
                                       1.0), height)
    size = 22.0
    draw_text(rows, 'Velmorant', 8, 30, size, tuple(int(round(c * 255)) for c in badge.SEA_NEAR), 2.4)
    write_bmp(path, rows)


def uninstall_shape(u, v):
    """Group 113's picture with a red badge bearing a white bar in the lower right corner."""
    if math.hypot(u - 0.72, v - 0.72) < 0.26:
        bar = abs(v - 0.72) < 0.05 and abs(u - 0.72) < 0.15
        return ((1.0, 1.0, 1.0) if bar else (0.80, 0.10, 0.10)), 1.0
    return rounded_square(u, v)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    write_ico(os.path.join(out_dir, 'velmorant.ico'), badge.shade)
    write_ico(os.path.join(out_dir, 'velmorant_small.ico'), rounded_square)
    write_logo(os.path.join(out_dir, 'logo.bmp'))
    installer = os.path.join(out_dir, 'installer')
    os.makedirs(installer, exist_ok=True)
    write_wizard(os.path.join(installer, 'wizard.bmp'))
    write_header(os.path.join(installer, 'header.bmp'))
    write_ico(os.path.join(installer, 'uninstall.ico'), uninstall_shape)
    return 0


if __name__ == '__main__':
    sys.exit(main())
