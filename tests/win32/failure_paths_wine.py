#!/usr/bin/env python3
"""The failure paths under Wine: each ends with its message boxes (recorded and dismissed by
the test driver) and exit code 0.

Usage: failure_paths_wine.py --build DIR CASE
"""
import os
import sys

from velmorant_testing.wine import WineSession, expect_boxes, wine_main

def case_broken_fragment_shader():
    """The compiler's log box, then "Fragment shader compilation error"; exit code 0."""
    with WineSession() as s:
        proc = s.start(os.path.join("tests", "win32", "velmorant_broken_fragment.scr"), "/s")
        expect_boxes(s, proc, [
            ("Debug", lambda t: "undeclared_fragment_input" in t),
            ("Debug", lambda t: t == "Fragment shader compilation error")], "broken fragment")


def case_broken_vertex_shader():
    """The log box, then "Vertex shader compilation error"; the fragment text (broken too)
    is never compiled."""
    with WineSession() as s:
        proc = s.start(os.path.join("tests", "win32", "velmorant_broken_vertex.scr"), "/s")
        expect_boxes(s, proc, [
            ("Debug", lambda t: "undeclared_vertex_input" in t
             and "undeclared_fragment_input" not in t),
            ("Debug", lambda t: t == "Vertex shader compilation error")], "broken vertex")


def case_missing_model():
    """Without the model resources: "Failed to load mesh", exit code 0."""
    with WineSession() as s:
        proc = s.start(os.path.join("tests", "win32", "velmorant_no_model.scr"), "/s")
        expect_boxes(s, proc, [("Debug", lambda t: t == "Failed to load mesh")], "no model")


def case_preview_fails_cleanly():
    """/p with a number that names no window: "Failed to open window", exit code 0."""
    with WineSession() as s:
        proc = s.start("app/Velmorant.scr", "/p", "12345")
        expect_boxes(s, proc, [("Debug", lambda t: t == "Failed to open window")], "preview")


if __name__ == "__main__":
    sys.exit(wine_main(globals()))
