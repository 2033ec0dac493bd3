#!/usr/bin/env python3
"""Writes the fragment shader text without its render-mode-0.5 parts (the sea alone into the
scaled texture), byte for byte otherwise.

Usage: direct_only_shader.py SHIPPED.frag OUTPUT.frag
Cut: the comment block that starts "    // Render mode 0.5:" up to and with the line
"    bool seaOnly = renderMode < 1.0;", the condition " || seaOnly", and the block
"    if (seaOnly) {" ... "    }". Exit status 1 if any of them is not there exactly once, so
the comparison can never quietly run a text against itself.
"""
import re
import sys

CUTS = [
    (rb"    // Render mode 0\.5:.*?\r\n    bool seaOnly = renderMode < 1\.0;\r\n", b""),
    (rb" \|\| seaOnly", b""),
    (rb"    if \(seaOnly\) \{\r\n.*?\r\n    \}\r\n", b""),
]

shipped, output = sys.argv[1], sys.argv[2]
with open(shipped, "rb") as f:
    text = f.read()
for pattern, replacement in CUTS:
    text, count = re.subn(pattern, replacement, text, flags=re.S)
    if count != 1:
        sys.exit(f"{shipped}: {pattern!r} found {count} times, expected once")
with open(output, "wb") as f:
    f.write(text)
