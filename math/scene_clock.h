// The frame time and viewport size that the frame loop hands to the drawables.
#pragma once

#include "math/flight_times.h"

struct SceneClock {
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float time;  // the time in seconds as given; neither rescaled nor wrapped
    // The outgoing flight while it fades out: its time and its share of the picture (0: none).
    float fadeTime = 0.0f;
    float fadeWeight = 0.0f;

    explicit SceneClock(float t) : time(t) {}

    void setTime(float t) { time = t; }
    // A frame's flight: its time (setTime) and the outgoing flight's.
    void setFlight(const FlightTimes& t) {
        setTime(t.time);
        fadeTime = t.fadeTime;
        fadeWeight = t.fadeWeight;
    }
    void setViewport(float width, float height) {
        viewportWidth = width;
        viewportHeight = height;
    }

    float getTime() const { return time; }
    float getViewportWidth() const { return viewportWidth; }
    float getViewportHeight() const { return viewportHeight; }
};
