// The frame loop of a screensaver run: builds the run's ocean scene once, then draws,
// presents and polls input until an exit condition holds.
#pragma once

#include "app/screensaver_app.h"
#include "app/screensaver_run.h"

// Needs `app`'s window open and its context current. Returns when the window's close flag is
// set and, in a full-screen run, when Escape is down or another program has taken the focus
// (FocusWatch); in a run inside a host window (preview, daemon window), when the host window
// is no longer enabled (each as read through `run.hooks.inputs`). Key and mouse-button events
// end a full-screen run from inside the event poll instead; a hosted run leaves its input to
// the host.
//
// Each pass reads the clock (GLFW's timer) once and hands that time to everything that needs
// it: the pacer, the flight, the render scale, the --fps report, the focus watch and the
// platform's periodic checks.
//
// A window that cannot be seen (run.hooks.inputs.drawingSeen, asked of each window of the
// run) is not drawn; while none can be seen the loop draws nothing: it
// waits for events, at most platform::kDisplayPollSeconds at a time, and keeps the flight's
// time on the clock, so the first frame after the pause shows the time of the clock, not a
// catch-up.
void runMainLoop(ScreensaverRun& run, const ScreensaverApp& app);
