#!/usr/bin/env python3
"""The failure paths under Wine: each ends with its message boxes (recorded and dismissed by
the test driver, with the icon each shows) and exit code 0.

Usage: failure_paths_wine.py --build DIR CASE
"""
import os
import sys

from velmorant_testing.cases import check
from velmorant_testing.wine import WINDOW_WAIT, WineSession, expect_boxes, wine_main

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


def case_classes_taken():
    """A system that refuses the window classes: GLFW's start fails (its error in an "Error"
    box, then "Failed to initialize GLFW"), every GLFW call after it reports "not
    initialized", and the run ends with "Failed to open window"; the About window's class and
    window fail with their two "Error!" warnings. Exit code 0 each time."""
    program = os.path.join("tests", "win32", "velmorant_classes_taken.scr")
    with WineSession() as s:
        proc = s.start(program, "/s")
        s.finish(proc, WINDOW_WAIT + 30, "/s with GLFW's class taken")
        # One "not initialized" box for each GLFW call between the start and the window.
        not_initialized = len(s.boxes(proc)) - 3
        check(not_initialized >= 1, "/s: boxes %r" % (s.boxes(proc),))
        expect_boxes(s, proc, [
            ("Error", lambda t: t.startswith("Win32: Failed to register window class")),
            ("Debug", lambda t: t == "Failed to initialize GLFW")]
            + [("Error", lambda t: t == "The GLFW library is not initialized")] * not_initialized
            + [("Debug", lambda t: t == "Failed to open window")], "/s with GLFW's class taken")
        proc = s.start(program, "/c")
        expect_boxes(s, proc, [("Error!", lambda t: t == "Window Registration Failed!"),
                               ("Error!", lambda t: t == "Window Creation Failed!")],
                     "/c with the About window's class taken")


if __name__ == "__main__":
    sys.exit(wine_main(globals()))
