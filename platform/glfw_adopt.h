// Turning a native window that already exists into a GLFW window with an OpenGL context:
// how a preview run gets its window (see platform::openPreviewWindow). Every backend
// provides it: on Win32 it belongs to GLFW's own window code (the GLFW that the Windows
// build compiles carries it, declared there with HWND; cmake/glfw-patches/), on X11 it is
// ours (platform/x11/preview_window.cpp). The handle is passed as a pointer so that this
// header needs no platform types. Null when the window cannot be adopted; a preview run
// then ends through the window failure path.
#pragma once

#include <GLFW/glfw3.h>

extern "C" GLFWwindow* glfwAdoptNativeWindow(void* handle, GLFWwindow* share);
