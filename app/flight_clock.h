// Turns the run's timer (seconds since start, double precision) into the flight times the
// ocean is drawn for, so that a run of any length moves as smoothly as its first minutes.
//
// The shader works in 32-bit floats: the longer a flight, the coarser its time and the eye's
// position, until the motion judders and the waves' fine detail sparkles. So a flight lasts
// kFlightSeconds; then a new one begins at time 0 and the outgoing one is cross-faded out over
// kFadeSeconds, and so on. Within the first flight the time is the timer's reading itself.
//
// A step of the timer longer than kJumpSeconds (the machine slept, the process was stopped)
// or backwards starts a new flight at once, without a fade: the skipped time is not replayed.
// So does a first reading beyond the first flight.
#pragma once

#include "math/flight_times.h"

struct FlightClock {
    static constexpr double kFlightSeconds = 3000.0;
    static constexpr double kFadeSeconds = 3.0;
    static constexpr double kJumpSeconds = 10.0;

    double origin = 0.0;     // timer reading at which the current flight's time is 0
    double lastClock = 0.0;  // the previous frame's reading
    bool started = false;    // a frame has been timed
    bool fadingIn = false;   // the current flight replaced one that now fades out

    // The times for a frame drawn at timer reading `clock` (seconds). Called once per frame,
    // with every window of the frame drawn for the result.
    FlightTimes advance(double clock);
};
