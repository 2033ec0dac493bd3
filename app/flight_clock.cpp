// Flight times from the run's timer: flights of a bounded length, cross-faded into each other.
#include "app/flight_clock.h"

FlightTimes FlightClock::advance(double clock) {
    if (!started) {
        // The first flight starts with the timer, so its frames are those of the plain timer.
        started = true;
        origin = (clock >= 0.0 && clock < kFlightSeconds) ? 0.0 : clock;
    } else {
        const double step = clock - lastClock;
        if (step > kJumpSeconds || step < 0.0) {
            origin = clock;
            fadingIn = false;
        }
    }
    lastClock = clock;

    if (clock - origin >= kFlightSeconds) {
        // Steps are at most kJumpSeconds long, so the flight has only just run out.
        origin += kFlightSeconds;
        fadingIn = true;
    }
    const double elapsed = clock - origin;

    FlightTimes times;
    times.time = static_cast<float>(elapsed);
    if (fadingIn && elapsed < kFadeSeconds) {
        // The outgoing flight's share falls from 1 to 0 along a smooth step, so the change
        // neither starts nor ends abruptly.
        const double x = elapsed / kFadeSeconds;
        times.fadeTime = static_cast<float>(elapsed + kFlightSeconds);
        times.fadeWeight = static_cast<float>(1.0 - x * x * (3.0 - 2.0 * x));
    } else {
        fadingIn = false;
    }
    return times;
}
