// The frame loop of a screensaver run: builds the ocean scene once, then
// draws, presents and polls input until an exit condition holds.
#pragma once

#include <GLFW/glfw3.h>

#include "gfx/ocean_scene.h"
#include "platform/platform.h"

// The one scene, created by runMainLoop and never destroyed.
extern OceanScene* oceanScene;

// Needs the published ScreensaverApp (window open, context current). Returns
// when Escape is down, the window's close flag is set, or, in a preview run,
// the host window is no longer enabled. Key and mouse-button events end the
// process from inside the event poll instead.
void runMainLoop();

// Reads the GLFW timer and has the scene render one frame with it.
void updateFrame();

// What the loop reads after each poll to decide whether to go on: the key state, the
// window's close flag and, in a preview run, the host window's state. A test may point them
// elsewhere to reach each exit.
struct MainLoopInputs {
    int (*getKey)(GLFWwindow* window, int key) = glfwGetKey;
    int (*windowShouldClose)(GLFWwindow* window) = glfwWindowShouldClose;
    bool (*isHostWindowEnabled)(platform::NativeWindow window) = platform::isHostWindowEnabled;
};
extern MainLoopInputs mainLoopInputs;

// Called after each frame has been drawn into the back buffer, before the swap,
// with the frame's number (the first frame is 1). Null in the product; test
// builds set it to read frames back.
extern void (*frameDrawnHook)(unsigned long frameNumber);
