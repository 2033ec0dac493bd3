// The frame loop of a screensaver run: builds the run's ocean scene once, then draws,
// presents and polls input until an exit condition holds.
#pragma once

#include "app/screensaver_run.h"

// Needs the published ScreensaverApp (window open, context current). Returns when Escape is
// down, the window's close flag is set, or, in a preview run, the host window is no longer
// enabled (each as read through `run.hooks.inputs`). Key and mouse-button events end the
// process from inside the event poll instead.
void runMainLoop(ScreensaverRun& run);

// Reads the GLFW timer, turns it into the frame's flight times and has the run's scene render
// one frame for them; returns the times, for the other windows of the same frame.
FlightTimes updateFrame(ScreensaverRun& run);
