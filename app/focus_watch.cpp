// FocusWatch: a focus loss counts once it has lasted the grace period.
#include "app/focus_watch.h"

void FocusWatch::observe(bool anyFocused, double now) {
    if (anyFocused) {
        everFocused = true;
        lost = false;
    } else if (everFocused && !lost) {
        lost = true;
        lostAt = now;
    }
}

bool FocusWatch::lostToAnotherProgram(double now) const {
    return lost && now - lostAt >= kGraceSeconds;
}
