#!/usr/bin/env python3
"""The Windows build's files as they are: the .scr's and the driver's import tables and
subsystems, the .scr's resources, and the committed artwork against its script.

Usage: scr_file.py --build DIR [--objdump PATH] CASE
"""
import os
import re
import shutil
import struct
import subprocess
import sys

from velmorant_testing.cases import check
from velmorant_testing.wine import build_path, options, project_version, publisher, wine_main

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# The DLLs a Windows installation always has; the .scr must need nothing else.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "msvcrt.dll",
               "advapi32.dll", "opengl32.dll"}


def case_imports():
    """The product and the driver are GUI and console programs that import only system DLLs
    (the C++ runtime and GLFW are linked in)."""
    for program, subsystem in (("app/Velmorant.scr", "(Windows GUI)"),
                               ("tests/win32/velmorant_driver.exe", "(Windows CUI)")):
        result = subprocess.run([options.objdump, "-p", build_path(program)], timeout=60,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        check(result.returncode == 0, "objdump failed: %r" % result.stderr[-300:])
        text = result.stdout.decode(errors="replace")
        dlls = [line.split(":", 1)[1].strip() for line in text.splitlines()
                if line.strip().startswith("DLL Name:")]
        check(dlls, "%s: no import table found" % program)
        foreign = [dll for dll in dlls if dll.lower() not in SYSTEM_DLLS]
        check(not foreign, "%s imports %s" % (program, ", ".join(foreign)))
        line = [l for l in text.splitlines() if l.startswith("Subsystem")]
        check(line and line[0].endswith(subsystem), "%s: %s" % (program, line))
        check("PE32+" in text.split("Magic", 1)[1].splitlines()[0] if "Magic" in text else False,
              "%s is not a 64-bit program" % program)


def case_artwork_current():
    """The committed artwork is what tools/gen_artwork.py makes now."""
    out = build_path("artwork-check")
    shutil.rmtree(out, ignore_errors=True)
    result = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "gen_artwork.py"), out],
                            timeout=120, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    check(result.returncode == 0, "gen_artwork.py failed: %r" % result.stdout[-500:])
    committed = os.path.join(SOURCE, "resources", "artwork")
    names = files_under(out)
    check(names == files_under(committed),
          "generated %s, committed %s" % (names, files_under(committed)))
    for name in names:
        with open(os.path.join(out, name), "rb") as a, open(os.path.join(committed, name), "rb") as b:
            check(a.read() == b.read(), "resources/artwork/%s differs from the script's output; "
                  "run tools/gen_artwork.py resources/artwork" % name)


def files_under(top):
    """The files below `top`, as sorted paths relative to it."""
    return sorted(os.path.relpath(os.path.join(d, f), top)
                  for d, _, files in os.walk(top) for f in files)


def wrestool(*args):
    result = subprocess.run(["wrestool"] + list(args), timeout=60, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    check(result.returncode == 0, "wrestool %s failed: %r" % (" ".join(args), result.stderr))
    return result.stdout


def case_resources():
    """Every resource: the five texts byte for byte, BITMAP 101 (110 x 83, 24 bits), icon
    groups 102 and 113 with 32 x 32 and 16 x 16 images at 4, 8 and 32 bits each, the
    manifest asking for the invoker's level, string 1 "Velmorant" (the Screen Saver list's
    description) and the version information, all under language 1049."""
    scr = build_path("app", "Velmorant.scr")
    listing = wrestool("-l", scr).decode()
    entries = set()
    for line in listing.splitlines():
        fields = dict(f.split("=", 1) for f in line.split() if f.startswith("--"))
        entries.add((fields["--type"].strip("'"), fields["--name"].strip("'"),
                     fields["--language"]))
    texts = {"136": "shaders/background.frag", "137": "shaders/background.vert",
             "138": "shaders/upscale.frag", "140": "models/rectangle_object.mtl",
             "141": "models/rectangle_object.obj"}
    expected = {("TEXTFILE", n, "1049") for n in texts} | {
        ("2", "101", "1049"), ("14", "102", "1049"), ("14", "113", "1049"), ("24", "1", "1049"),
        ("6", "1", "1049"), ("16", "1", "1049")}
    check(expected <= entries, "missing resources: %s" % sorted(expected - entries))
    for name, path in texts.items():
        with open(os.path.join(SOURCE, "resources", path), "rb") as f:
            want = f.read()
        got = wrestool("-x", "--raw", "--type=TEXTFILE", "--name=" + name, scr)
        check(got == want, "TEXTFILE %s differs from %s (%d bytes, expected %d)"
              % (name, path, len(got), len(want)))
    bitmap = wrestool("-x", "--raw", "--type=2", "--name=101", scr)
    width, height, planes, bits = struct.unpack_from("<iiHH", bitmap, 4)
    check((width, abs(height), bits) == (110, 83, 24),
          "BITMAP 101 is %dx%d at %d bits" % (width, height, bits))
    for group in ("102", "113"):
        data = wrestool("-x", "--raw", "--type=14", "--name=" + group, scr)
        _, kind, count = struct.unpack_from("<HHH", data, 0)
        images = []
        for i in range(count):
            w, h, _, _, _, bits, _, _ = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
            images.append((w, h, bits))
        check(kind == 1 and sorted(images) == sorted(
            (s, s, b) for s in (32, 16) for b in (4, 8, 32)),
            "icon group %s holds %s" % (group, images))
    manifest = wrestool("-x", "--raw", "--type=24", "--name=1", scr).decode(errors="replace")
    check('level="asInvoker"' in manifest, "manifest: %r" % manifest[:300])
    strings = wrestool("-x", "--raw", "--type=6", "--name=1", scr)
    check(string_table(strings).get(1) == "Velmorant",
          "string table: %r" % string_table(strings))
    check_version_info(wrestool("-x", "--raw", "--type=16", "--name=1", scr))


def string_table(block, first_id=0):
    """The strings of one STRINGTABLE block (16 counted UTF-16 strings) as {id: text}."""
    strings = {}
    offset = 0
    for i in range(16):
        check(offset + 2 <= len(block), "string table block of %d bytes" % len(block))
        (length,) = struct.unpack_from("<H", block, offset)
        text = block[offset + 2:offset + 2 + 2 * length].decode("utf-16-le")
        if length:
            strings[first_id + i] = text
        offset += 2 + 2 * length
    return strings


def version_nodes(data, offset=0):
    """One node of a VS_VERSIONINFO tree: (key, value bytes, is text, [children])."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    size = value_length * 2 if is_text else value_length
    value = data[pos:pos + size]
    pos = (pos + size + 3) & ~3
    children = []
    while pos + 6 <= end:
        child = version_nodes(data, pos)
        children.append(child)
        pos = (pos + struct.unpack_from("<H", data, pos)[0] + 3) & ~3
    return key, value, is_text, children


def check_version_info(data):
    """VERSIONINFO 1: the project's version as numbers and text, the product's name and the
    maker's name and rights notice from the About window's texts, for language 1049."""
    version = project_version()
    key, fixed, _, children = version_nodes(data)
    check(key == "VS_VERSION_INFO" and len(fixed) == 52, "version resource %r" % key)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    numbers = [int(n) for n in version.split(".")] + [0]
    want_ms, want_ls = (numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3]
    check(signature == 0xFEEF04BD and (file_ms, file_ls) == (want_ms, want_ls)
          and (product_ms, product_ls) == (want_ms, want_ls),
          "fixed version info %08x %08x.%08x %08x.%08x, version %s"
          % (signature, file_ms, file_ls, product_ms, product_ls, version))
    blocks = {child[0]: child for child in children}
    check(set(blocks) == {"StringFileInfo", "VarFileInfo"}, "version blocks %s" % sorted(blocks))
    tables = blocks["StringFileInfo"][3]
    check([t[0] for t in tables] == ["041904B0"], "string tables %s" % [t[0] for t in tables])
    values = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in tables[0][3]}
    with open(os.path.join(SOURCE, "about", "about_text.h")) as f:
        notice = re.search(r'"(Copyright \(c\) [^"\\]+)', f.read()).group(1)
    expected = {"FileDescription": "Velmorant", "ProductName": "Velmorant",
                "CompanyName": publisher(), "LegalCopyright": notice,
                "FileVersion": version, "ProductVersion": version}
    wrong = {k: (values.get(k), v) for k, v in expected.items() if values.get(k) != v}
    check(not wrong, "version strings (found, expected): %r" % wrong)
    translation = blocks["VarFileInfo"][3][0]
    check(translation[0] == "Translation"
          and struct.unpack("<HH", translation[1]) == (0x0419, 1200),
          "translation %r" % (translation[:2],))


if __name__ == "__main__":
    sys.exit(wine_main(globals()))
