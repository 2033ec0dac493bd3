// The times one frame of the ocean is drawn for. Usually a single flight; for a few seconds
// every so often two: the flight that is ending and the one that replaces it, cross-faded.
#pragma once

struct FlightTimes {
    float time = 0.0f;        // seconds into the current flight ("iTime")
    float fadeTime = 0.0f;    // seconds into the outgoing flight, while it fades out
    float fadeWeight = 0.0f;  // the outgoing flight's share of the picture; 0 outside a fade
};
