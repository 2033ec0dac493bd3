// Whether a full-screen run has lost the focus to another program, which ends the run.
//
// The loop tells it after each poll whether any window of the run has the focus. The focus
// also moves between the run's own windows (opening an extra monitor's window takes it from
// the primary one), and a system may report such a move as a loss followed by a gain; so
// a loss counts once no window of the run has had the focus for kGraceSeconds. A run whose
// windows never had the focus (a display without a window manager may give it to nobody)
// has none to lose.
#pragma once

struct FocusWatch {
    static constexpr double kGraceSeconds = 0.25;

    bool everFocused = false;
    double lostAt = 0.0;  // when the run's windows last went without the focus
    bool lost = false;    // no window of the run has the focus since lostAt

    // `anyFocused`: some window of the run has the focus at time `now` (seconds).
    void observe(bool anyFocused, double now);
    bool lostToAnotherProgram(double now) const;
};
