#!/usr/bin/env python3
"""Writes the fragment shader text without its render-mode-1.5 block, byte for byte otherwise.

Usage: direct_only_shader.py SHIPPED.frag OUTPUT.frag
The block starts at the comment line "    // Render mode 1.5:" and ends with the first line that
closes a brace at its indent, plus the empty line after it. Exit status 1 if there is no such
block, so the comparison can never quietly run a text against itself.
"""
import re
import sys

shipped, output = sys.argv[1], sys.argv[2]
with open(shipped, "rb") as f:
    text = f.read()
cut, count = re.subn(rb"    // Render mode 1\.5:.*?\r\n    }\r\n\r\n", b"", text, count=1, flags=re.S)
if count != 1:
    sys.exit(f"{shipped}: no render-mode-1.5 block to cut out")
with open(output, "wb") as f:
    f.write(cut)
